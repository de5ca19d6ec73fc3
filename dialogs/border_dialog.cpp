/*
 * Runs the paragraph border dialog over a working copy of the record. DlgBorder_Run copies the
 * record into g_border, initDialog shows it in the controls, and the controls then hold the
 * choices until onOk collects them and writes only the border fields back. A given flag of 0 marks
 * a setting on which the paragraphs differ; it is shown undecided and keeps its flag at 0 unless
 * the user touches it. After a command that does not close the dialog or show help, the sample is
 * repainted from the controls.
 */
#include "dialogs/border_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "dialogs/line_type_list.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(554);
constexpr const char* kHelpKey = "BORDER_HELP";

constexpr int kLineList = 1003;
constexpr int kShadeSpin = 1005;
constexpr int kJoinBox = 1006;
constexpr int kInsideBox = 1007;
constexpr int kLeftBox = 1009;
constexpr int kRightBox = 1010;
constexpr int kTopBox = 1011;
constexpr int kBottomBox = 1012;
constexpr int kPreviewFrame = 1013;

// The border settings the dialog owns: each check, its bit and the given
// flag that says whether the paragraphs agree on it. The write-back copies
// exactly these fields, so the given flags of the border must stay the
// eight after the values' and the tab set's.
struct BorderCheck {
    int id;
    std::uint8_t bit;
    int given;
};
constexpr std::array<BorderCheck, 6> kChecks = {{
    {kJoinBox, 0x01, kPgBorderJoin},
    {kLeftBox, 0x10, kPgBorderLeft},
    {kRightBox, 0x20, kPgBorderRight},
    {kTopBox, 0x40, kPgBorderTop},
    {kBottomBox, 0x80, kPgBorderBottom},
    {kInsideBox, 0x04, kPgBorderIndent},
}};
// These checks hold the flags in one unbroken run: shade, line, then the six of kChecks, 2 + 6 =
// 8, ending with the array. onOk copies that run as a block, so a flag inserted among them would
// be copied too. The order of the four sides is not checked here.
static_assert(kPgShadePercent == kPgTabSet + 1 && kPgBorderLine == kPgShadePercent + 1);
static_assert(kPgBorderJoin == kPgBorderLine + 1 && kPgBorderIndent == kPgBorderJoin + 5);
static_assert(kParaDlgGiven == kPgBorderIndent + 1);
static_assert(sizeof(ParaShapeDlgData::given) == kParaDlgGiven);
constexpr int kSideChecks[] = {kLeftBox, kRightBox, kTopBox, kBottomBox};

// State of the open dialog. The preview's window procedure has no other way to the controls than
// the dialog handle kept here.
struct BorderState {
    ParaShapeDlgData work;
    HWND preview = nullptr;
    HWND dialog = nullptr;
};
BorderState g_border;

// 0 is unchecked, 1 checked and 2 undecided, so callers compare with 1 or 2 and do not test for
// non-zero.
int checkState(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessage(d, id, kBtnGetCheck, 0, 0));
}

void enableSides(HWND d, bool on) {
    for (int id : kSideChecks) enable(d, id, on);
}

// ---- The preview ------------------------------------------------------------------------------

struct Look {
    int lineType = 0;
    int shade = 0;
    bool join = false, inside = false, left = false, right = false, top = false, bottom = false;
};

// What the controls show now; an undecided setting draws as off.
Look currentLook(HWND d) {
    Look look;
    // No selection is -1, which becomes 0, the type that draws no line.
    look.lineType = std::max(0, selection(d, kLineList));
    look.shade = std::clamp(spinValue(d, kShadeSpin), 0, 100);
    // A blanked spin may still return a number, so the given flag decides whether the shade is
    // drawn.
    if (!g_border.work.given[kPgShadePercent]) look.shade = 0;
    look.join = checkState(d, kJoinBox) == 1;
    look.inside = checkState(d, kInsideBox) == 1;
    look.left = checkState(d, kLeftBox) == 1;
    look.right = checkState(d, kRightBox) == 1;
    look.top = checkState(d, kTopBox) == 1;
    look.bottom = checkState(d, kBottomBox) == 1;
    return look;
}

// Draws the chosen sides of one frame in a single trip around it. px is the size of one pixel in
// logical units; "inside" moves the left and right edges in by 4 pixels each.
void drawFrame(HDC dc, DcRect r, const Look& look, int px) {
    if (look.inside) {
        r.x += 4 * px;
        r.w -= 8 * px;
    }
    const std::int32_t left = r.x, right = r.x + r.w, top = r.y, bottom = r.y + r.h;
    // From the bottom-left corner: left, top, right, bottom.
    L20_DcMoveTo(dc, left, bottom);
    // A side that is off still moves the pen to its far corner, so the next side starts in the
    // right place.
    look.left ? L20_DcLineTo(dc, left, top) : L20_DcMoveTo(dc, left, top);
    look.top ? L20_DcLineTo(dc, right, top) : L20_DcMoveTo(dc, right, top);
    look.right ? L20_DcLineTo(dc, right, bottom) : L20_DcMoveTo(dc, right, bottom);
    if (look.bottom) L20_DcLineTo(dc, left, bottom);
}

