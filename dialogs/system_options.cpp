// The system options sheet (555) and its pages, but the user-information
// page (user_info.cpp). Every page fills its controls from the sheet's
// copy of the settings when first shown and writes them back into the
// copy on OK; a page never shown writes nothing, so the values it would
// have shown stay as they were.
#include "dialogs/system_options.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/page_dialogs.h"
#include "dialogs/user_info.h"
#include "layout/text/paint_colors.h"
#include "model/page_setup.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"

// DlgSysOptions_Run reads the settings through this link before the sheet opens and hands both
// copies back through it after OK. The key-definition button of the "other" page goes through it
// as well.
Wire<SystemOptionsLink> g_systemOptions("SystemOptions");

namespace {

using namespace dlg;

constexpr int kSheetTemplate = RES_DIALOG(555);
// Templates, titles, help topics and page procedures are parallel tables in the order of
// SysOptionsPage. Moving or adding a page means changing them together with kPages, or a tab would
// show one page with the procedure or help of another.
constexpr int kPageTemplates[6] = {RES_DIALOG(622), RES_DIALOG(631), RES_DIALOG(632),
                                   RES_DIALOG(649), RES_DIALOG(697), RES_DIALOG(624)};
constexpr int kFirstTitle = RES_TEXT(9562);
constexpr const char* kHelpTopics[6] = {"system_opt",        "system_opt_newfile",
                                        "system_opt_userinfo", "set_codetype_help",
                                        "system_opt_html",   "system_opt_etc"};
constexpr int kPages = 6;

// The pages write into work while before stays as it was read; apply() gets both, so that it can
// tell what the user changed.
struct SheetState {
    SysOptionsRecord before;
    SysOptionsRecord work;
    bool onlyUserInfo = false;
};
// Points at the SheetState on the stack of DlgSysOptions_Run and is null outside it. The pages use
// it without a test, so they may run only while that call is active, and only one sheet can be
// open at a time.
SheetState* g_sheet = nullptr;
// The page current when the sheet last ended with OK.
int g_startPage = 0;

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}
// Sets up a spin that shows a bare number. low and high travel as the two 16-bit halves of one
// LPARAM, so both must fit a WORD; suffixText 0 sets no suffix.
void plainSpin(HWND d, int id, int low, int high, int suffixText) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModePlain);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitNone),
                       MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
    if (suffixText != 0) {
        const std::string suffix = text(suffixText);
        SendDlgItemMessage(d, id, kSpinSetSuffix, 0, reinterpret_cast<LPARAM>(suffix.c_str()));
    }
}
// Sets up a spin for a length. The bounds are clamped before they are packed into 16-bit halves: a
// high bound of 40000 goes in as 32767, where a bare cast would set the top bit and read as
// negative when taken as signed.
void lengthSpin(HWND d, int id, std::int32_t low, std::int32_t high) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModeLength);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitMm),
                       MAKELPARAM(static_cast<WORD>(std::clamp(low, 0, 32767)),
                                  static_cast<WORD>(std::clamp(high, 0, 32767))));
}
// Both ends count, so first to first + 2 adds three entries. The texts need consecutive ids in
// list order, because the pages work with the list position.
void fillTexts(HWND d, int id, int first, int last) {
    for (int t = first; t <= last; ++t) addItem(d, id, text(t));
}
// A list's selection as a stored index, kept within [0, count).
int chosen(HWND d, int id, int count) {
    return std::clamp(selection(d, id), 0, count - 1);
}
void fillColours(HWND d, int id, int value) {
    for (std::int32_t n = 0; n < 8; ++n) {
        const std::string name = Paint_ColorName(n);
        // item.text is a bare pointer into name, so name has to live until the message below has
        // been sent.
        ListItemRecord item;
        item.kind = ListItemRecord::Color;
        item.color = Paint_TextRGB(n);
        item.text = name.c_str();
        SendDlgItemMessage(d, id, kListSetItem, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(&item));
    }
    select(d, id, std::clamp(value, 0, 7));
}

// ---- Page 0: general -------------------------------------------------------------------

