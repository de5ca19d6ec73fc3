// The columns dialog (568): how many columns, the gap between them and the
// line drawn in the gap, with a drawn page; OK tells which of the three
// changed.
#include <algorithm>
#include <utility>

#include "dialogs/dialog_conventions.h"
#include "dialogs/line_type_list.h"
#include "dialogs/page_dialogs.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/window.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(568);
constexpr int kCountSpin = 1002, kGapSpin = 1004, kLineList = 1006, kPreviewFrame = 1007;
constexpr std::int32_t kLeastColumnWidth = 360;
constexpr std::int32_t kFirstGap = 355;
constexpr std::int32_t kUnitsPerPixel = 160;

// The set-up copy's values by name.
enum SetupSlot : int {
    kKind = 0,
    kOrientation = 1,
    kLength = 2,
    kWidth = 3,
    kTop = 4,
    kBottom = 5,
    kLeft = 6,
    kRight = 7,
    kHeader = 8,
    kFooter = 9,
    kGutter = 10,
};

struct ColumnsState {
    ColumnSetupRecord* rec = nullptr;
    ColumnSetupRecord work;
    HWND preview = nullptr;
};
ColumnsState* g_columns = nullptr;
// The gap's unit, kept from one dialog to the next.
int g_gapUnit = kUnitMm;

// Kinds that fail this test, 0 among them, take their size in paper() from the record's own width
// and length.
bool standard(std::int32_t kind) {
    return kind > 0 && kind < kPaperKinds;
}

// The paper's length and width of the record's set-up, turned for landscape.
void paper(const ColumnSetupRecord& r, std::int32_t* across, std::int32_t* down) {
    const std::int32_t kind = r.setup[kKind];
    std::int32_t w = standard(kind) ? Paper_Width(kind) : r.setup[kWidth];
    std::int32_t h = standard(kind) ? Paper_Length(kind) : r.setup[kLength];
    if (r.setup[kOrientation] & kPsLandscape) std::swap(w, h);
    *across = w;
    *down = h;
}

// The count spin, and the gap's range and value for the count.
void setUpSpins(HWND d) {
    ColumnSetupRecord& w = g_columns->work;
    w.count = std::clamp(w.count, 1, kMaxColumnCount);
    SendDlgItemMessage(d, kCountSpin, kSpinSetDisplayMode, 0, kSpinModePlain);
    SendDlgItemMessage(d, kCountSpin, kSpinSetRange, static_cast<WPARAM>(kUnitNone),
                       MAKELPARAM(1, kMaxColumnCount));
    setSpin(d, kCountSpin, w.count);
    const std::int32_t largest = DlgColumns_LargestGap(w, w.count);
    std::int32_t low = 0;
    // One column leaves both ends of the range at 0, which pins the gap to 0. Going back to two
    // columns then finds a gap of 0 and offers 355, or the largest gap if that is less, rather
    // than the gap used before.
    if (w.count > 1 && largest > 0) {
        low = 1;
        if (w.gap == 0) w.gap = kFirstGap;
    }
    w.gap = std::clamp(w.gap, 0, largest);
    SendDlgItemMessage(d, kGapSpin, kSpinSetDisplayMode, 0, kSpinModeLength);
    // The range travels as two 16-bit halves of one LPARAM, hence the cap of 32767 on its upper
    // end.
    SendDlgItemMessage(d, kGapSpin, kSpinSetRange, static_cast<WPARAM>(g_gapUnit),
                       MAKELPARAM(static_cast<WORD>(low),
                                  static_cast<WORD>(std::clamp(largest, low, 32767))));
    setSpin(d, kGapSpin, w.gap);
}

// The spin's answer carries its unit in the high word. It is kept outside the dialog's state, so
// setUpSpins can use it for the next range and for the next dialog.
void keepGapUnit(HWND d) {
    const auto answer = static_cast<std::uint64_t>(SendDlgItemMessage(d, kGapSpin, kSpinGetValue, 0, 0));
    const int unit = HIWORD(answer);
    if (unit != kUnitNone) g_gapUnit = unit;
}

