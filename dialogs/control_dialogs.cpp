/*
 * Runs seven small modal dialogs, each editing one record handed in by the caller. The run
 * functions pass the record as the start parameter; the procedures fill their controls from it on
 * WM_INITDIALOG and the record is written when the dialog is confirmed, so Cancel leaves it alone.
 * Working values and preview windows mostly sit in file-level variables, which is how paint
 * procedures and tab pages reach them, and some run functions save or clear that state around the
 * call. Dlg_InstallControlDialogs registers the object that offers the dialogs through
 * g_controlDialogs.
 */
#include "dialogs/control_dialogs.h"

#include <algorithm>
#include <array>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "dialogs/dialog_history.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

// OK on a dialog that edits a record: the caller's record (kept in the
// dialog's user data) takes the values shown, and the dialog ends with 1.
template <class Record>
int endWithRecord(HWND d, const Record& values) {
    // Without a record the values are dropped, yet the dialog still ends with 1.
    if (auto* rec = reinterpret_cast<Record*>(GetWindowLongPtr(d, GWLP_USERDATA))) *rec = values;
    L20_EndDialog(d, 1);
    return 1;
}

using namespace dlg;

constexpr int kHeadFootTemplate = RES_DIALOG(531);
constexpr int kNewNumTemplate = RES_DIALOG(552);
constexpr int kHideTemplate = RES_DIALOG(562);
constexpr int kPageNumPosTemplate = RES_DIALOG(593);
constexpr int kMergeTemplate = RES_DIALOG(541);
constexpr int kComposeTemplate = RES_DIALOG(589);
constexpr int kIndexMarkTemplate = RES_DIALOG(530);

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The first radio of a group that is checked, as an offset; -1 for none.
int checkedOffset(HWND d, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (checked(d, first + i)) return i;
    return -1;
}

// A window of its own laid over a template's frame, painted by `proc`.
HWND sampleOver(HWND d, int frameId, const char* className, WNDPROC proc) {
    // The window class carries the paint procedure, so samples with different procedures need
    // different class names.
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return dlg::windowOverFrame(d, frameId, className);
}

// ---- Header or footer -----------------------------------------------------------------

constexpr int kHeaderRadio = 101, kFooterRadio = 102;
// The pages radios by value: all, even, odd.
constexpr int kPagesRadios[3] = {103, 105, 104};

HeadFootRecord g_headFoot;

LRESULT headFootProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        auto* rec = reinterpret_cast<HeadFootRecord*>(l);
        if (rec) g_headFoot = *rec;
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        check(d, g_headFoot.kind == 1 ? kFooterRadio : kHeaderRadio, true);
        // The test guards the array index. Pages outside 0 to 2 check no radio, and unless one is
        // picked OK leaves the value as it came.
        if (g_headFoot.pages >= 0 && g_headFoot.pages <= 2)
            check(d, kPagesRadios[g_headFoot.pages], true);
        SetFocus(GetDlgItem(d, checked(d, kHeaderRadio) ? kHeaderRadio : kFooterRadio));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        if (checked(d, kHeaderRadio)) g_headFoot.kind = 0;
        if (checked(d, kFooterRadio)) g_headFoot.kind = 1;
        // The array index is the stored value, not the order of the ids: radio 105 gives pages 1
        // and radio 104 gives 2.
        for (int pages = 0; pages < 3; ++pages)
            if (checked(d, kPagesRadios[pages])) g_headFoot.pages = pages;
        return endWithRecord<HeadFootRecord>(d, g_headFoot);
    }
    return Dlg_EndOrHelp(d, id, "HEADER_HELP", 0);
}

// ---- New number -------------------------------------------------------------------------

constexpr int kFirstKindRadio = 1001;
constexpr int kKindRadios = 7;
constexpr int kValueSpin = 1009;
constexpr int kValueMax = 10000;

NewNumRecord g_newNum;