constexpr int kSkipTables = 1001, kEmptyLines = 1002, kInsertLock = 1003, kCentreInCell = 1004;
constexpr int kSmartQuotes = 1011, kVerticalBrackets = 1012;
constexpr int kIdleSave = 1021, kIdleSaveSpin = 1022, kTimedSave = 1024, kTimedSaveSpin = 1025;
constexpr int kBackup = 1029, kCompress = 1030, kPreviewImage = 1031;
constexpr int kMailFormat = 1028, kMailCode = 1048, kMailOption = 1049;
constexpr int kNativeFormatText = RES_TEXT(5796);
constexpr int kSecondsText = RES_TEXT(5797), kMinutesText = RES_TEXT(5798);
// Item i of the mail format list stands for save kind kMailKinds[i]. Item 0 is the native format
// that showMailFormat adds itself; the rest must keep the order in which DlgFile_FillSaveKindList
// adds its kinds. Item 7, for instance, is kind 10.
constexpr int kMailKinds[8] = {0, 2, 3, 4, 5, 6, 7, 10};  // by format list item

int mailKindOfItem(int item) {
    return kMailKinds[std::clamp(item, 0, 7)];
}
// The reverse lookup: kind 5 gives item 4, and a kind the list does not hold, such as 1, falls
// back to item 0.
int mailItemOfKind(int kind) {
    for (int i = 0; i < 8; ++i)
        if (kMailKinds[i] == kind) return i;
    return 0;
}

// Only s is turned to upper case, so prefix must be upper case already. The cast is needed because
// toupper is undefined for negative character values other than EOF.
bool startsNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsNoCase(a, b);
}
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Works in two passes. First the stored tag is compared with what DlgFile_CodeForIndex gives for
// each listed kind, code and option; the first equal one wins, which recovers all three numbers.
// Otherwise only parts of the tag count: one that begins with "rtf" but matches no written tag and
// holds no 2B gives {3, 0, 0}, and one that fits nothing gives the native kind 0.
MailFormat DlgSysOptions_ParseMailFormat(std::string_view stored) {
    // A tag this program writes is found again as it was made.
    for (int kind : {2, 3, 4, 5, 6, 7, 10})
        for (int code = 0; code < 7; ++code)
            for (int option : {0, 1})
                if (equalNoCase(stored, upper(DlgFile_CodeForIndex(kind, code, option))))
                    return {kind, code, option};
    // Others by their first letters, with the first code.
    if (upper(std::string(stored)).find("2B") != std::string::npos)
        return {10, 0, startsNoCase(stored, "ASC") ? 1 : 0};
    // The 2B test above has to come before this table, since a tag that begins with ASC and holds
    // 2B would be taken for kind 2 here. ASC and TYP share kind 2 and differ in the option, 1 for
    // ASC and 0 for TYP.
    constexpr std::pair<std::string_view, int> kPrefixes[] = {
        {"ASC", 2}, {"TYP", 2}, {"RTF", 3}, {"DOC", 4}, {"JML", 5}, {"HTM", 6}, {"QWP", 7}};
    for (const auto& [prefix, kind] : kPrefixes)
        if (startsNoCase(stored, prefix)) return {kind, 0, prefix == "ASC" ? 1 : 0};
    return {0, 0, 0};
}

