// The page layout dialog (582): the paper among eight standard kinds or a
// size of the user's own, the orientation and the seven margins, with a
// drawn page that follows every change.
#include <algorithm>
#include <utility>

#include "dialogs/dialog_conventions.h"
#include "dialogs/page_dialogs.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(582);
constexpr const char* kExtendKey = "PageLayout";
// This text number comes just before the kinds' names, but its line goes last in the list: init
// adds it after the loop over the standard kinds.
constexpr int kCustomName = RES_TEXT(5240);
constexpr int kFirstKindName = RES_TEXT(5241);

constexpr int kKindList = 1002;
// The span greyed or enabled as a whole; it takes in both size spins and the two controls numbered
// before them.
constexpr int kFirstSizeControl = 1003, kLastSizeControl = 1006;
constexpr int kWidthSpin = 1005, kHeightSpin = 1006;
constexpr int kPortrait = 1008, kLandscape = 1009;
constexpr int kFirstMarginSpin = 10009;
constexpr int kMarginSpins = 7;
constexpr int kPreviewFrame = 10016;
// Must equal kPaperKinds - 1, the number of standard lines init adds first. A position p below it
// means kind p + 1, and this one means kind 0.
constexpr int kCustomPosition = 8;  // the list's last line
constexpr std::int32_t kCustomMarginMax = 7090;
constexpr std::int32_t kUnitsPerPixel = 200;

// rec is the caller's record and is written only by ok; work is the copy the dialog edits. kind 0
// means a size of the user's own.
struct PageLayoutState {
    PageSetupRec* rec = nullptr;
    PageSetupRec work;
    std::int32_t kind = 0;
    // Holds kPsLandscape itself or 0, not 1 or 0, so it can be or-ed straight into an orientation.
    std::int32_t landscape = 0;
    HWND preview = nullptr;
};
// Points at the state on the stack of DlgPageLayout_Run and is null when no layout dialog runs,
// which paintPreview checks for.
PageLayoutState* g_layout = nullptr;

bool standard(std::int32_t kind) {
    return kind > 0 && kind < kPaperKinds;
}

// Both ends travel as 16-bit words in one LPARAM, hence the clamp: a high of 40000 goes out as
// 32767 and does not wrap.
void lengthRange(HWND d, int id, std::int32_t low, std::int32_t high) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModeLength);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitMm),
                       MAKELPARAM(static_cast<WORD>(std::clamp(low, 0, 32767)),
                                  static_cast<WORD>(std::clamp(high, 0, 32767))));
}

// Ranges and values of the size and margin spins for a kind: a standard
// kind shows its own size, a size of the user's own the working copy's.
void showKind(HWND d) {
    PageLayoutState& s = *g_layout;
    const bool own = !standard(s.kind);
    enableRange(d, kFirstSizeControl, kLastSizeControl, own);
    const std::int32_t width = own ? s.work.width : Paper_Width(s.kind);
    const std::int32_t height = own ? s.work.length : Paper_Length(s.kind);
    // A standard kind's range ends at its own size, so the value shown sits exactly at the upper
    // limit.
    lengthRange(d, kWidthSpin, own ? kPaperMinExtent : 0, own ? kPaperMaxExtent : width);
    lengthRange(d, kHeightSpin, own ? kPaperMinExtent : 0, own ? kPaperMaxExtent : height);
    setSpin(d, kWidthSpin, width);
    setSpin(d, kHeightSpin, height);
    // One limit serves all seven margins. The clamp below touches only the number shown; the cut
    // value enters work.margins through readSpins, at the latest on OK.
    const std::int32_t most = DlgPageLayout_MarginMax(s.kind);
    for (int i = 0; i < kMarginSpins; ++i) {
        lengthRange(d, kFirstMarginSpin + i, 0, most);
        setSpin(d, kFirstMarginSpin + i, std::clamp(s.work.margins[i], 0, most));
    }
}

// The spins into the working copy; a standard kind's size is the table's.
void readSpins(HWND d) {
    PageLayoutState& s = *g_layout;
    s.work.kind = s.kind;
    if (standard(s.kind)) {
        s.work.width = Paper_Width(s.kind);
        s.work.length = Paper_Length(s.kind);
    } else {
        s.work.width = spinValue(d, kWidthSpin);
        s.work.length = spinValue(d, kHeightSpin);
    }
    for (int i = 0; i < kMarginSpins; ++i) s.work.margins[i] = spinValue(d, kFirstMarginSpin + i);
}