void paintPreview(HDC dc, HWND hwnd) {
    if (!g_border.dialog) return;
    const Look look = currentLook(g_border.dialog);
    RECT client{};
    GetClientRect(hwnd, &client);
    // One pixel in logical units, at least 1, because sizes are divided by it below.
    const int px = std::max(1, L20_DcPixToLogW(dc, 1));
    L20_DcFillRect(dc, {0, 0, client.right * px, client.bottom * px}, 0xC0C0C0);
    const DcRect paper{4 * px, 4 * px, (client.right - 8) * px, (client.bottom - 8) * px};
    L20_DcFillRect(dc, paper, 0xFFFFFF);
    L20_DcSetPen(dc, DcPenStyle::Solid, px, 0x000000);
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, paper);
    const DcRect area{paper.x + 4 * px, paper.y + 4 * px, paper.w - 8 * px, paper.h - 8 * px};
    // A twelfth of the height, rounded down to whole pixels: 125 pixels give 10. Each band is 3
    // units high after a gap of 1, so the bands cover units 1 to 4, 5 to 8 and 9 to 12.
    const std::int32_t u = (area.h / px) / 12 * px;
    const std::array<DcRect, 3> bands = {{{area.x, area.y + u, area.w, 3 * u},
                                          {area.x, area.y + 5 * u, area.w, 3 * u},
                                          {area.x, area.y + 9 * u, area.w, 3 * u}}};
    if (look.shade > 0) {
        const auto g = static_cast<std::uint8_t>(DlgBorder_GreyLevel(look.shade));
        const COLORREF grey = Dc_Rgb(g, g, g);
        // Joined paragraphs are shaded as one block of 11 units, gaps included; otherwise the gaps
        // stay white.
        if (look.join)
            L20_DcFillRect(dc, {area.x, area.y + u, area.w, 11 * u}, grey);
        else
            for (const DcRect& b : bands) L20_DcFillRect(dc, b, grey);
    }
    if (look.lineType > 0) {
        // Type 2 is drawn 2 pixels wide, type 3 dotted and type 4 as two thin frames; any other
        // type above 0 is a thin solid line.
        const int width = look.lineType == 2 ? 2 : 1;
        const DcPenStyle style = look.lineType == 3 ? DcPenStyle::Dot : DcPenStyle::Solid;
        L20_DcSetPen(dc, style, width * px, 0x000000);
        const int passes = look.lineType == 4 ? 2 : 1;
        DcRect whole{area.x, area.y + u, area.w, 11 * u};
        std::array<DcRect, 3> frames = bands;
        for (int pass = 0; pass < passes; ++pass) {
            if (look.join) {
                drawFrame(dc, whole, look, px);
            } else {
                for (const DcRect& f : frames) drawFrame(dc, f, look, px);
            }
            // The second pass of a double line lies 2 pixels inside.
            whole = {whole.x + 2 * px, whole.y + 2 * px, whole.w - 4 * px, whole.h - 4 * px};
            for (DcRect& f : frames) f = {f.x + 2 * px, f.y + 2 * px, f.w - 4 * px, f.h - 4 * px};
        }
    }
    // Three text lines of each paragraph: the first indented, the last short.
    for (const DcRect& b : bands) {
        const DcRect inner{b.x + 4 * px, b.y, b.w - 8 * px, b.h};
        for (int line = 1; line <= 3; ++line) {
            // The height is cut in four, which puts the lines at 7, 15 and 22 in a band 30 high.
            const std::int32_t y = inner.y + inner.h * line / 4;
            std::int32_t x = inner.x + 4 * px;
            std::int32_t w = inner.w - 8 * px;
            if (line == 1) {
                x += 3 * px;
                w -= 3 * px;
            }
            if (line == 3) w -= 10 * px;
            // In a very small preview the shortened lines can come out with no width or less, and
            // are left out.
            if (w > 0) L20_DcFillRect(dc, {x, y, w, 2 * px}, 0x808080);
        }
    }
}

LRESULT previewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps)) paintPreview(dc, hwnd);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// ---- The procedure ------------------------------------------------------------------------------

void showCheck(HWND d, const BorderCheck& c) {
    const ParaShapeDlgData& w = g_border.work;
    if (w.given[c.given]) {
        check(d, c.id, (w.borderBits & c.bit) != 0);
        return;
    }
    SendDlgItemMessage(d, c.id, kBtnSetStyle, BS_AUTO3STATE, 0);
    CheckDlgButton(d, c.id, 2);
}