namespace {

void setUpMailCodes(HWND d, int kind) {
    DlgFile_FillCodeList(GetDlgItem(d, kMailCode), GetDlgItem(d, kMailOption), kind);
}

// The native entry goes in before the save kinds so that it is item 0, as kMailKinds expects. The
// code is chosen last because it is a position in the list that setUpMailCodes fills for this
// kind.
void showMailFormat(HWND d, const std::string& stored) {
    addItem(d, kMailFormat, text(kNativeFormatText));
    DlgFile_FillSaveKindList(GetDlgItem(d, kMailFormat));
    const MailFormat f = DlgSysOptions_ParseMailFormat(stored);
    select(d, kMailFormat, mailItemOfKind(f.kind));
    if (f.kind == 0) {
        enable(d, kMailCode, false);
        enable(d, kMailOption, false);
        return;
    }
    setUpMailCodes(d, f.kind);
    select(d, kMailCode, f.code);
    check(d, kMailOption, f.option != 0);
}

void mailFormatChanged(HWND d) {
    const int item = selection(d, kMailFormat);
    if (item <= 0) {
        enable(d, kMailCode, false);
        enable(d, kMailOption, false);
        return;
    }
    const int kind = mailKindOfItem(item);
    setUpMailCodes(d, kind);
    // A position in the old kind's code list means nothing in the new one, so the new kind starts
    // from its default code.
    select(d, kMailCode, DlgFile_DefaultCodeIndex(kind));
}

// The native format is stored as an empty string. Other tags come from the same function that
// DlgSysOptions_ParseMailFormat searches, so a tag written here is recognised at the next opening.
// A missing code choice counts as code 0.
std::string readMailFormat(HWND d) {
    const int item = selection(d, kMailFormat);
    if (item <= 0) return {};
    return DlgFile_CodeForIndex(mailKindOfItem(item), std::max(selection(d, kMailCode), 0),
                                checked(d, kMailOption) ? 1 : 0);
}

// Fills its controls from g_sheet->work at WM_INITDIALOG and writes back only at kTabPageApply.
// Clicks in between change just the controls, so Cancel has nothing to undo here.
LRESULT generalPage(HWND d, UINT m, WPARAM w, LPARAM) {
    SysOptionsRecord& r = g_sheet->work;
    switch (m) {
        case WM_INITDIALOG:
            // The stored flag has the opposite sense of the box: 0 is shown as checked, and
            // kTabPageApply turns it round again.
            check(d, kSkipTables, r.EtcSkipTbl == 0);
            check(d, kEmptyLines, r.emptyLinesTakeNoHeight == 1);
            // -1 means there is no document to take the value from. The box is then disabled, and
            // kTabPageApply leaves the -1 in place so that it is not replaced by a setting.
            enable(d, kEmptyLines, r.emptyLinesTakeNoHeight >= 0);
            check(d, kInsertLock, r.EtcInsModeLock != 0);
            check(d, kCentreInCell, r.VCenterInTable != 0);
            check(d, kSmartQuotes, r.EtcSmartQuot != 0);
            check(d, kVerticalBrackets, r.EtcUseVBracket != 0);
            plainSpin(d, kIdleSaveSpin, 0, 360, kSecondsText);
            // A stored value outside the spin's range is brought to the nearest end: 500 shows as
            // 360.
            setSpin(d, kIdleSaveSpin, std::clamp(r.EtcSaveInterval, 0, 360));
            check(d, kIdleSave, r.EtcbSaveInterval != 0);
            enable(d, kIdleSaveSpin, r.EtcbSaveInterval != 0);
            plainSpin(d, kTimedSaveSpin, 0, 60, kMinutesText);
            setSpin(d, kTimedSaveSpin, std::clamp(r.EtcTimedSaveInterval, 0, 60));
            check(d, kTimedSave, r.EtcbTimedSaveInterval != 0);
            enable(d, kTimedSaveSpin, r.EtcbTimedSaveInterval != 0);
            check(d, kBackup, r.EtcDoBackUp != 0);
            check(d, kCompress, r.FileCompress != 0);
            check(d, kPreviewImage, r.bSavePrevImage != 0);
            showMailFormat(d, r.EmailSaveID);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id == kIdleSave || id == kTimedSave) {
                const int spin = id == kIdleSave ? kIdleSaveSpin : kTimedSaveSpin;
                enable(d, spin, checked(d, id));
                if (checked(d, id)) SetFocus(GetDlgItem(d, spin));
                return 1;
            }
            if (id == kMailFormat && HIWORD(w) == CBN_SELCHANGE) {
                mailFormatChanged(d);
                return 1;
            }
            return 0;
        }
        case kTabPageApply:
            r.EtcSkipTbl = checked(d, kSkipTables) ? 0 : 1;
            if (r.emptyLinesTakeNoHeight >= 0) r.emptyLinesTakeNoHeight = checked(d, kEmptyLines);
            r.EtcInsModeLock = checked(d, kInsertLock);
            r.VCenterInTable = checked(d, kCentreInCell);
            r.EtcSmartQuot = checked(d, kSmartQuotes);
            r.EtcUseVBracket = checked(d, kVerticalBrackets);
            r.EtcbSaveInterval = checked(d, kIdleSave);
            // The interval is stored even when its box is clear, so the number is there again when
            // the user switches the save back on.
            r.EtcSaveInterval = std::clamp(spinValue(d, kIdleSaveSpin), 0, 360);
            r.EtcbTimedSaveInterval = checked(d, kTimedSave);
            r.EtcTimedSaveInterval = std::clamp(spinValue(d, kTimedSaveSpin), 0, 60);
            r.EtcDoBackUp = checked(d, kBackup);
            r.FileCompress = checked(d, kCompress);
            r.bSavePrevImage = checked(d, kPreviewImage);
            r.EmailSaveID = readMailFormat(d);
            return 1;
        default:
            return 0;
    }
}