// Copies the gap and the line kind into the working record. The count is left out because proc
// stores it on the spin's change message. Negative answers become 0.
void readControls(HWND d) {
    ColumnSetupRecord& w = g_columns->work;
    w.gap = std::max(spinValue(d, kGapSpin), 0);
    w.lineType = std::max(selection(d, kLineList), 0);
}

// The preview is null until init has made it. No erase is asked for, because paintPreview fills
// the whole client area itself.
void redraw() {
    if (g_columns->preview) InvalidateRect(g_columns->preview, nullptr, FALSE);
}

// A separator line from (x, top) to (x, bottom) in a line kind.
void separator(HDC dc, int px, std::int32_t x, std::int32_t top, std::int32_t bottom, int kind) {
    // Coordinates arrive in pixels and px turns them into logical units. Kind 0 falls to the
    // default and draws nothing.
    switch (kind) {
        case 1:
            L20_DcSetPen(dc, DcPenStyle::Solid, px, 0x000000);
            break;
        case 2:
            L20_DcSetPen(dc, DcPenStyle::Solid, 2 * px, 0x000000);
            break;
        case 3:
            L20_DcSetPen(dc, DcPenStyle::Dot, px, 0x000000);
            break;
        case 4:
            // The double line puts one stroke a pixel to either side of x, and returns before the
            // shared stroke below would fill the middle.
            L20_DcSetPen(dc, DcPenStyle::Solid, px, 0x000000);
            L20_DcLine(dc, (x - 1) * px, top * px, (x - 1) * px, bottom * px);
            L20_DcLine(dc, (x + 1) * px, top * px, (x + 1) * px, bottom * px);
            return;
        default:
            return;
    }
    L20_DcLine(dc, x * px, top * px, x * px, bottom * px);
}