LRESULT newNumProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        auto* rec = reinterpret_cast<NewNumRecord*>(l);
        if (rec) g_newNum = *rec;
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        // A kind past the last radio is shown as the last one, so 9 checks radio 1007. The working
        // kind itself changes when a radio is clicked.
        const int kind = std::min<int>(g_newNum.kind, kKindRadios - 1);
        check(d, kFirstKindRadio + kind, true);
        enable(d, kValueSpin, kind != kNewNumOddPageKind);
        // A record with its flag set cannot be switched to the odd-page kind by hand.
        if (g_newNum.flag) enable(d, kFirstKindRadio + kNewNumOddPageKind, false);
        SendDlgItemMessage(d, kValueSpin, kSpinSetRange, static_cast<WPARAM>(-1),
                           MAKELPARAM(1, kValueMax));
        SendDlgItemMessage(d, kValueSpin, kSpinSetSuffix, 0, reinterpret_cast<LPARAM>(""));
        setSpin(d, kValueSpin, std::clamp<int>(g_newNum.value, 1, kValueMax));
        SetFocus(GetDlgItem(d, kFirstKindRadio + kind));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    // The kind is recorded at the click, so OK has just the number left to read. The spin is
    // disabled for the odd-page kind and enabled again for the others.
    if (id >= kFirstKindRadio && id < kFirstKindRadio + kKindRadios) {
        g_newNum.kind = static_cast<std::uint16_t>(id - kFirstKindRadio);
        enable(d, kValueSpin, g_newNum.kind != kNewNumOddPageKind);
        return 1;
    }
    if (id == IDOK) {
        // Clamping comes before the cast to 16 bits; a negative number would otherwise wrap to a
        // large one.
        g_newNum.value =
            static_cast<std::uint16_t>(std::clamp(spinValue(d, kValueSpin), 1, kValueMax));
        return endWithRecord<NewNumRecord>(d, g_newNum);
    }
    return Dlg_EndOrHelp(d, id, "NEW_NUM_HELP", 0);
}

// ---- Hiding on a page -------------------------------------------------------------------

struct HideBox {
    int id;
    std::int32_t bit;
};
// The ids are not consecutive, so the table pairs them with their bits. Boxes 1001 and 1003
// together give 1 | 4 = 5.
constexpr HideBox kHideBoxes[] = {{1001, 1}, {1002, 2}, {1003, 4}, {1004, 8}, {1009, 16}};

LRESULT hideProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const std::int32_t bits = l ? *reinterpret_cast<std::int32_t*>(l) : 0;
        for (const HideBox& box : kHideBoxes) check(d, box.id, (bits & box.bit) != 0);
        SetFocus(GetDlgItem(d, kHideBoxes[0].id));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        // The check boxes themselves hold the state while the dialog is open. Starting from 0
        // drops incoming bits that have no box.
        std::int32_t bits = 0;
        for (const HideBox& box : kHideBoxes)
            if (checked(d, box.id)) bits |= box.bit;
        return endWithRecord<std::int32_t>(d, bits);
    }
    return Dlg_EndOrHelp(d, id, "HIDE_PGNUM_HELP", 0);
}

// ---- Page-number position -----------------------------------------------------------------

constexpr int kNoNumberRadio = 150;
// Position p belongs to radio 150 + p, with 0 for no number, so these ids must directly follow
// kNoNumberRadio.
constexpr int kFirstPosRadio = 151;
constexpr int kPositions = 8;
constexpr int kFormatList = 182;
constexpr int kDashCheck = 183;
constexpr int kOnePageFrame = 119;
constexpr int kTwoPagesFrame = 110;
// The first of three consecutive texts, in the order of the format values.
constexpr int kFormatTexts = RES_TEXT(5250);

// The sample windows' paint procedures receive their own handle, not the dialog's, so they find
// the dialog and the record here.
struct PageNumState {
    PageNumPosRecord work;
    HWND dialog = nullptr;
    HWND onePage = nullptr;
    HWND twoPages = nullptr;
};
PageNumState g_pageNum;