// ---- Page 1: new-file paper -------------------------------------------------------------

constexpr int kPaperList = 2002, kFirstSizeControl = 2003, kWidthSpin = 2004, kLengthSpin = 2006;
constexpr int kPortrait = 2008, kLandscape = 2009;
constexpr int kFirstMarginSpin = 2031;
constexpr int kCustomName = RES_TEXT(5240), kFirstKindName = RES_TEXT(5241);
// The custom entry follows the eight standard names: items 0 to 7 are paper kinds 1 to 8, and item
// 8 is kind 0.
constexpr int kCustomItem = 8;

// The page's own copy of the paper values, filled when it is first shown.
struct PaperPage {
    // Laid out as SysOptionsRecord::paper: 1 is the orientation, 2 the length, 3 the width and 4
    // to 10 the seven margins. Length stands before width, the other way round from the controls.
    std::array<std::int32_t, 11> paper{};
    // 0 for custom paper, else a standard kind. It follows the list at once, while paper[0] takes
    // it over only at kTabPageApply.
    std::int32_t kind = 0;
};
PaperPage g_paper;

bool standardKind(std::int32_t kind) {
    return kind > 0 && kind < kPaperKinds;
}

// Runs when the page opens and after each change of kind. A standard kind fixes the size, so the
// size controls are disabled and show its values. Custom paper takes its size from paper[2] and
// paper[3], which picking a standard kind does not touch, so the custom size shows again on the
// way back.
void showPaperKind(HWND d) {
    const std::int32_t kind = g_paper.kind;
    const bool own = !standardKind(kind);
    enableRange(d, kFirstSizeControl, kLengthSpin, own);
    const std::int32_t width = own ? g_paper.paper[3] : Paper_Width(kind);
    const std::int32_t length = own ? g_paper.paper[2] : Paper_Length(kind);
    // The ranges go in before the values, so that a value never meets the range left over from the
    // kind shown before.
    lengthSpin(d, kWidthSpin, own ? kPaperMinExtent : 0, own ? kPaperMaxExtent : width);
    lengthSpin(d, kLengthSpin, own ? kPaperMinExtent : 0, own ? kPaperMaxExtent : length);
    setSpin(d, kWidthSpin, width);
    setSpin(d, kLengthSpin, length);
    // The largest margin depends on the paper kind, so the seven margin spins get a new range with
    // each kind, and a stored margin beyond it is shown as the maximum.
    const std::int32_t most = DlgPageLayout_MarginMax(kind);
    for (int i = 0; i < 7; ++i) {
        lengthSpin(d, kFirstMarginSpin + i, 0, most);
        setSpin(d, kFirstMarginSpin + i, std::clamp(g_paper.paper[4 + i], 0, most));
    }
}