void paintPreview(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && g_columns) {
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(hwnd, &client);
        const auto fill = [&](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              COLORREF c) { L20_DcFillRect(dc, {x * px, y * px, w * px, h * px}, c); };
        fill(0, 0, client.right, client.bottom, 0xC0C0C0);
        const ColumnSetupRecord& r = g_columns->work;
        std::int32_t across = 0, down = 0;
        paper(r, &across, &down);
        const std::int32_t w = across / kUnitsPerPixel, h = down / kUnitsPerPixel;
        const std::int32_t x0 = (client.right - w) / 2, y0 = (client.bottom - h) / 2;
        fill(x0 + w, y0 + 3, 3, h, 0x404040);
        fill(x0 + 3, y0 + h, w, 3, 0x404040);
        L20_DcSetPen(dc, DcPenStyle::Solid, px, 0x000000);
        L20_DcSetBrush(dc, 0xFFFFFF);
        L20_DcRectangle(dc, {x0 * px, y0 * px, w * px, h * px});
        const std::int32_t* s = r.setup;
        // The gutter widens the left margin, and the header and footer heights add to the top and
        // bottom ones.
        const std::int32_t left = x0 + (s[kLeft] + s[kGutter]) / kUnitsPerPixel;
        const std::int32_t right = x0 + w - s[kRight] / kUnitsPerPixel;
        const std::int32_t top = y0 + (s[kTop] + s[kHeader]) / kUnitsPerPixel;
        const std::int32_t bottom = y0 + h - (s[kBottom] + s[kFooter]) / kUnitsPerPixel;
        const std::int32_t n = std::clamp(r.count, 1, kMaxColumnCount);
        const std::int32_t gap = r.gap / kUnitsPerPixel;
        const std::int32_t textW = std::max(right - left, 0), textH = std::max(bottom - top, 0);
        // The gaps are taken off before dividing: a text width of 200 with three columns and gaps
        // of 10 gives (200 - 20) / 3 = 60, so columns start at 0, 70 and 140. The lower bound
        // covers gaps wider than the text.
        const std::int32_t colW = std::max(((1 - n) * gap + textW) / n, 0);
        for (std::int32_t c = 0; c < n; ++c) {
            const std::int32_t cx = left + c * (colW + gap);
            for (int bar = 1; bar <= 10; ++bar) fill(cx, top + textH * bar / 11, colW, 2, 0x808080);
            if (c + 1 < n)
                separator(dc, px, cx + colW + gap / 2, top + textH / 11, bottom - textH / 11,
                          r.lineType);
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

void init(HWND d) {
    ColumnsState& s = *g_columns;
    // Edits go to the copy, so Cancel leaves the caller's record as it was.
    s.work = *s.rec;
    WNDCLASS wc;
    wc.lpfnWndProc = previewProc;
    wc.lpszClassName = "ColumnsPreview";
    RegisterClass(&wc);
    s.preview = windowOverFrame(d, kPreviewFrame, wc.lpszClassName);
    setUpSpins(d);
    DlgUtil_FillLineTypeList(d, kLineList, s.work.lineType);
    SetFocus(GetDlgItem(d, kCountSpin));
}

void ok(HWND d) {
    ColumnsState& s = *g_columns;
    keepGapUnit(d);
    readControls(d);
    ColumnSetupRecord& r = *s.rec;
    const auto store = [](std::int32_t value, std::int32_t* field, std::uint8_t* changed) {
        if (value == *field) return;
        *field = value;
        *changed = 1;
    };
    // Fields equal to the record's keep their changed flag. setUpSpins may have altered the copy
    // on its own, for example a gap of 0 with two columns turned into 355, and that counts as a
    // change too.
    store(s.work.count, &r.count, &r.changed[0]);
    store(s.work.lineType, &r.lineType, &r.changed[1]);
    store(s.work.gap, &r.gap, &r.changed[2]);
    L20_EndDialog(d, 1);
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        init(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kCountSpin:
            if (code != kSpinValueChanged) return 1;
            // The gap on screen is saved first, then the new count, and setUpSpins fits that gap
            // into the range the count allows. In the other order the spin would be reset from an
            // older gap in the working copy.
            readControls(d);
            g_columns->work.count = spinValue(d, kCountSpin);
            setUpSpins(d);
            redraw();
            return 1;
        case kGapSpin:
            if (code == kSpinUnitChanged) keepGapUnit(d);
            readControls(d);
            redraw();
            return 1;
        case kLineList:
            if (code == CBN_SELCHANGE) {
                readControls(d);
                redraw();
            }
            return 1;
        case IDOK:
            ok(d);
            return 1;
        case IDCANCEL:
            // Cancel discards the values but still remembers the unit, then leaves through
            // Dlg_EndOrHelp.
            keepGapUnit(d);
            break;
        default:
            break;
    }
    return Dlg_EndOrHelp(d, id, "COLUMN_HELP", 0);
}

}  // namespace

std::int32_t DlgColumns_PaperAcross(const ColumnSetupRecord& record) {
    std::int32_t across = 0, down = 0;
    paper(record, &across, &down);
    return across;
}

std::int32_t DlgColumns_LargestGap(const ColumnSetupRecord& record, std::int32_t count) {
    // A single column has no gap, and count - 1 would divide by 0 below.
    if (count <= 1) return 0;
    const std::int32_t* s = record.setup;
    const std::int32_t text = DlgColumns_PaperAcross(record) - s[kLeft] - s[kRight] - s[kGutter];
    // The columns are granted their least width and the rest is split among the gaps: a text width
    // of 20000 with three columns gives (20000 - 1080) / 2 = 9460. Paper too narrow for the
    // columns gives 0 rather than a negative gap.
    return std::max((text - count * kLeastColumnWidth) / (count - 1), 0);
}

int DlgColumns_Run(ColumnSetupRecord* record) {
    if (!record) return 0;
    ColumnsState state;
    state.rec = record;
    // The procedures find their state through g_columns. The earlier pointer is put back
    // afterwards, so an outer run gets its state again and no pointer to this local remains.
    ColumnsState* outer = std::exchange(g_columns, &state);
    const int answer = Dlg_RunModal(kTemplate, nullptr, &proc, record);
    g_columns = outer;
    return answer == 1 ? 1 : 0;
}
