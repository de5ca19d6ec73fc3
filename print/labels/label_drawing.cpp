/*
 * Paints a label paper, scaled and centred in a view, with the frames and contents of its labels,
 * and finds the label under a point. Label_DrawSheet fits the scale and stores it with the paper's
 * corner in g_place; then Label_DrawLabels walks the grid and hands each found item to
 * Label_DrawItem. Label_HitTest reads g_place back, so it needs a Label_DrawSheet of the same view
 * before it, with no Label_DrawItemPreview in between, as that changes the shared scale. Items
 * must be laid out already: nothing is measured or broken into lines here.
 */
#include "print/labels/label_drawing.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "layout/text/line_paint.h"
#include "layout/text/paint_colors.h"
#include "platform/errors.h"
#include "platform/ui/window.h"

namespace {

constexpr std::int32_t kShadow = 100;
// Length of each arm of a crop mark, in units, measured from the label's corner.
constexpr std::int32_t kCropReach = 709;
// Stands in for a paper side of zero or less, so that the scale never gets a zero denominator.
constexpr std::int32_t kZeroPaper = 1418;

// One place shared by all views: the last drawing wins.
LabelSheetPlace g_place;

COLORREF colour(int index) {
    return Paint_ColorToRGB(index);
}

void frame(HDC dc, const DcRect& r, COLORREF c) {
    // Without a brush only the outline is drawn, so a frame can be repainted over a label's
    // contents.
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, c);
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, r);
}

// Scales the context so that a paper of w x h fits the view less 10
// pixels each way; answers the view's size in the scaled units.
void fitScale(HDC dc, int widthPx, int heightPx, std::int32_t w, std::int32_t h,
              std::int32_t* viewW, std::int32_t* viewH) {
    // The scale left by an earlier drawing is reset first, as the view must be measured in
    // unscaled units.
    L20_DcSetScale(dc, 1, 1, 1, 1);
    L20_DcSetOrigin(dc, 0, 0);
    const std::int32_t availW = L20_DcPixToLogW(dc, std::max(widthPx - 10, 1));
    const std::int32_t availH = L20_DcPixToLogH(dc, std::max(heightPx - 10, 1));
    w = w > 0 ? w : kZeroPaper;
    h = h > 0 ? h : kZeroPaper;
    // The tighter side decides: availW / w is compared with availH / h by cross multiplication, in
    // 64 bits against overflow. For a view of 3000 x 2000 and a paper of 2000 x 1000, 3000000 <
    // 4000000, so the width sets the scale to 3000 / 2000.
    if (std::int64_t{availW} * h < std::int64_t{availH} * w) {
        g_place.scaleNum = availW;
        g_place.scaleDen = w;
    } else {
        g_place.scaleNum = availH;
        g_place.scaleDen = h;
    }
    L20_DcSetScale(dc, static_cast<int>(g_place.scaleNum), static_cast<int>(g_place.scaleDen),
                   static_cast<int>(g_place.scaleNum), static_cast<int>(g_place.scaleDen));
    *viewW = L20_DcPixToLogW(dc, widthPx);
    *viewH = L20_DcPixToLogH(dc, heightPx);
}

bool isSelected(const std::vector<LabelItem>* items, std::int32_t row, std::int32_t column) {
    if (!items) return false;
    for (const LabelItem& item : *items)
        if (item.row == row && item.column == column) return item.selected;
    return false;
}

// The answer points into the list and holds only while the list is unchanged; null means no list
// or no item for that label.
const LabelItem* itemAt(const std::vector<LabelItem>* items, std::int32_t row,
                        std::int32_t column) {
    if (!items) return nullptr;
    for (const LabelItem& item : *items)
        if (item.row == row && item.column == column) return &item;
    return nullptr;
}

void cropMarks(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, 0x000000);
    // A cross at each corner, reaching both into the label and out of it. With x = 1000 the level
    // arm runs from 291 to 1709.
    for (const DcPoint c : {DcPoint{x, y}, DcPoint{x + w, y}, DcPoint{x, y + h}, DcPoint{x + w, y + h}}) {
        L20_DcLine(dc, c.x - kCropReach, c.y, c.x + kCropReach, c.y);
        L20_DcLine(dc, c.x, c.y - kCropReach, c.x, c.y + kCropReach);
    }
}