// The position the radios give: 0 for none, else the first checked.
int positionShown(HWND d) {
    // This radio is asked first, so it outweighs any position that is also checked.
    if (checked(d, kNoNumberRadio)) return 0;
    const int offset = checkedOffset(d, kFirstPosRadio, kPositions);
    return offset < 0 ? 0 : offset + 1;
}

// Brings the working record in line with the controls, for painting and for OK. A list without a
// selection counts as format 0.
void readSample(HWND d) {
    g_pageNum.work.format = std::clamp(selection(d, kFormatList), 0, 2);
    g_pageNum.work.dash = checked(d, kDashCheck) ? 1 : 0;
    g_pageNum.work.position = positionShown(d);
}

// A framed white page with the number at one of its corners or edges.
void drawPage(HDC dc, const DcRect& page, int column, bool top, const HString& text, int px) {
    L20_DcFillRect(dc, page, 0xFFFFFF);
    L20_DcSetPen(dc, DcPenStyle::Solid, px, 0x000000);
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, page);
    if (text.empty()) return;
    DcFontSet fonts;
    fonts.size = 9 * px;
    L20_DcSetFonts(dc, fonts);
    L20_DcSetTextColor(dc, 0x000000);
    // Widths are estimated at half the font size for a character: with px 1 the size is 9, a
    // character takes 4, and the four of " II " take 16. The x positions below use the same step,
    // so centring and right alignment agree with what is drawn.
    const std::int32_t charW = fonts.size / 2;
    const std::int32_t width = static_cast<std::int32_t>(text.size()) * charW;
    std::int32_t x = page.x + 2 * px;
    if (column == 1) x = page.x + (page.w - width) / 2;
    if (column == 2) x = page.x + page.w - width - 2 * px;
    const std::int32_t y = top ? page.y + fonts.size + px : page.y + page.h - 3 * px;
    std::vector<std::int32_t> xs;
    for (std::size_t i = 0; i < text.size(); ++i)
        xs.push_back(x + static_cast<std::int32_t>(i) * charW);
    L20_DcTextOut(dc, y, text, xs);
}

void paintPageSample(HWND hwnd, bool twoPages) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        // The controls are read at paint time, so the handlers just have to ask for a repaint
        // after a change.
        if (g_pageNum.dialog) readSample(g_pageNum.dialog);
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(hwnd, &client);
        const DcRect area{4 * px, 4 * px, (client.right - 8) * px, (client.bottom - 8) * px};
        L20_DcFillRect(dc, {0, 0, client.right * px, client.bottom * px}, 0xC0C0C0);
        const PageNumPosRecord& r = g_pageNum.work;
        const HString text = Code_Utf8ToHStr(DlgPageNumPos_SampleText(r.format, r.dash != 0));
        const int pos = r.position;
        if (!twoPages) {
            // Positions 1 to 3 run along the top and 4 to 6 along the bottom: 5 gives column (5 -
            // 1) % 3 = 1 and not top, so bottom centre. Other positions pass an empty text, and
            // drawPage returns before it uses the column.
            const bool shown = pos >= 1 && pos <= 6;
            drawPage(dc, area, (pos - 1) % 3, pos <= 3, shown ? text : HString(), px);
        } else {
            // These two put the number at the outer edges of facing pages, top for 7 and bottom
            // for 8.
            const bool shown = pos == 7 || pos == 8;
            // Both pages give up one pixel at the middle, which leaves two between them.
            const DcRect left{area.x, area.y, area.w / 2 - px, area.h};
            const DcRect right{area.x + area.w / 2 + px, area.y, area.w / 2 - px, area.h};
            drawPage(dc, left, 0, pos == 7, shown ? text : HString(), px);
            drawPage(dc, right, 2, pos == 7, shown ? text : HString(), px);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT onePageProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        paintPageSample(hwnd, false);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}