LRESULT newFilePage(HWND d, UINT m, WPARAM w, LPARAM) {
    switch (m) {
        case WM_INITDIALOG:
            g_paper.paper = g_sheet->work.paper;
            // An unknown stored kind counts as custom paper, which then shows the stored length
            // and width.
            g_paper.kind = standardKind(g_paper.paper[0]) ? g_paper.paper[0] : 0;
            fillTexts(d, kPaperList, kFirstKindName, kFirstKindName + 7);
            addItem(d, kPaperList, text(kCustomName));
            select(d, kPaperList, g_paper.kind == 0 ? kCustomItem : g_paper.kind - 1);
            check(d, (g_paper.paper[1] & 1) ? kLandscape : kPortrait, true);
            showPaperKind(d);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id == kPaperList && HIWORD(w) == CBN_SELCHANGE) {
                const int item = selection(d, kPaperList);
                // Items count from 0 and kinds from 1, so item 2 gives kind 3. Item 8 and a
                // missing selection both give 0, custom paper.
                g_paper.kind = item >= kCustomItem || item < 0 ? 0 : item + 1;
                showPaperKind(d);
                return 1;
            }
            if (id == kPortrait || id == kLandscape) {
                // Only bit 0 is the orientation, and the other bits are kept: a stored 2 becomes 3
                // for landscape and 2 again for portrait.
                g_paper.paper[1] = id == kLandscape ? (g_paper.paper[1] | 1) : (g_paper.paper[1] & ~1);
                return 1;
            }
            return 0;
        }
        case kTabPageApply: {
            std::array<std::int32_t, 11>& p = g_paper.paper;
            p[0] = g_paper.kind;
            // A standard kind stores its own fixed size and ignores the spins; only custom paper
            // reads them, held to the allowed extents.
            if (standardKind(g_paper.kind)) {
                p[2] = Paper_Length(g_paper.kind);
                p[3] = Paper_Width(g_paper.kind);
            } else {
                p[2] = std::clamp(spinValue(d, kLengthSpin), kPaperMinExtent, kPaperMaxExtent);
                p[3] = std::clamp(spinValue(d, kWidthSpin), kPaperMinExtent, kPaperMaxExtent);
            }
            const std::int32_t most = DlgPageLayout_MarginMax(g_paper.kind);
            for (int i = 0; i < 7; ++i)
                p[4 + static_cast<std::size_t>(i)] =
                    std::clamp(spinValue(d, kFirstMarginSpin + i), 0, most);
            // The orientation, p[1], is current already, since the radio buttons write it at each
            // click.
            g_sheet->work.paper = p;
            return 1;
        }
        default:
            return 0;
    }
}

// ---- Page 3: text codes ------------------------------------------------------------------

constexpr int kLoadAsk = 5002, kLoadAuto = 5003, kLoadSystem = 5004;
constexpr int kLoadCode = 5005, kSaveCode = 5008, kPasteCode = 5011, kCopyCode = 5014;
// Entry i names the code kOptCodeValues[i], so the two arrays must keep the same order: entry 3,
// text 9573, stands for code 6, and entry 6, text 9577, for code 4.
constexpr int kCodeNames[kOptCodeValues.size()] = {RES_TEXT(9570), RES_TEXT(9571), RES_TEXT(9572),
                                                   RES_TEXT(9573), RES_TEXT(9574), RES_TEXT(9575),
                                                   RES_TEXT(9577), RES_TEXT(9576)};

void fillCodes(HWND d, int id, int value) {
    for (int name : kCodeNames) addItem(d, id, text(name));
    select(d, id, DlgSysOptions_CodePosition(value));
}
// The reverse of fillCodes: position 5 gives code 9. A stored code that is not offered is shown as
// entry 0 and so comes back as code 0.
int chosenCode(HWND d, int id) {
    return kOptCodeValues[static_cast<std::size_t>(
        chosen(d, id, static_cast<int>(kOptCodeValues.size())))];
}

