// One manuscript sheet: grid, label, characters in their cells, notes.
#include "print/manuscript/sheet_drawing.h"

#include <algorithm>
#include <string>

#include "layout/text/char_advance.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/paint_colors.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "objects/drawing/box_draw.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "print/manuscript/manuscript_layout.h"

namespace {

constexpr std::int32_t kFramePen = 10;     // the outer frame's pen
constexpr std::int32_t kLabelSize = 300;   // the sheet label's characters
constexpr std::int32_t kNoteIndent = 1800; // note texts on note sheets
constexpr std::int32_t kNoteGap = 300;
constexpr std::int32_t kSlotGap = 900;

// Shared by the view and the drawing for the whole run of the program, so colour, label position
// and placement chosen in the view also apply to printed sheets.
WgjViewOptions g_options;

// Lone characters that sit right (opening) or left (closing) in a cell.
constexpr HChar kOpening[] = {40,   91,   123,  129,   131,   135,   1131,  8294,  8296,  8298, 8300,
                              8308, 12827, 13330, 13332, 13334, 13336, 13338, 13340, 13512, 13595};
constexpr HChar kClosing[] = {41,   93,    125,   130,   132,   1132,  8295,  8297,  8299, 8301,
                              8309, 12829, 13331, 13333, 13335, 13337, 13339, 13341, 13513, 13597};

bool isIn(HChar u, std::span<const HChar> set) {
    return std::find(set.begin(), set.end(), u) != set.end();
}

HString resText(int id) {
    const ResModule* res = L20_CurrentResModule();
    return res ? Code_Utf8ToHStr(L20_LoadResString(res, id)) : HString();
}

// Copies each byte as one character, so it holds for ASCII only; resource texts go through the
// UTF-8 conversion in resText.
HString asciiText(const std::string& s) {
    return HString(s.begin(), s.end());
}

COLORREF gridColour() {
    return Paint_ColorToRGB(g_options.gridColour);
}

void thinPen(HDC dc) {
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, gridColour());
}

// Only the outline is drawn, as the brush is set to none. The pen is the caller's and has to be
// chosen before the call.
void frameRect(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, {x, y, w, h});
}

// Text in a shape of its own size and colour (the default shape's faces).
void drawSmallText(HDC dc, const HString& text, std::int32_t x, std::int32_t y, std::int32_t size,
                   std::int32_t colour, std::int32_t maxX) {
    // A copy, so that the changes below do not reach the shared default shape.
    CharShape shape = *CharShape_Get(0);
    shape.size = size;
    shape.color = colour;
    shape.attrs = 0;
    Paint_TextRun(dc, text.data(), static_cast<std::int32_t>(text.size()), shape, x, maxX, y, 0, 0,
                  kRunNoSpacing);
}

// Where the cells start and the frame the format draws.
struct GridPlace {
    std::int32_t x = 0, y = 0;          // the frame's corner
    std::int32_t cellsX = 0, cellsY = 0;  // the first cell's corner
};

std::int32_t paperWidthOf(int kind, bool landscape) {
    // Paper sizes are kept upright, so a landscape sheet is as wide as the paper is long.
    return landscape ? Paper_Length(kind) : Paper_Width(kind);
}