LRESULT twoPagesProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        paintPageSample(hwnd, true);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

void repaintSamples() {
    if (g_pageNum.onePage) InvalidateRect(g_pageNum.onePage, nullptr, FALSE);
    if (g_pageNum.twoPages) InvalidateRect(g_pageNum.twoPages, nullptr, FALSE);
}

void enableNumberControls(HWND d) {
    // The state comes from the radio itself, so this must be called after the radios are set.
    const bool on = !checked(d, kNoNumberRadio);
    enableRange(d, kFirstPosRadio, 161, on);
    enable(d, kFormatList, on);
    enable(d, kDashCheck, on);
}

LRESULT pageNumProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_pageNum.dialog = d;
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        if (auto* rec = reinterpret_cast<PageNumPosRecord*>(l)) g_pageNum.work = *rec;
        const int pos = g_pageNum.work.position;
        if (pos >= 0 && pos <= kPositions) check(d, kNoNumberRadio + pos, true);
        for (int i = 0; i < 3; ++i) addItem(d, kFormatList, resText(kFormatTexts + i));
        select(d, kFormatList, std::clamp(g_pageNum.work.format, 0, 2));
        check(d, kDashCheck, g_pageNum.work.dash != 0);
        enableNumberControls(d);
        // The samples come last because painting them reads the controls, which must hold the
        // record's values by then.
        g_pageNum.onePage = sampleOver(d, kOnePageFrame, "PageNumOnePage", onePageProc);
        g_pageNum.twoPages = sampleOver(d, kTwoPagesFrame, "PageNumTwoPages", twoPagesProc);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kNoNumberRadio || (id >= kFirstPosRadio && id < kFirstPosRadio + kPositions)) {
        enableNumberControls(d);
        repaintSamples();
        return 1;
    }
    if (id == kFormatList || id == kDashCheck) {
        repaintSamples();
        return 1;
    }
    if (id == IDOK) {
        // Read again here, as the samples may not have been painted since the last change.
        readSample(d);
        return endWithRecord<PageNumPosRecord>(d, g_pageNum.work);
    }
    return Dlg_EndOrHelp(d, id, "PGNO_POS_HELP", 2);
}

// ---- Mail-merge field name ----------------------------------------------------------------

constexpr int kMarkCombo = 201;
constexpr int kMarkHistory = 20;
// A name takes 20 bytes: twenty Latin letters, ten Korean syllables.
constexpr std::size_t kMergeNameMax = 20;
constexpr std::size_t kMergeNameBytes = 20;

// The field sheet: the address book's field names (page 0) or a name of
// the merge marks used before (page 1). The page confirmed last opens
// next time, and so does the name chosen last on page 0.
constexpr int kFieldList = 101;
constexpr int kFieldPageTemplate = RES_DIALOG(708);
constexpr int kMarkPageTemplate = RES_DIALOG(709);
constexpr int kFieldPageTitle = 21731, kMarkPageTitle = 21732;
// The names have consecutive text ids, so row i of the list is text 21700 + i. mergeFieldPage
// relies on this when filling the list and when turning a row back into a name.
constexpr int kColumnNames = 21700, kColumnCount = 25;

struct MergeSheet {
    MergeFieldRecord* rec = nullptr;
};
// Set while DlgMergeField_Run is running; the tab pages reach the caller's record through it.
MergeSheet* g_mergeSheet = nullptr;
int g_lastMergePage = 0;
int g_lastMergeField = 0;