void redraw() {
    // No erase is asked for, because paintPreview fills the whole client area itself.
    if (g_layout->preview) InvalidateRect(g_layout->preview, nullptr, FALSE);
}

void paintPreview(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint stay outside the test below: a paint left unanswered would keep the
    // area invalid and WM_PAINT coming.
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && g_layout) {
        // The shapes are computed in pixels and scaled by the logical width of one pixel: with px
        // at 15, an x of 10 is drawn at 150.
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(hwnd, &client);
        const auto scaled = [px](DcRect r) { return DcRect{r.x * px, r.y * px, r.w * px, r.h * px}; };
        L20_DcFillRect(dc, {0, 0, client.right * px, client.bottom * px}, 0xC0C0C0);
        PageSetupRec work = g_layout->work;
        work.orientation = g_layout->landscape;
        const PagePreviewShape shape = DlgPageLayout_Preview(work, client.right, client.bottom);
        const DcRect& page = shape.page;
        // The shadow to the right and below, then the page over it.
        L20_DcFillRect(dc, scaled({page.x + page.w, page.y + 3, 3, page.h}), 0x404040);
        // The strips meet in the corner. A page 100 by 140 at (10, 10) gets one over x 110 to 113,
        // y 13 to 153, and this one over x 13 to 113, y 150 to 153.
        L20_DcFillRect(dc, scaled({page.x + 3, page.y + page.h, page.w, 3}), 0x404040);
        L20_DcSetPen(dc, DcPenStyle::Solid, px, 0x000000);
        L20_DcSetBrush(dc, 0xFFFFFF);
        L20_DcRectangle(dc, scaled(page));
        if (shape.hasBorder) {
            L20_DcSetBrush(dc, kColorNone);
            L20_DcRectangle(dc, scaled(shape.border));
        }
        // Four bands of three grey lines stand for the text.
        const DcRect& t = shape.text;
        for (int band = 0; band < 4; ++band) {
            // Multiplying before dividing spreads the remainder over the bands: a text height of
            // 50 gives tops at 0, 12, 25 and 37.
            const std::int32_t top = t.y + t.h * band / 4;
            const std::int32_t h = t.h / 4;
            L20_DcFillRect(dc, scaled({t.x + 3, top + h / 4, std::max(t.w - 3, 0), 2}), 0x808080);
            L20_DcFillRect(dc, scaled({t.x, top + h / 2, t.w, 2}), 0x808080);
            L20_DcFillRect(dc, scaled({t.x, top + 3 * h / 4, std::max(t.w - 10, 0), 2}), 0x808080);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT previewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        paintPreview(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

HWND makePreview(HWND d) {
    WNDCLASS wc;
    wc.lpfnWndProc = previewProc;
    wc.lpszClassName = "PageLayoutPreview";
    RegisterClass(&wc);
    return windowOverFrame(d, kPreviewFrame, wc.lpszClassName);
}

void init(HWND d) {
    PageLayoutState& s = *g_layout;
    // The working copy is filled before the preview window exists, since painting reads it.
    s.work = *s.rec;
    // A kind outside the table, such as -1, is taken as a size of the user's own.
    s.kind = s.work.kind >= 0 && s.work.kind < kPaperKinds ? s.work.kind : 0;
    s.landscape = s.work.orientation & kPsLandscape;
    s.preview = makePreview(d);
    check(d, s.landscape ? kLandscape : kPortrait, true);
    const ResModule* module = L20_CurrentResModule();
    // Kind k + 1 lands on line k. The selection code in proc relies on this order.
    for (int k = 0; k < kPaperKinds - 1; ++k)
        addItem(d, kKindList, L20_LoadResString(module, kFirstKindName + k));
    addItem(d, kKindList, L20_LoadResString(module, kCustomName));
    select(d, kKindList, standard(s.kind) ? s.kind - 1 : kCustomPosition);
    showKind(d);
    SetFocus(GetDlgItem(d, kKindList));
}

void ok(HWND d) {
    PageLayoutState& s = *g_layout;
    // The spins are read first, so the copy below has their present values. Only the fields this
    // dialog edits go back; the rest of the record, such as its border, stays.
    readSpins(d);
    PageSetupRec& r = *s.rec;
    for (int i = 0; i < kMarginSpins; ++i) r.margins[i] = s.work.margins[i];
    r.width = s.work.width;
    r.length = s.work.length;
    // Only the landscape bit is replaced; the other orientation bits of the caller's record
    // survive.
    r.orientation = (r.orientation & ~kPsLandscape) | s.landscape;
    r.kind = s.kind;
    L20_EndDialog(d, 1);
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        init(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    PageLayoutState& s = *g_layout;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    if (id == kKindList) {
        if (code != CBN_SELCHANGE) return 1;
        const int pos = selection(d, kKindList);
        if (pos < 0) return 1;
        s.kind = pos >= kCustomPosition ? 0 : pos + 1;
        s.work.kind = s.kind;
        showKind(d);
        redraw();
        return 1;
    }
    // Any notification from one of these spins rereads them all, so there is no need to know which
    // one changed.
    if (id == kWidthSpin || id == kHeightSpin ||
        (id >= kFirstMarginSpin && id < kFirstMarginSpin + kMarginSpins)) {
        readSpins(d);
        redraw();
        return 1;
    }
    if (id == kPortrait || id == kLandscape) {
        s.landscape = id == kLandscape ? kPsLandscape : 0;
        s.work.orientation = (s.work.orientation & ~kPsLandscape) | s.landscape;
        redraw();
        return 1;
    }
    if (id == IDOK) {
        ok(d);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "PAPER_SET_HELP", 0);
}

}  // namespace

// A third of the paper's length, whatever the orientation: paper 30000 long allows margins up to
// 10000. A size of the user's own gets a fixed limit.
std::int32_t DlgPageLayout_MarginMax(std::int32_t kind) {
    return standard(kind) ? Paper_Length(kind) / 3 : kCustomMarginMax;
}

// Works in whole preview pixels and centres the page. Paper of 20000 by 30000 in a 200 by 200
// client becomes 100 by 150 at (50, 25); landscape swaps the sides and gives 150 by 100 at (25,
// 50). The margins are not swapped: the top one stays at the top.
PagePreviewShape DlgPageLayout_Preview(const PageSetupRec& work, std::int32_t clientW,
                                       std::int32_t clientH) {
    const bool own = !standard(work.kind);
    std::int32_t w = (own ? work.width : Paper_Width(work.kind)) / kUnitsPerPixel;
    std::int32_t h = (own ? work.length : Paper_Length(work.kind)) / kUnitsPerPixel;
    if (work.orientation & kPsLandscape) std::swap(w, h);
    PagePreviewShape s;
    s.page = {(clientW - w) / 2, (clientH - h) / 2, w, h};
    const std::int32_t* m = work.margins;  // top, bottom, left, right, header, footer, gutter
    const std::int32_t left = s.page.x + m[2] / kUnitsPerPixel + m[6] / kUnitsPerPixel;
    const std::int32_t top = s.page.y + m[0] / kUnitsPerPixel + m[4] / kUnitsPerPixel;
    const std::int32_t right = s.page.x + w - m[3] / kUnitsPerPixel;
    const std::int32_t bottom = s.page.y + h - m[1] / kUnitsPerPixel - m[5] / kUnitsPerPixel;
    // Margins that cross leave an empty text box, not one of negative size.
    s.text = {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    s.hasBorder = work.border[4] != 0;
    if (s.hasBorder) {
        const std::int32_t* g = work.border;  // left, right, top, bottom
        // The border lies outside the text by its distances. The margins are summed before
        // dividing here, while the text box divides each alone: 300 and 300 give 3 pixels here and
        // 1 + 1 there.
        const std::int32_t bl = s.page.x + (m[2] + m[6]) / kUnitsPerPixel - g[0] / kUnitsPerPixel;
        const std::int32_t bt = s.page.y + (m[0] + m[4]) / kUnitsPerPixel - g[2] / kUnitsPerPixel;
        const std::int32_t br = s.page.x + w - m[3] / kUnitsPerPixel + g[1] / kUnitsPerPixel;
        const std::int32_t bb =
            s.page.y + h - (m[1] + m[5]) / kUnitsPerPixel + g[3] / kUnitsPerPixel;
        s.border = {bl, bt, std::max(br - bl, 0), std::max(bb - bt, 0)};
    }
    return s;
}

int DlgPageLayout_Run(PageSetupRec* record) {
    if (!record) return 0;
    PageLayoutState state;
    state.rec = record;
    // The previous pointer is put back after the run, so a dialog opened from within another
    // leaves the outer one's state in place.
    PageLayoutState* outer = std::exchange(g_layout, &state);
    const int answer = Dlg_RunExpandable(kTemplate, kExtendKey, 0, nullptr, &proc, record);
    g_layout = outer;
    return answer == 1 ? 1 : 0;
}