// Algorithm 10.2: the grid centred on the paper, or on the format's
// standard paper with that paper's outline.
GridPlace placeGrid(HDC dc, std::int32_t x, std::int32_t y, std::int32_t paperW,
                    std::int32_t paperH, bool draw) {
    const WgjFormat& f = Wgj_Format();
    const int format = Wgj_FormatIndex();
    const std::int32_t gw = Wgj_GridWidth(), gh = Wgj_GridHeight();
    GridPlace g;
    std::int32_t areaW = paperW, areaH = paperH;
    // Format 2 has no standard paper and is centred on the actual one whatever the placement.
    const bool standard = g_options.placement == 0 && format != 2;
    if (standard) {
        const int kind = format == 0 ? kWgjPaperB5 : kWgjPaperA4;
        areaW = paperWidthOf(kind, format == 0);
        // Format 0 stands on B5 lying on its side, so width and length change places; format 1
        // stands on upright A4.
        areaH = format == 0 ? Paper_Width(kind) : Paper_Length(kind);
        // The outline shows where the standard paper lies on a different sheet. On the standard
        // paper itself it would only trace the edge, and note sheets ask for none.
        if (draw && !Wgj_OnStandardPaper()) {
            L20_DcSetPen(dc, DcPenStyle::Solid, 0, Paint_ColorToRGB(1));
            frameRect(dc, x, y, areaW, areaH);
        }
    }
    // Half of the space left over goes before the grid: an area of 10000 and a grid of 8000 start
    // it 1000 in.
    g.x = x + (areaW - gw) / 2;
    g.y = y + (areaH - gh) / 2;
    const bool a4Wide = paperW == Paper_Width(kWgjPaperA4);
    // Some combinations of format and paper move the grid one cell off the centre, downwards here
    // and to the right in the next line. The cell corners below are derived from the moved frame,
    // so this has to come first.
    if (format == 2 || (format == 1 && (standard || a4Wide))) g.y += f.cell;
    if (format == 0 && (standard || Wgj_PaperKind() == kWgjPaperB5)) g.x += f.cell;
    switch (format) {
        case 0:
            // The cells begin one row gap below the frame in format 0, one gap in on both sides in
            // format 1, and 7/10 of a cell in and one cell down in format 2.
            g.cellsX = g.x;
            g.cellsY = g.y + f.rowGap;
            break;
        case 1:
            g.cellsX = g.x + f.rowGap;
            g.cellsY = g.y + f.rowGap;
            break;
        default:
            g.cellsX = g.x + f.cell * 7 / 10;
            g.cellsY = g.y + f.cell;
            break;
    }
    return g;
}

// The outer frame, the format's extra lines and the sheet label.
void drawFrameAndLabel(HDC dc, const GridPlace& g, std::int32_t sheet) {
    const WgjFormat& f = Wgj_Format();
    const int format = Wgj_FormatIndex();
    const std::int32_t gw = Wgj_GridWidth(), gh = Wgj_GridHeight();
    // The thick pen is for the outer frame only; thinPen follows for the lines drawn next.
    L20_DcSetPen(dc, DcPenStyle::Solid, kFramePen, gridColour());
    frameRect(dc, g.x, g.y, gw, gh);
    thinPen(dc);
    std::int32_t lineX = 0, lineLength = 0;
    int numberWidth = 15;  // the label is "No" and the number right-aligned in this many places
    // The label position combines two choices: 16 and above put it at the left, and bit 0 puts it
    // below the frame. So 17 is below left.
    const bool atLeft = g_options.labelPos >= 16;
    switch (format) {
        case 0:
            lineX = atLeft ? g.x : g.x + 16 * f.cell;
            lineLength = 4 * f.cell;
            break;
        case 1: {
            // One row is a cell and its gap, so this is where a further row would start.
            const std::int32_t below = g.cellsY + f.rows * (f.rowGap + f.cell);
            L20_DcLine(dc, g.x, below, g.x + gw, below);
            lineX = atLeft ? g.cellsX : g.cellsX + 15 * f.cell;
            lineLength = 5 * f.cell;
            numberWidth = 16;
            break;
        }
        default: {
            const std::int32_t side = g.cellsX + (f.columns + 1) * f.cell;
            L20_DcLine(dc, side, g.y, side, g.y + gh);
            lineX = atLeft ? g.cellsX : side;
            lineLength = 9 * f.cell;
            numberWidth = 21;
            break;
        }
    }
    const bool below = g_options.labelPos & 1;
    // A label below keeps 7/10 of a cell from the frame, while one above keeps a fixed distance.
    const std::int32_t lineY =
        below ? g.y + gh + f.cell * 7 / 10 : g.y - (format == 0 ? 200 : 100);
    L20_DcLine(dc, lineX, lineY, lineX + lineLength, lineY);
    std::string number = std::to_string(sheet + 1);
    // Leading blanks right-align the number: sheet index 0 in format 0 gives "1" with 14 blanks
    // before it. A number already that wide is left whole.
    if (static_cast<int>(number.size()) < numberWidth)
        number.insert(0, static_cast<std::size_t>(numberWidth) - number.size(), ' ');
    drawSmallText(dc, asciiText("No" + number), lineX + 80, lineY - 80, kLabelSize, 0,
                  lineX + lineLength);
}