LRESULT codeTypePage(HWND d, UINT m, WPARAM w, LPARAM) {
    SysOptionsRecord& r = g_sheet->work;
    switch (m) {
        case WM_INITDIALOG: {
            const int mode = std::clamp(r.LoadAscMode, 0, 2);
            // Mode 0 is kLoadAuto, 1 is kLoadSystem and 2 is kLoadAsk, which is not the order of
            // the control ids. Only mode 2 makes use of the load code list.
            check(d, mode == 0 ? kLoadAuto : mode == 1 ? kLoadSystem : kLoadAsk, true);
            fillCodes(d, kLoadCode, r.LoadAscCodeType);
            enable(d, kLoadCode, mode == 2);
            fillCodes(d, kSaveCode, r.SaveAscCodeType);
            fillCodes(d, kPasteCode, r.PasteAscCodeType);
            fillCodes(d, kCopyCode, r.ToClibAscCodeType);
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id != kLoadAsk && id != kLoadAuto && id != kLoadSystem) return 0;
            enable(d, kLoadCode, id == kLoadAsk);
            return 1;
        }
        case kTabPageApply:
            r.LoadAscMode = checked(d, kLoadAsk) ? 2 : checked(d, kLoadSystem) ? 1 : 0;
            // The load code list is disabled in modes 0 and 1, so the code stored before is kept
            // for the next time mode 2 is chosen.
            if (r.LoadAscMode == 2) r.LoadAscCodeType = chosenCode(d, kLoadCode);
            r.SaveAscCodeType = chosenCode(d, kSaveCode);
            r.PasteAscCodeType = chosenCode(d, kPasteCode);
            r.ToClibAscCodeType = chosenCode(d, kCopyCode);
            return 1;
        default:
            return 0;
    }
}

// ---- Page 4: HTML and markup --------------------------------------------------------------

constexpr int kShapes = 6007, kLinks = 6005, kReadCode = 1046, kDrawings = 6008;
constexpr int kTables = 6002, kBackImages = 6003;
constexpr int kMarkupCode = 6055, kDocInfo = 6051, kCharFont = 6052, kCharAttr = 6053;
constexpr int kLinkTexts = RES_TEXT(9700), kReadCodeTexts = RES_TEXT(9946);
constexpr int kMarkupCodeTexts[5] = {RES_TEXT(9570), RES_TEXT(9571), RES_TEXT(9573),
                                     RES_TEXT(9574), RES_TEXT(9575)};
// The HTML read codes after "the system code" and "detect".
constexpr int kHtmlReadCodes[6] = {1, 2, 5, 6, 8, 9};

LRESULT htmlPage(HWND d, UINT m, WPARAM, LPARAM) {
    SysOptionsRecord& r = g_sheet->work;
    switch (m) {
        case WM_INITDIALOG:
            check(d, kShapes, r.HtmlShapeConv != 0);
            fillTexts(d, kLinks, kLinkTexts, kLinkTexts + 2);
            select(d, kLinks, std::clamp(r.HtmlLinkConv, 0, 2));
            fillTexts(d, kReadCode, kReadCodeTexts, kReadCodeTexts + 7);
            select(d, kReadCode, std::clamp(r.HtmlReadHtmlCodeType, 0, 7));
            check(d, kDrawings, r.HtmlDrawConv != 0);
            check(d, kTables, r.HtmlTableConv != 0);
            check(d, kBackImages, r.HtmlBackgrImgConv != 0);
            for (int name : kMarkupCodeTexts) addItem(d, kMarkupCode, text(name));
            // The markup code is stored as the list position itself, 0 to 4, unlike the codes of
            // the text codes page, which go through kOptCodeValues.
            select(d, kMarkupCode, std::clamp(r.DovizConvCodeType, 0, 4));
            check(d, kDocInfo, r.DovizConvDocInfo == 1);
            check(d, kCharFont, r.DovizConvCharFont == 1);
            check(d, kCharAttr, r.DovizConvCharAttr == 1);
            return 0;
        case kTabPageApply: {
            r.HtmlShapeConv = checked(d, kShapes);
            r.HtmlLinkConv = chosen(d, kLinks, 3);
            const int read = chosen(d, kReadCode, 8);
            // The list position is stored so that this page can show it again; the load mode and
            // code below are derived from it. Entry 0, the system code, is mode 1; entry 1,
            // detection, is mode 0; later entries are mode 2 with a code, so entry 4 gives
            // kHtmlReadCodes[2], which is 5. Entries 0 and 1 leave the stored code as it was.
            r.HtmlReadHtmlCodeType = read;
            r.LoadHtmlMode = read == 0 ? 1 : read == 1 ? 0 : 2;
            if (read >= 2) r.LoadHtmlCodeType = kHtmlReadCodes[read - 2];
            r.HtmlDrawConv = checked(d, kDrawings);
            r.HtmlTableConv = checked(d, kTables);
            r.HtmlBackgrImgConv = checked(d, kBackImages);
            r.DovizConvCodeType = chosen(d, kMarkupCode, 5);
            r.DovizConvDocInfo = checked(d, kDocInfo);
            r.DovizConvCharFont = checked(d, kCharFont);
            r.DovizConvCharAttr = checked(d, kCharAttr);
            return 1;
        }
        default:
            return 0;
    }
}