void drawLogo(HDC dc, std::int32_t x, std::int32_t y, const LabelLogo& logo) {
    // The drawn size comes from Label_LayoutLogo; a logo not yet laid out has none and is skipped.
    if (logo.file.empty() || logo.drawnWidth <= 0 || logo.drawnHeight <= 0) return;
    std::ifstream in(logo.file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return;
    ErrorScope scope;  // a picture that will not draw leaves no error behind
    DcImage* image = L20_DcImageFromBytes(
        std::span(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
    if (!image) return;
    // logo.x and logo.y place the box that includes the margins, so the picture itself starts
    // further in by the left and top margins.
    L20_DcDrawImage(dc, image,
                    {x + logo.x + logo.marginLeft, y + logo.y + logo.marginTop, logo.drawnWidth,
                     logo.drawnHeight});
    L20_DcImageFree(image);
}

}  // namespace

const LabelSheetPlace& Label_LastSheetPlace() {
    return g_place;
}

void Label_DrawItem(HDC dc, std::int32_t x, std::int32_t y, std::int32_t labelWidth,
                    const LabelItem& item) {
    // The logo goes first, so that text overlapping it stays on top.
    drawLogo(dc, x, y, item.logo);
    for (const LabelLine& line : item.lines) {
        if (line.count <= 0) continue;
        // Lines are ranges of item.text, so a changed text needs Label_LayoutText before it is
        // drawn again.
        Paint_TextRun(dc, item.text.data() + line.first, line.count, item.shape, x + line.x,
                      x + labelWidth, y + item.offsetY + line.baseline, 0, 0, kRunNoSpacing);
    }
}

void Label_DrawLabels(HDC dc, std::int32_t x, std::int32_t y, LabelSheetMode mode,
                      const LabelPaper& paper, const std::vector<LabelItem>* items) {
    const bool printing = mode == LabelSheetMode::kPrinting;
    std::int32_t top = y + paper.top;
    // Rows and columns count from 1, as in the items. With left 500, width 3000 and gap 200, the
    // columns start at 500, 3700 and 6900.
    for (std::int32_t r = 1; r <= paper.rows; ++r) {
        std::int32_t left = x + paper.left;
        for (std::int32_t c = 1; c <= paper.columns; ++c) {
            const DcRect label{left, top, paper.width, paper.height};
            if (!printing) {
                const bool marked = (mode == LabelSheetMode::kItems ||
                                     mode == LabelSheetMode::kSelection) &&
                                    isSelected(items, r, c);
                frame(dc, label, colour(marked ? 4 : 0));
            } else if (paper.cropMarks) {
                // Drawn before the label's clip is set, which would cut off the outer arms.
                cropMarks(dc, left, top, paper.width, paper.height);
            }
            if (mode == LabelSheetMode::kItems || printing) {
                if (const LabelItem* item = itemAt(items, r, c)) {
                    // Keeps long text or a large picture from running into the next label.
                    L20_DcClipPush(dc, label);
                    Label_DrawItem(dc, left, top, paper.width, *item);
                    L20_DcClipPop(dc);
                }
            }
            left += paper.width + paper.gapAcross;
        }
        top += paper.height + paper.gapDown;
    }
}

void Label_DrawSheet(HDC dc, int widthPx, int heightPx, LabelSheetMode mode,
                     const LabelPaper& paper, const std::vector<LabelItem>* items) {
    if (!dc) return;
    std::int32_t w = 0, h = 0;
    Label_SheetExtent(paper, &w, &h);
    std::int32_t viewW = 0, viewH = 0;
    fitScale(dc, widthPx, heightPx, w, h, &viewW, &viewH);
    // fitScale replaced a missing side only in its own copies, so the same is done here before
    // centring.
    w = w > 0 ? w : kZeroPaper;
    h = h > 0 ? h : kZeroPaper;
    // Selection mode draws frames over the sheet already shown; a fill would wipe out the labels'
    // contents.
    if (mode != LabelSheetMode::kSelection) L20_DcFillRect(dc, {0, 0, viewW, viewH}, GetSysColor(COLOR_BTNFACE));
    const std::int32_t inset = L20_DcPixToLogW(dc, 5);
    // The fit leaves 10 pixels over on the tighter side, hence 5 before the paper; the inset
    // serves when nothing is left to centre.
    g_place.x = w < viewW ? (viewW - w) / 2 : inset;
    g_place.y = h < viewH ? (viewH - h) / 2 : inset;
    if (mode != LabelSheetMode::kSelection) {
        L20_DcFillRect(dc, {g_place.x, g_place.y, w, h}, GetSysColor(COLOR_WINDOW));
        frame(dc, {g_place.x, g_place.y, w, h}, colour(0));
        L20_DcFillRect(dc, {g_place.x + w, g_place.y + kShadow, kShadow, h}, colour(0));
        L20_DcFillRect(dc, {g_place.x + kShadow, g_place.y + h, w, kShadow}, colour(0));
    }
    // Labels that reach beyond the paper are cut at its edge.
    L20_DcClipPush(dc, {g_place.x, g_place.y, w, h});
    Label_DrawLabels(dc, g_place.x, g_place.y, mode, paper, items);
    L20_DcClipPop(dc);
}

void Label_DrawItemPreview(HDC dc, int widthPx, int heightPx, const LabelPaper* paper,
                           const LabelItem& item) {
    if (!dc) return;
    // Only the label's own size matters here, not the sheet; without a paper it is a square of
    // 1000.
    const std::int32_t w = paper ? paper->width : 1000, h = paper ? paper->height : 1000;
    std::int32_t viewW = 0, viewH = 0;
    fitScale(dc, widthPx, heightPx, w, h, &viewW, &viewH);
    L20_DcFillRect(dc, {0, 0, viewW, viewH}, GetSysColor(COLOR_BTNFACE));
    const std::int32_t x = w < viewW ? (viewW - w) / 2 : 0, y = h < viewH ? (viewH - h) / 2 : 0;
    L20_DcFillRect(dc, {x + w, y + kShadow, kShadow, h}, colour(0));
    L20_DcFillRect(dc, {x + kShadow, y + h, w, kShadow}, colour(0));
    L20_DcFillRect(dc, {x, y, w, h}, GetSysColor(COLOR_WINDOW));
    frame(dc, {x, y, w, h}, colour(0));
    L20_DcClipPush(dc, {x, y, w, h});
    Label_DrawItem(dc, x, y, w, item);
    L20_DcClipPop(dc);
}

bool Label_HitTest(HDC dc, const LabelPaper& paper, int xPx, int yPx, std::int32_t* row,
                   std::int32_t* column) {
    if (!dc) return false;
    // The scale of the last drawing is set again, so that pixels turn into the units the labels
    // were placed in.
    L20_DcSetScale(dc, static_cast<int>(g_place.scaleNum), static_cast<int>(g_place.scaleDen),
                   static_cast<int>(g_place.scaleNum), static_cast<int>(g_place.scaleDen));
    L20_DcSetOrigin(dc, 0, 0);
    const std::int32_t ux = L20_DcPixToLogW(dc, xPx) - g_place.x;
    const std::int32_t uy = L20_DcPixToLogH(dc, yPx) - g_place.y;
    std::int32_t top = paper.top;
    for (std::int32_t r = 1; r <= paper.rows; ++r) {
        std::int32_t left = paper.left;
        for (std::int32_t c = 1; c <= paper.columns; ++c) {
            // The right and bottom edges belong to no label. With left 500, width 3000 and gap
            // 200, 3499 is in column 1, 3500 to 3699 in none, 3700 in column 2. On a miss, row and
            // column stay unwritten.
            if (ux >= left && ux < left + paper.width && uy >= top && uy < top + paper.height) {
                *row = r;
                *column = c;
                return true;
            }
            left += paper.width + paper.gapAcross;
        }
        top += paper.height + paper.gapDown;
    }
    return false;
}