// Algorithm 12: the characters of one cell.
void drawCell(HDC dc, const WgjCursor& c, std::int32_t cellX, std::int32_t rowTop) {
    const HStringView chars = Wgj_CellChars(c);
    if (chars.empty()) return;
    const WgjFormat& f = Wgj_Format();
    const std::int32_t size = f.charSize;
    // A copy: the size, ratios and attributes are changed for the cell only, and the paragraph's
    // own shape stays as it is.
    CharShape shape = *Para_GetCharShape(c.para, Wgj_CellShapeIndex(c));
    shape.size = size;
    for (auto& r : shape.ratio) r = 100;
    shape.attrs &= ~(32 | 64);  // the cell gives the size: no raised or lowered characters
    int placement = c.placement;
    // A bracket alone in its cell overrides the cursor's placement, so that it sits next to the
    // text it encloses: "(" goes to the right and ")" to the left.
    if (chars.size() == 1) {
        if (isIn(chars[0], kOpening)) placement = kWgjRight;
        if (isIn(chars[0], kClosing)) placement = kWgjLeft;
    }
    std::vector<std::int32_t> widths;
    std::int32_t total = 0;
    for (const HChar u : chars) {
        // Measured after size, ratios and attributes are set, so the widths match what is painted.
        widths.push_back(Layout_CharAdvance(&u, shape));
        total += widths.back();
    }
    // The character box is centred across the cell, and the baseline gets a fifth of the spare
    // height. A cell of 1000 with size 800 starts 100 in and has its baseline 840 below the row's
    // top.
    const std::int32_t boxX = cellX + (f.cell - size) / 2;
    const std::int32_t baseline = rowTop + size + (f.cell - size) / 5;
    std::int32_t x = boxX;
    std::int32_t gap = 0;
    // Only a single character can be set to the right; several with that placement are spread
    // evenly below.
    if (placement == kWgjRight && chars.size() == 1) {
        x = boxX + size - total;
    } else if (placement != kWgjLeft) {
        // The free width is split into one gap more than there are characters. Two of 300 in a
        // cell of 1000 get gaps of 133 and start at 133 and 566. When they are wider than the
        // cell, the gap is 0.
        gap = (f.cell - std::min(total, f.cell)) / static_cast<std::int32_t>(chars.size() + 1);
        x = cellX;
    }
    for (std::size_t k = 0; k < chars.size(); ++k) {
        x += gap;
        Paint_TextRun(dc, &chars[k], 1, shape, x, cellX + f.cell, baseline, 0, 0, kRunNoSpacing);
        if (k == 0 && c.cellKind == kWgjGenerated && c.genOverlay > 0) {
            // Overlapped characters: the others over the first.
            const HChar* unit = Para_Text(c.para) + c.genAt;
            for (int o = 0; o < c.genOverlay; ++o)
                Paint_TextRun(dc, unit + 2 + o, 1, shape, x, cellX + f.cell, baseline, 0, 0,
                              kRunNoSpacing);
        }
        x += widths[k];
    }
}

void drawNoteLabel(HDC dc, const WgjCursor& c, std::int32_t cellX, std::int32_t rowTop) {
    const WgjFormat& f = Wgj_Format();
    HString text = resText(c.noteList == kWgjEndnotes ? RES_TEXT(5573) : RES_TEXT(5572));
    const auto* note = Ctrl_DataAs<NoteBlock>(Para_Text(c.para) + c.noteRef->index);
    // A reference without note data shows its serial in place of the note's number.
    text += asciiText("(" + std::to_string(note ? note->number : c.noteRef->serial) + ")");
    const std::int32_t size = f.cell * 4 / 10;
    drawSmallText(dc, text, cellX, rowTop + size, size, 4, cellX + f.cell);
}