// ---- Page 5: other ----------------------------------------------------------------------

constexpr int kBubbleHelp = 4002, kWindowPos = 4003, kBigButtons = 4004, kConfirmExit = 4005;
constexpr int kTextAssistant = 4006, kVisualScroll = 4007, kHiColour1 = 4012, kHiColour2 = 4016;
constexpr int kDragFrame = 1040, kFrameAnchorLabel = 1041, kFrameAnchor = 1042;
constexpr int kDrawingAnchor = 1044, kShortMenus = 4034, kKeyMap = 4020;
constexpr int kExtendAll = 4032, kCollapseAll = 4033;
constexpr int kAnchorTexts = RES_TEXT(41480);

LRESULT otherPage(HWND d, UINT m, WPARAM w, LPARAM) {
    SysOptionsRecord& r = g_sheet->work;
    switch (m) {
        case WM_INITDIALOG: {
            check(d, kBubbleHelp, r.BubbleHelp != 0);
            check(d, kWindowPos, r.SaveWindowsPos != 0);
            check(d, kBigButtons, r.ToolBarSize != 0);
            check(d, kConfirmExit, r.ExitWithConfirm != 0);
            check(d, kTextAssistant, r.EnableTextAssistant != 0);
            check(d, kVisualScroll, r.VisualScroll != 0);
            fillColours(d, kHiColour1, r.HiColor1);
            fillColours(d, kHiColour2, r.HiColor2);
            check(d, kDragFrame, r.DragToCreateFrame != 0);
            fillTexts(d, kFrameAnchor, kAnchorTexts, kAnchorTexts + 2);
            // Anchors are stored from 1 and listed from 0: a stored 2 selects item 1, and a 0 is
            // shown as item 0. kTabPageApply adds the 1 again.
            select(d, kFrameAnchor, std::clamp(r.DefaultFrameObjectAnchor - 1, 0, 2));
            enable(d, kFrameAnchorLabel, r.DragToCreateFrame != 0);
            enable(d, kFrameAnchor, r.DragToCreateFrame != 0);
            fillTexts(d, kDrawingAnchor, kAnchorTexts, kAnchorTexts + 2);
            select(d, kDrawingAnchor, std::clamp(r.DefaultDrawingObjectAnchor - 1, 0, 2));
            check(d, kShortMenus, r.MenuMode == 1);
            const int extend = Dlg_ExtendAllStates(2);
            enable(d, kExtendAll, extend != 1);
            enable(d, kCollapseAll, extend != 0);
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id == kDragFrame) {
                enable(d, kFrameAnchorLabel, checked(d, kDragFrame));
                enable(d, kFrameAnchor, checked(d, kDragFrame));
                return 1;
            }
            if (id == kKeyMap) {
                g_systemOptions->runKeyMapDialog();
                return 1;
            }
            // These buttons act at once through Dlg_ExtendAllStates and not through g_sheet->work,
            // so the sheet's Cancel does not take them back. The button just pressed is disabled
            // and its counterpart enabled.
            if (id == kExtendAll || id == kCollapseAll) {
                Dlg_ExtendAllStates(id == kExtendAll ? 0 : 1);
                enable(d, kExtendAll, id != kExtendAll);
                enable(d, kCollapseAll, id != kCollapseAll);
                return 1;
            }
            return 0;
        }
        case kTabPageApply:
            r.BubbleHelp = checked(d, kBubbleHelp);
            r.SaveWindowsPos = checked(d, kWindowPos);
            r.ToolBarSize = checked(d, kBigButtons);
            r.ExitWithConfirm = checked(d, kConfirmExit);
            r.EnableTextAssistant = checked(d, kTextAssistant);
            r.VisualScroll = checked(d, kVisualScroll);
            r.HiColor1 = chosen(d, kHiColour1, 8);
            r.HiColor2 = chosen(d, kHiColour2, 8);
            r.DragToCreateFrame = checked(d, kDragFrame);
            r.DefaultFrameObjectAnchor = chosen(d, kFrameAnchor, 3) + 1;
            r.DefaultDrawingObjectAnchor = chosen(d, kDrawingAnchor, 3) + 1;
            r.MenuMode = checked(d, kShortMenus) ? 1 : 0;
            return 1;
        default:
            return 0;
    }
}