void initDialog(HWND d) {
    g_border.dialog = d;
    const ParaShapeDlgData& w = g_border.work;
    DlgUtil_FillLineTypeList(d, kLineList, w.borderLine);
    // Paragraphs whose lines differ show no line until one is chosen.
    if (!w.given[kPgBorderLine]) select(d, kLineList, -1);
    SendDlgItemMessage(d, kShadeSpin, kSpinSetRange, kUnitPercent, MAKELPARAM(0, 100));
    setSpin(d, kShadeSpin, std::clamp(w.shadePercent, 0, 100));
    // Blanking comes after the value is set, so that the field ends up empty and does not show a
    // percentage the paragraphs do not share.
    if (!w.given[kPgShadePercent]) SendDlgItemMessage(d, kShadeSpin, kSpinSetBlank, 0, 0);
    for (const BorderCheck& c : kChecks) showCheck(d, c);
    // Sides are greyed only when all the paragraphs are known to have no line; while the line is
    // undecided they can still be used.
    if (w.given[kPgBorderLine] && w.borderLine == 0) enableSides(d, false);
    WNDCLASS wc;
    wc.lpfnWndProc = previewProc;
    wc.lpszClassName = "ParaBorderPreview";
    RegisterClass(&wc);
    g_border.preview = windowOverFrame(d, kPreviewFrame, "ParaBorderPreview");
    SetFocus(GetDlgItem(d, kLineList));
}

// Picking a line type settles the line for all the paragraphs. Type 0 greys the sides but leaves
// their checks, so they are still there when a line is picked again.
void chooseLine(HWND d) {
    const int type = selection(d, kLineList);
    if (type < 0) return;
    g_border.work.given[kPgBorderLine] = 1;
    enableSides(d, type != 0);
    if (type == 0) return;
    // An undecided side does not count as chosen. If no side is at 1, all four are checked,
    // undecided ones too, since a line without a side would not show.
    const bool anySide = std::any_of(std::begin(kSideChecks), std::end(kSideChecks),
                                     [&](int id) { return checkState(d, id) == 1; });
    if (anySide) return;
    for (int id : kSideChecks) CheckDlgButton(d, id, 1);
}

void onOk(HWND d) {
    ParaShapeDlgData& w = g_border.work;
    const int type = selection(d, kLineList);
    // With nothing selected the working copy keeps its old type, and the given flag, still 0, says
    // that it does not hold for all.
    if (type >= 0) w.borderLine = type;
    w.shadePercent = std::clamp(spinValue(d, kShadeSpin), 0, 100);
    // The bits are collected anew from the boxes: left and top alone give 0x10 | 0x40 = 0x50. An
    // undecided box adds no bit and clears its given flag, which tells the two kinds of 0 apart.
    std::uint8_t bits = 0;
    for (const BorderCheck& c : kChecks) {
        const int state = checkState(d, c.id);
        w.given[c.given] = state == 2 ? 0 : 1;
        if (state == 1) bits |= c.bit;
    }
    w.borderBits = bits;
    if (auto* rec = reinterpret_cast<ParaShapeDlgData*>(GetWindowLongPtr(d, GWLP_USERDATA))) {
        rec->shadePercent = w.shadePercent;
        rec->borderLine = w.borderLine;
        rec->borderBits = w.borderBits;
        std::copy(w.given + kPgShadePercent, w.given + kParaDlgGiven, rec->given + kPgShadePercent);
    }
    L20_EndDialog(d, 1);
}

LRESULT borderProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        initDialog(d);
        return 0;
    }
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {{}, kHelpKey})) return *answer;
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    if (id == IDOK) {
        onOk(d);
        return 1;
    }
    // Nonzero means that the command closed the dialog or was otherwise dealt with, so nothing is
    // left to repaint.
    if (Dlg_EndOrHelp(d, id, kHelpKey, 0)) return 1;
    if (id == kLineList && code == CBN_SELCHANGE) chooseLine(d);
    // The first change of the spin decides the shade; until then a shade that differs stays
    // undecided.
    if (id == kShadeSpin && code == kSpinValueChanged) g_border.work.given[kPgShadePercent] = 1;
    // Every other command repaints the sample, since a click on any box can change it. The
    // background need not be erased because the painting fills the whole window.
    if (g_border.preview) InvalidateRect(g_border.preview, nullptr, FALSE);
    return 1;
}

}  // namespace

// The black share is cut to a whole number before the subtraction: 50 gives 127.5, cut to 127, so
// the level is 128; 0 gives 255 and 100 gives 0.
int DlgBorder_GreyLevel(int shade) {
    shade = std::clamp(shade, 0, 100);
    return 255 - static_cast<int>(shade * 0.01 * 255);
}

int DlgBorder_Run(HWND owner, ParaShapeDlgData* record) {
    if (!record) return 0;
    // The state is put back after the run, so that an outer border dialog would find its own
    // again.
    const BorderState kept = g_border;
    g_border = BorderState{};
    g_border.work = *record;
    const int answer = Dlg_RunModal(kTemplate, owner, borderProc, record);
    g_border = kept;
    return answer == 1 ? 1 : 0;
}