// The marker under a row that holds boxes or pictures.
void drawBoxMarker(HDC dc, const WgjLine& line, const GridPlace& g, std::int32_t nextRowTop) {
    const WgjFormat& f = Wgj_Format();
    // The row's references are a run in the shared list, starting at firstRef. With a count of 0
    // there is nothing to read, so the index must not be used.
    const std::int32_t count = line.refCount[kWgjBoxes];
    if (count == 0) return;
    const auto& refs = Wgj_Refs(kWgjBoxes);
    const std::int32_t first = refs[static_cast<std::size_t>(line.firstRef[kWgjBoxes])].serial;
    // Only the first serial is looked up and the last is counted from it: two boxes from 3 on give
    // "3 - 4".
    const std::string tail = count == 1 ? " " + std::to_string(first) + " >"
                                        : " " + std::to_string(first) + " - " +
                                              std::to_string(first + count - 1) + " >";
    const HString text = resText(RES_TEXT(6332)) + asciiText(tail);
    const std::int32_t size = f.cell * 4 / 10;
    // Centres by an estimate that counts each character as one row gap wide, without measuring the
    // text.
    const std::int32_t x =
        g.cellsX + (Wgj_GridWidth() - static_cast<std::int32_t>(text.size()) * f.rowGap) / 2;
    // The caller passes the top of the next row, so this baseline lies in the gap just above it.
    const std::int32_t y = nextRowTop - f.rowGap / 7;
    drawSmallText(dc, text, x, y, size, 4, g.x + Wgj_GridWidth());
}

void drawRows(HDC dc, const WgjSheet& s, const GridPlace& g) {
    const WgjFormat& f = Wgj_Format();
    std::int32_t rowTop = g.cellsY;
    // Every row of the format gets its empty cells, also those beyond the used slots, so a partly
    // filled sheet still shows the full grid.
    for (int row = 0; row < f.rows; ++row) {
        // Set anew for each row, since drawing the row before may have left another pen.
        thinPen(dc);
        for (int col = 0; col < f.columns; ++col)
            frameRect(dc, g.cellsX + col * f.cell, rowTop, f.cell, f.cell);
        const bool hasLine = row < s.used;
        if (hasLine) {
            const WgjLine& line = s.slots[static_cast<std::size_t>(row)];
            WgjCursor c;
            // One cursor runs through the whole row, so the cells have to be filled from left to
            // right without skipping any.
            if (Wgj_StartCursor(c, line)) {
                const int shift = std::max(line.shift, 0);
                for (int col = shift; col < f.columns; ++col) {
                    // Shifted rows leave their first cells blank while the cursor still counts
                    // from 0: with a shift of 2, grid column 2 is column 0 of the text.
                    c.column = col - shift;
                    // Anything but a filled cell ends the row; the cells after it stay empty.
                    if (Wgj_FillCells(c, WgjPass::kDrawing) != kWgjCellDone) break;
                    const std::int32_t cellX = g.cellsX + col * f.cell;
                    drawCell(dc, c, cellX, rowTop);
                    if (c.noteRef) drawNoteLabel(dc, c, cellX, rowTop);
                }
            }
        }
        // Moved on before the marker is drawn, because drawBoxMarker takes the top of the next
        // row.
        rowTop += f.rowGap + f.cell;
        if (hasLine) drawBoxMarker(dc, s.slots[static_cast<std::size_t>(row)], g, rowTop);
    }
}

std::int32_t noteTextHeight(Paragraph* text) {
    std::int32_t height = 0;
    Paragraph* p = text;
    // The paragraphs form a ring, so the walk ends on coming back to the first. The text must not
    // be null, which the caller checks.
    do {
        for (std::int32_t n = 0; n < p->lineCount; ++n) height += Para_GetLine(p, n)->height;
        p = p->next;
    } while (p != text);
    return height;
}