// The record keeps the name as files do: its KS bytes, two to a unit.
void putMergeName(const HString& name) {
    MergeFieldRecord* rec = g_mergeSheet ? g_mergeSheet->rec : nullptr;
    if (!rec) return;
    const std::string bytes = Code_HStrToBytesBounded(TextCode::Ks, name, kMergeNameBytes);
    // The bytes are combined with OR below, so the units must be zero first. The 20 bytes allowed
    // fill units 1 to 10 exactly, and unit 0 is left alone.
    std::fill(rec->units + 1, rec->units + 11, HChar{0});
    // The first byte goes to the low half: "AB" (0x41, 0x42) makes units[1] = 0x4241. The cast to
    // unsigned char keeps bytes above 0x7F from spreading their sign into the other half.
    for (std::size_t b = 0; b < bytes.size(); ++b)
        rec->units[1 + b / 2] |=
            static_cast<HChar>(static_cast<unsigned char>(bytes[b]) << (8 * (b % 2)));
}

bool pageIsCurrent(HWND page, int index) {
    // Both pages write to the same record on apply, so the one not shown must hold back or it
    // could overwrite the name.
    return L20_TabDlgGetPage(L20_TabDlgFromPage(page)) == index;
}

LRESULT mergeFieldPage(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        for (int i = 0; i < kColumnCount; ++i)
            addItem(d, kFieldList, L20_LoadResString(L20_CurrentResModule(), kColumnNames + i));
        select(d, kFieldList, std::clamp(g_lastMergeField, 0, kColumnCount - 1));
        return 0;
    }
    if (m == kTabPageApply && pageIsCurrent(d, 0)) {
        const int row = selection(d, kFieldList);
        // With no row chosen the record and the remembered field stay as they were.
        if (row >= 0) {
            // The name is loaded from the resources by row rather than read from the list, so the
            // list must keep the order in which it was filled.
            putMergeName(Code_Utf8ToHStr(
                L20_LoadResString(L20_CurrentResModule(), kColumnNames + row)));
            g_lastMergeField = row;
        }
        return 1;
    }
    return m == kTabPageApply ? 1 : 0;
}

LRESULT mergeMarkPage(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        SendDlgItemMessage(d, kMarkCombo, kComboLimitText, kMergeNameMax, 0);
        if (Util_ComboLoadHistory(GetDlgItem(d, kMarkCombo), kDlgConfigFile, "MergeMarkString",
                                  "Mark", kMarkHistory) > 0)
            select(d, kMarkCombo, 0);
        return 0;
    }
    if (m != kTabPageApply) return 0;
    if (pageIsCurrent(d, 1)) {
        // The name goes to the top of the history, once.
        const HString name = dlg::comboHText(d, kMarkCombo, kMergeNameMax);
        dlg::pushHistory(d, kMarkCombo, name, kMarkHistory);
        putMergeName(name);
    }
    // Saving lies outside the test above, so the history is written even when the field page is
    // the one confirmed.
    Util_ComboSaveHistory(GetDlgItem(d, kMarkCombo), kDlgConfigFile, "MergeMarkString", "Mark",
                          kMarkHistory);
    return 1;
}

LRESULT mergeProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        // The page rows point into these strings. Being static, they outlive this message, and
        // they are loaded again whenever the dialog opens.
        static std::string titles[2];
        titles[0] = L20_LoadResString(L20_CurrentResModule(), kFieldPageTitle);
        titles[1] = L20_LoadResString(L20_CurrentResModule(), kMarkPageTitle);
        const TabPageRow rows[2] = {
            {titles[0].c_str(), &mergeFieldPage, 0, kFieldPageTemplate, -1, 1},
            {titles[1].c_str(), &mergeMarkPage, 0, kMarkPageTemplate, -1, 1}};
        // A sheet that cannot be made ends the dialog with 0, which reads as not confirmed.
        if (!L20_TabDlgCreate(d, L20_CurrentResModule(), 0, std::clamp(g_lastMergePage, 0, 1), 2, 2,
                              140, 110, rows, 2))
            L20_EndDialog(d, 0);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    // The page is remembered on OK alone; Cancel keeps the earlier one.
    if (id == IDOK) {
        // The pages have written the name (2376) by now.
        g_lastMergePage = std::clamp(L20_TabDlgGetPage(d), 0, 1);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, L20_TabDlgGetPage(d) == 1 ? "MAIL_MERGE_HELP" : "VELTAR_ADD_HELP",
                         0);
}