// ---- The sheet --------------------------------------------------------------------------

constexpr DLGPROC kPageProcs[kPages] = {&generalPage, &newFilePage, &DlgSysOptions_UserInfoPage,
                                        &codeTypePage, &htmlPage,   &otherPage};

LRESULT sheetProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        // Static because the rows hold bare pointers to these strings, which thereby stay valid
        // after WM_INITDIALOG has returned.
        static std::string titles[kPages];
        TabPageRow rows[kPages];
        const bool all = !g_sheet->onlyUserInfo;
        for (int i = 0; i < kPages; ++i) {
            titles[i] = text(kFirstTitle + i);
            // The last field is 1 for a page that is offered: all six normally, and only the
            // user-information page when onlyUserInfo is set.
            rows[i] = {titles[i].c_str(), kPageProcs[i],    0, kPageTemplates[i], -1,
                       all || i == kOptUserInfo ? 1 : 0};
        }
        // The remembered page may not be offered when user information is shown alone, so
        // g_startPage counts for the full sheet only.
        const int start = all ? std::clamp(g_startPage, 0, kPages - 1) : int{kOptUserInfo};
        // The English edition's sheet is larger: its texts run longer. Both
        // are wide enough for all six tabs in a row.
        const bool wide = Res_GetLanguage() == ResLanguage::English;
        // Without its tabs the sheet is of no use, so it ends at once with 0, which
        // DlgSysOptions_Run treats like Cancel.
        if (!L20_TabDlgCreate(d, L20_CurrentResModule(), 0, start, 2, 2, wide ? 264 : 212,
                              wide ? 170 : 150, rows, kPages))
            L20_EndDialog(d, 0);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        // The pages shown have written the copy back (2376) by now.
        if (!g_sheet->onlyUserInfo) g_startPage = std::max(L20_TabDlgGetPage(d), 0);
        // Ending with 1 is what makes DlgSysOptions_Run keep the edited copy; any other result
        // drops it.
        L20_EndDialog(d, 1);
        return 1;
    }
    // Help follows the page in front; the clamp keeps a negative page number from reaching outside
    // kHelpTopics.
    return Dlg_EndOrHelp(d, id, kHelpTopics[std::clamp(L20_TabDlgGetPage(d), 0, kPages - 1)], 0);
}

}  // namespace

int DlgSysOptions_CodePosition(int code) {
    for (std::size_t i = 0; i < kOptCodeValues.size(); ++i)
        if (kOptCodeValues[i] == code) return static_cast<int>(i);
    return 0;
}

// Both copies start equal, the sheet runs modally on work, and g_sheet is cleared as soon as it
// ends. Any result but 1, a sheet that could not be shown included, answers 0 without calling
// apply(). With onlyUserInfo nothing goes to apply() either, since the pages here that edit the
// record are not offered.
int DlgSysOptions_Run(int onlyUserInfo) {
    SheetState state;
    state.onlyUserInfo = onlyUserInfo != 0;
    state.before = g_systemOptions->settings();
    state.work = state.before;
    g_sheet = &state;
    const int result = Dlg_RunModal(kSheetTemplate, nullptr, &sheetProc, nullptr);
    g_sheet = nullptr;
    if (result != 1) return 0;
    // Saved now rather than at the end of the run, so that a crash keeps them.
    if (!state.onlyUserInfo) g_systemOptions->apply(state.before, state.work);
    return 1;
}