// Algorithm 11: the notes, boxes and pictures of a note sheet.
void drawNoteSheet(HDC dc, const WgjSheet& s, const GridPlace& g, std::int32_t paperX,
                   std::int32_t paperW) {
    // Everything is stacked from the frame's corner by moving y down. There is no test against the
    // paper's bottom, so what fits a sheet is up to the layout.
    std::int32_t y = g.y;
    for (int slot = 0; slot < s.used; ++slot) {
        const WgjLine& group = s.slots[static_cast<std::size_t>(slot)];
        int list = kWgjBoxes;
        // One slot is drawn from a single list: boxes first, then footnotes, and endnotes when
        // there are neither.
        if (group.refCount[kWgjBoxes] == 0)
            list = group.refCount[kWgjFootnotes] ? kWgjFootnotes : kWgjEndnotes;
        const auto& refs = Wgj_Refs(list);
        for (std::int32_t k = 0; k < group.refCount[list]; ++k) {
            const WgjRef& ref = refs[static_cast<std::size_t>(group.firstRef[list] + k)];
            HChar* unit = Para_Text(ref.para) + ref.index;
            if (list == kWgjBoxes) {
                FloatObj* obj = Ctrl_Obj(unit);
                const HString label =
                    resText(RES_TEXT(6333)) + asciiText(" " + std::to_string(ref.serial) +
                                                        "   No " + std::to_string(ref.sheet) + ">");
                // The text is placed by its baseline, so a label's height is added to keep its top
                // at y.
                drawSmallText(dc, label, g.x, y + kLabelSize, kLabelSize, 4, paperX + paperW);
                y += kLabelSize + kNoteGap / 2;
                if (obj) {
                    DcRect r;
                    Box_GetControlRect(obj, &r, kRectOuter);
                    // Box_Draw takes a displacement, so the box's own position is subtracted: a
                    // box at 700 drawn at 2000 is moved by 1300.
                    Box_Draw(obj, 0, g.x - r.x, y - r.y, 0);
                    y += obj->geom.outerHeight;
                }
                y += kNoteGap;
                continue;
            }
            auto* note = Ctrl_DataAs<NoteBlock>(unit);
            drawSmallText(dc, asciiText("No." + std::to_string(ref.sheet)), g.x, y + kLabelSize,
                          kLabelSize, 0, g.x + kNoteIndent);
            // A note without text still shows its sheet number and takes up the gap.
            if (note && note->text) {
                // Measured first because the painter needs the bottom of the range as well as its
                // top, and y then moves on by the same height.
                const std::int32_t h = noteTextHeight(note->text);
                Paint_ParaList(note->text, 0, y, y + h, g.x + kNoteIndent,
                               g.x + kNoteIndent + Wgj_GridWidth(), nullptr, 0, 0);
                y += h;
            }
            y += kNoteGap;
        }
        y += kSlotGap;
    }
}

}  // namespace

WgjViewOptions& Wgj_ViewOptions() {
    return g_options;
}

void Wgj_PaperExtent(std::int32_t* width, std::int32_t* height) {
    int landscape = 0;
    std::int32_t w = 0, h = 0;
    Wgj_GetPaper(&landscape, &w, &h);
    // The paper's size comes with a landscape flag, and the exchange gives the extent as the sheet
    // lies.
    if (landscape) std::swap(w, h);
    *width = w;
    *height = h;
}

int Wgj_DrawSheet(Document& doc, HDC dc, std::int32_t x, std::int32_t y, std::int32_t paperWidth,
                  std::int32_t paperHeight, std::int32_t sheet) {
    // Has to come first: the sheet is used as an index below without a further check.
    if (!dc || !Wgj_FindSheet(sheet)) return 0;
    // The painters draw on the output surface: this context, for the sheet.
    void* savedDevice = doc.print.device;
    const std::int32_t savedTarget = doc.edit.outputTarget;
    doc.print.device = dc;
    // Only a target of 0 is replaced, so one already set by a running job is kept.
    if (doc.edit.outputTarget == 0) doc.edit.outputTarget = 1;
    const WgjSheet& s = Wgj_Sheets()[static_cast<std::size_t>(sheet)];
    if (s.kind == WgjSheetKind::kNotes) {
        // The false leaves out the outline of the standard paper; only the position is needed
        // here.
        const GridPlace g = placeGrid(dc, x, y, paperWidth, paperHeight, false);
        drawNoteSheet(dc, s, g, x, paperWidth);
    } else {
        const GridPlace g = placeGrid(dc, x, y, paperWidth, paperHeight, true);
        drawFrameAndLabel(dc, g, sheet);
        drawRows(dc, s, g);
    }
    // Both branches come through here. A return added above would leave the document pointing at a
    // context that belongs to the caller.
    doc.print.device = savedDevice;
    doc.edit.outputTarget = savedTarget;
    return 0;
}