// ---- Overlapped characters ------------------------------------------------------------------

constexpr int kComposeCombo = 1001;
constexpr int kComposePreview = 1003;
constexpr int kComposeHistory = 5;
constexpr std::size_t kComposeChars = 3;
constexpr std::size_t kComposeReadMax = 20;

// What the dialog offers before anything was composed: a circle, a square
// and a diamond (KS symbols), shown one over the other.
HString defaultCompose() {
    HString out;
    for (const char32_t c : {U'\u25CB', U'\u25A1', U'\u25C7'}) out += Code_FromUnicode(c);
    return out;
}

// Reset when the dialog opens and again after the run, so that no handle of a closed preview is
// left behind.
struct ComposeState {
    HString working;
    HWND preview = nullptr;
};
ComposeState g_compose;

void paintCompose(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(hwnd, &client);
        const DcRect area{0, 0, client.right * px, client.bottom * px};
        L20_DcFillRect(dc, area, 0xFFFFFF);
        DcFontSet fonts;
        fonts.size = 42 * px;
        L20_DcSetFonts(dc, fonts);
        L20_DcSetTextColor(dc, 0x000000);
        // Every character at one place, centred by a square's width, so that
        // they overlap as the control draws them.
        const std::int32_t x = (area.w - fonts.size) / 2;
        // The characters are drawn one call at a time, since they share a place. Codes below 0x80
        // count as half width: with px 1 in a window 100 wide the square starts at 29, and a Latin
        // letter starts at 29 + (42 - 21) / 2 = 39.
        for (const HChar c : g_compose.working) {
            const std::int32_t w = c < 0x80 ? fonts.size / 2 : fonts.size;
            const HChar one[1] = {c};
            const std::int32_t xs[1] = {x + (fonts.size - w) / 2};
            L20_DcTextOut(dc, 10 * px + fonts.size, one, xs);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT composePreviewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        paintCompose(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// Sets both what the preview shows and what OK stores, so the two share the limit of three
// characters.
void takeWorking(const HString& text) {
    g_compose.working = text.substr(0, kComposeChars);
    if (g_compose.preview) InvalidateRect(g_compose.preview, nullptr, FALSE);
}

LRESULT composeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        g_compose = ComposeState{};
        const auto* rec = reinterpret_cast<const ComposeRecord*>(l);
        HString start;
        for (std::size_t i = 0; rec && i < kComposeChars && rec->chars[i] != 0; ++i)
            start += rec->chars[i];
        g_compose.preview = sampleOver(d, kComposePreview, "ComposePreview", composePreviewProc);
        // The history fills the list even when the record brings its own text; the count decides
        // the fallback below.
        const int count = Util_ComboLoadHistory(GetDlgItem(d, kComposeCombo), kDlgConfigFile,
                                                "Character Compose", "ComposeStr", kComposeHistory);
        // The record's characters come first, then the top history entry, and the built-in symbols
        // when there is no history.
        if (!start.empty()) {
            dlg::setComboHText(d, kComposeCombo, start);
        } else if (count == 0) {
            start = defaultCompose();
            dlg::setComboHText(d, kComposeCombo, start);
        } else {
            select(d, kComposeCombo, 0);
            start = dlg::comboHText(d, kComposeCombo, kComposeReadMax);
        }
        takeWorking(start);
        SendDlgItemMessage(d, kComposeCombo, kComboLimitText, kComposeChars, 0);
        SetFocus(GetDlgItem(d, kComposeCombo));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    // Both codes are needed for the preview to follow picking from the list as well as typing.
    if (id == kComposeCombo && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
        takeWorking(dlg::comboHText(d, kComposeCombo, kComposeReadMax));
        return 1;
    }
    if (id == IDOK) {
        takeWorking(dlg::comboHText(d, kComposeCombo, kComposeReadMax));
        dlg::pushHistory(d, kComposeCombo, dlg::comboHText(d, kComposeCombo, 10), kComposeHistory);
        Util_ComboSaveHistory(GetDlgItem(d, kComposeCombo), kDlgConfigFile, "Character Compose",
                              "ComposeStr", kComposeHistory);
        if (auto* rec = reinterpret_cast<ComposeRecord*>(GetWindowLongPtr(d, GWLP_USERDATA))) {
            // Zeroing the array ends a text of fewer than three characters, which is how the loop
            // on opening finds its length.
            std::fill(std::begin(rec->chars), std::end(rec->chars), HChar{0});
            std::copy(g_compose.working.begin(), g_compose.working.end(), rec->chars);
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "COMPOSE_CH_HELP", 0);
}

// ---- Index mark -----------------------------------------------------------------------

constexpr int kFirstKeyCombo = 1003;
constexpr int kSecondKeyEdit = 1004;
constexpr int kIndexHistory = 8;
// The record holds two keys of this length back to back from unit 1: the first in 1 to 60, the
// second in 61 to 120.
constexpr int kKeyUnits = 60;

// A key of the full 60 units has no zero of its own after it, so the count is what keeps the first
// key from running into the second.
HString keyOf(const HChar* from) {
    HString out;
    for (int i = 0; i < kKeyUnits && from[i] != 0; ++i) out += from[i];
    return out;
}

// Control codes in a key become blanks: the index shows keys as text.
HString blanked(HString key) {
    // Codes below 32 are replaced one for one, so the key keeps its length; a tab becomes one
    // blank.
    for (HChar& c : key)
        if (c < 32) c = u' ';
    return key;
}

LRESULT indexMarkProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        SendDlgItemMessage(d, kFirstKeyCombo, kComboLimitText, kKeyUnits, 0);
        SendDlgItemMessage(d, kSecondKeyEdit, kEditLimitText, kKeyUnits, 0);
        // Loaded before the record's key is set, so that the key is the text left showing.
        Util_ComboLoadHistory(GetDlgItem(d, kFirstKeyCombo), kDlgConfigFile, "Index_Mark", "Index",
                              kIndexHistory);
        if (const auto* rec = reinterpret_cast<const IndexMarkRecord*>(l)) {
            dlg::setComboHText(d, kFirstKeyCombo, keyOf(rec->units + 1));
            const HString second = keyOf(rec->units + 1 + kKeyUnits);
            SendDlgItemMessage(d, kSecondKeyEdit, kEditSetHText, 0,
                               reinterpret_cast<LPARAM>(second.c_str()));
        }
        SetFocus(GetDlgItem(d, kFirstKeyCombo));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        // The keys are blanked before anything is stored, so the history gets the same first key
        // as the record.
        const HString first = blanked(dlg::comboHText(d, kFirstKeyCombo, kKeyUnits));
        const HString second = blanked(dlg::editHText(d, kSecondKeyEdit, kKeyUnits));
        dlg::pushHistory(d, kFirstKeyCombo, first, kIndexHistory);
        Util_ComboSaveHistory(GetDlgItem(d, kFirstKeyCombo), kDlgConfigFile, "Index_Mark", "Index",
                              kIndexHistory);
        if (auto* rec = reinterpret_cast<IndexMarkRecord*>(GetWindowLongPtr(d, GWLP_USERDATA))) {
            // Both areas are cleared first, so a key shorter than 60 units ends in a zero for
            // keyOf.
            std::fill(rec->units + 1, rec->units + 1 + 2 * kKeyUnits, HChar{0});
            std::copy(first.begin(), first.end(), rec->units + 1);
            std::copy(second.begin(), second.end(), rec->units + 1 + kKeyUnits);
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "IDX_FIRST_HELP", 0);
}

// A stateless adapter that lets users of the ControlDialogs interface open these dialogs; its
// calls go straight to the run functions.
class ControlQuestions final : public ControlDialogs {
  public:
    int askHeadFoot(HeadFootRecord* rec) override { return DlgHeaderFooter_Run(rec); }
    int askNewNumber(NewNumRecord* rec) override { return DlgNewPageNum_Run(rec); }
    int askPageHide(std::int32_t* bits) override { return DlgHidePageNum_Run(bits); }
    int askPageNumPos(PageNumPosRecord* rec) override { return DlgPageNumPos_Run(rec); }
    int askMergeField(MergeFieldRecord* rec) override { return DlgMergeField_Run(rec); }
    int askCompose(ComposeRecord* rec) override { return DlgCharCompose_Run(rec); }
    int askIndexMark(IndexMarkRecord* rec) override { return DlgIndexMark_Run(rec); }
};

int oneOrZero(int answer) {
    return answer == 1 ? 1 : 0;
}

}  // namespace

int DlgHeaderFooter_Run(HeadFootRecord* rec) {
    if (!rec) return 0;
    return oneOrZero(Dlg_RunModal(kHeadFootTemplate, nullptr, headFootProc, rec));
}

int DlgNewPageNum_Run(NewNumRecord* rec) {
    if (!rec) return 0;
    return oneOrZero(Dlg_RunModal(kNewNumTemplate, nullptr, newNumProc, rec));
}

int DlgHidePageNum_Run(std::int32_t* bits) {
    if (!bits) return 0;
    return oneOrZero(Dlg_RunModal(kHideTemplate, nullptr, hideProc, bits));
}

// Answers 2 rather than 0 for anything but OK, a missing record included.
int DlgPageNumPos_Run(PageNumPosRecord* rec) {
    if (!rec) return 2;
    // pageNumProc overwrites the working record and the window handles. Putting the old state back
    // removes handles of windows that are gone and restores an outer run of the same dialog.
    const PageNumState kept = g_pageNum;
    const int answer = Dlg_RunModal(kPageNumPosTemplate, nullptr, pageNumProc, rec);
    g_pageNum = kept;
    return answer == 1 ? 1 : 2;
}

int DlgMergeField_Run(MergeFieldRecord* rec) {
    if (!rec) return 1;
    // The sheet lives on this stack frame, so g_mergeSheet must be set back before returning.
    // putMergeName does nothing while it is null.
    MergeSheet sheet{rec};
    MergeSheet* outer = g_mergeSheet;
    g_mergeSheet = &sheet;
    const int answer = Dlg_RunModal(kMergeTemplate, nullptr, mergeProc, rec);
    g_mergeSheet = outer;
    return oneOrZero(answer);
}

int DlgCharCompose_Run(ComposeRecord* rec) {
    if (!rec) return 0;
    const int answer = Dlg_RunModal(kComposeTemplate, nullptr, composeProc, rec);
    g_compose = ComposeState{};
    return oneOrZero(answer);
}

int DlgIndexMark_Run(IndexMarkRecord* rec) {
    if (!rec) return 0;
    return oneOrZero(Dlg_RunModal(kIndexMarkTemplate, nullptr, indexMarkProc, rec));
}

const char* DlgPageNumPos_SampleText(int format, bool dash) {
    static constexpr const char* kPlain[3] = {" 2 ", " II ", " ii "};
    static constexpr const char* kDashed[3] = {"- 2 -", "- II -", "- ii -"};
    // A format outside 0 to 2 takes the nearest one, so 5 with dashes gives "- ii -". The result
    // is a constant string that the caller must not free.
    const int f = std::clamp(format, 0, 2);
    return dash ? kDashed[f] : kPlain[f];
}

void Dlg_InstallControlDialogs() {
    // Static, because install is given its address and the object is used after this function has
    // returned.
    static ControlQuestions questions;
    g_controlDialogs.install(&questions);
}
