/*
 * Runs the find and replace dialogs and the go-to dialog, and links them to the program's
 * commands. Find and replace share one window procedure and one working copy: controls edit the
 * copy, handOver passes it to the engine through a command, and the search commands then run
 * without parameters of their own. Opening one of the two closes the other first, which saves its
 * history and hands over its texts. Go-to instead works on the caller's record, filling its
 * controls from it and writing the choice back only on confirmation. Dlg_InstallFindDialogs must
 * run before commands can reach these dialogs through the link object.
 */
#include "dialogs/find_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/find_dialogs_link.h"
#include "dialogs/char_attr_dialog.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/dialog_history.h"
#include "layout/edit/block.h"
#include "model/action_phase.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/styles.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"

namespace {

constexpr int kFindTemplate = RES_DIALOG(548);
constexpr int kReplaceTemplate = RES_DIALOG(586);
constexpr int kGotoTemplate = RES_DIALOG(587);

// Find and replace dialog controls.
constexpr int kFindCombo = 100;
constexpr int kReplaceCombo = 102;
constexpr int kFindButton = 111;
constexpr int kReplaceButton = 112;
constexpr int kReplaceAllButton = 113;
constexpr int kToReplaceButton = 10016;
constexpr int kFindFormatButton = 10001;
constexpr int kReplaceFormatButton = 10003;
constexpr int kDirectionList = 11001;
constexpr int kBlockChanged = 236;  // a command the dialog sends itself
// One less than the 79 units of a search field, so a full entry still leaves room for the end
// mark.
constexpr int kTextLimit = 78;
constexpr int kHistoryCount = 8;

// Pairs a check box with its flag bit. initDialog and handOver both walk the same table, so a new
// option needs just one row here.
struct OptionBox {
    int id;
    std::uint32_t bit;
};
constexpr OptionBox kOptionBoxes[] = {
    {10005, kFindWholeWord}, {10004, kFindMatchCase},   {10006, kFindWildcard},
    {10008, kFindHeaders},   {10007, kFindFixParticle},
};

// The row number doubles as the direction value, both when selecting and when reading the list.
// The order must therefore match the direction constants, with the whole-text entry last so that
// it can be left off.
constexpr int kDirectionTexts[] = {RES_TEXT(9447), RES_TEXT(9446), RES_TEXT(9448)};

constexpr int kActFindWithParams = 101;
constexpr int kActFind = 104;
constexpr int kActReplace = 105;
constexpr int kActReplaceAll = 106;
constexpr int kActReplaceDialog = 103;
// The phases for a command run as if freshly chosen. handOver uses the perform phase alone,
// because it already supplies the parameters.
constexpr int kRunAll = kPhaseDefaults | kPhaseDialog | kPhasePerform | kPhaseAllocate;

// The dialogs' statics: one working copy serves whichever is open.
struct FindDialogState {
    // Outlives the windows: an opening without a state carries on from what the last dialog left
    // here.
    FindState work;
    HWND find = nullptr;
    HWND replace = nullptr;
    // Set when the find dialog turns into the replace dialog, so that the latter starts in its
    // replacement field.
    bool replaceFromFind = false;
    // True from the end of the setup until closing begins; a focus loss outside that span must not
    // refill the direction list.
    bool alive = false;
    // The block state the direction list was last filled for, kept to avoid refilling it when
    // nothing changed.
    bool lastBlock = false;
};
FindDialogState g_dlg;

// Depends on g_dlg.replace being set, which is why that handle is stored early in WM_INITDIALOG
// and cleared late in closeDialog.
bool isReplace(HWND d) {
    return d && d == g_dlg.replace;
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The field holds 79 units with its end.
HString comboText(HWND d, int id) {
    return dlg::comboHText(d, id, kFindTextUnits - 1);
}

// The texts and the option boxes into the working copy, then to the engine.
void handOver(HWND d) {
    Find_SetField(g_dlg.work.pattern, comboText(d, kFindCombo));
    if (isReplace(d)) Find_SetField(g_dlg.work.replacement, comboText(d, kReplaceCombo));
    for (const OptionBox& box : kOptionBoxes) {
        // An option whose box is absent from the template keeps the bit it had instead of being
        // read as unchecked.
        if (!GetDlgItem(d, box.id)) continue;
        if (IsDlgButtonChecked(d, box.id))
            g_dlg.work.flags |= box.bit;
        else
            g_dlg.work.flags &= ~box.bit;
    }
    // The engine sees edits, formats and direction only through this call; until then they exist
    // in the working copy alone.
    Cmd_Execute(kActFindWithParams, kPhasePerform, &g_dlg.work, 0);
}

// Puts the field's text into the drop-down list, which closeDialog later saves. Empty text is not
// recorded, and row 0 is selected afterwards.
void addToHistory(HWND d, int id) {
    const HString text = comboText(d, id);
    if (text.empty()) return;
    dlg::pushHistory(d, id, text, kHistoryCount);
    SendDlgItemMessage(d, id, kListSetSel, 0, 0);
}

// ---- The format buttons -------------------------------------------------------------------

CharShapeDlgData& formatOf(int button) {
    return button == kFindFormatButton ? g_dlg.work.findShape : g_dlg.work.replaceShape;
}

// A button whose format gives anything shows pressed.
void showFormat(HWND d, int button) {
    if (!GetDlgItem(d, button)) return;
    ButtonImageRequest look;
    look.flags = kImageToggle;
    SendDlgItemMessage(d, button, kBtnSetImage, 0, reinterpret_cast<LPARAM>(&look));
    const bool given = !CharShape_ChangeIsEmpty(formatOf(button));
    SendDlgItemMessage(d, button, kBtnSetCheck, given ? 1 : 0, 0);
}

// Pressed while its format is set, a format button takes the format away;
// otherwise it asks for the format in the character dialog.
void pressFormat(HWND d, int button) {
    CharShapeDlgData& format = formatOf(button);
    if (!CharShape_ChangeIsEmpty(format)) {
        // Clearing the given marks is enough to make the format empty; the attribute values
        // themselves stay behind unused.
        std::fill(std::begin(format.given), std::end(format.given), std::uint8_t{0});
    } else {
        const int mode = button == kFindFormatButton ? kCharAttrForFind : kCharAttrForReplace;
        // The dialog edits a copy, so a cancelled one cannot leave a half-made format in the
        // working copy.
        CharShapeDlgData asked = format;
        // Only a confirmed dialog gives the format; anything else leaves none.
        if (DlgCharAttr_Run(&asked, mode) == 1) format = asked;
    }
    showFormat(d, button);
}

void fillDirections(HWND d, bool withWholeText) {
    HWND list = GetDlgItem(d, kDirectionList);
    SendMessage(list, kListReset, 0, 0);
    const int count = withWholeText ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        std::string text = resText(kDirectionTexts[i]).substr(0, 60);
        SendMessage(list, kListAddText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // With a block marked the list has two rows, so a remembered whole-text direction would select
    // a row that is not there. It falls back to forward and stays so after the block is gone.
    if (!withWholeText && g_dlg.work.direction == kFindWholeText)
        g_dlg.work.direction = kFindForward;
    SendMessage(list, kListSetSel, static_cast<WPARAM>(g_dlg.work.direction), 0);
}

// The whole-text direction is offered only while no block is marked.
void updateDirections(HWND d, bool force) {
    const bool block = g_curDoc && Block_HasTextBlock();
    if (!force && block == g_dlg.lastBlock) return;
    g_dlg.lastBlock = block;
    fillDirections(d, !block);
}

// Brings the controls in line with the working copy. The order counts: history goes in first, then
// the current texts over it, then formats, focus and directions.
void initDialog(HWND d, const FindState* state) {
    if (state) g_dlg.work = *state;
    Find_SetField(g_dlg.work.pattern, g_dlg.work.pattern, kFindTextUnits);
    Find_SetField(g_dlg.work.replacement, g_dlg.work.replacement, kFindTextUnits);
    SendDlgItemMessage(d, kFindCombo, kComboLimitText, kTextLimit, 0);
    if (isReplace(d)) SendDlgItemMessage(d, kReplaceCombo, kComboLimitText, kTextLimit, 0);
    g_dlg.work.flags |= kFindFixParticle;  // checked at every opening
    // Enter replaces in the replace dialog and finds in the find dialog.
    SendMessage(d, DM_SETDEFID, static_cast<WPARAM>(isReplace(d) ? kReplaceButton : kFindButton),
                0);
    // Runs after the particle flag is forced on, so that box is ticked whatever the passed state
    // held.
    for (const OptionBox& box : kOptionBoxes)
        CheckDlgButton(d, box.id, (g_dlg.work.flags & box.bit) ? 1 : 0);
    // Row 0 is selected so that, with no current pattern, the first history entry stands in the
    // field. handOver reads the field, so that entry is then what gets searched.
    if (Util_ComboLoadHistory(GetDlgItem(d, kFindCombo), kDlgConfigFile, "FindString", "Find",
                              kHistoryCount) > 0)
        SendDlgItemMessage(d, kFindCombo, kListSetSel, 0, 0);
    if (isReplace(d) && Util_ComboLoadHistory(GetDlgItem(d, kReplaceCombo), kDlgConfigFile,
                                              "ReplaceString", "Replace", kHistoryCount) > 0)
        SendDlgItemMessage(d, kReplaceCombo, kListSetSel, 0, 0);
    // The current search shows over the history.
    if (g_dlg.work.pattern[0])
        dlg::setComboHText(d, kFindCombo, g_dlg.work.pattern);
    if (isReplace(d) && g_dlg.work.replacement[0])
        dlg::setComboHText(d, kReplaceCombo, g_dlg.work.replacement);
    showFormat(d, kFindFormatButton);
    if (isReplace(d)) showFormat(d, kReplaceFormatButton);
    const bool toReplacement = isReplace(d) && g_dlg.replaceFromFind;
    SetFocus(GetDlgItem(d, toReplacement ? kReplaceCombo : kFindCombo));
    g_dlg.alive = true;
    // The stored value is a mere starting point; the forced call below fills the list and records
    // the real block state.
    g_dlg.lastBlock = false;
    updateDirections(d, true);
}

// Saves and hands over while the controls still exist and while isReplace still recognises the
// window. Clearing g_dlg.replace before those steps would lose the replacement text and its
// history.
void closeDialog(HWND d) {
    Util_ComboSaveHistory(GetDlgItem(d, kFindCombo), kDlgConfigFile, "FindString", "Find",
                          kHistoryCount);
    if (isReplace(d))
        Util_ComboSaveHistory(GetDlgItem(d, kReplaceCombo), kDlgConfigFile, "ReplaceString",
                              "Replace", kHistoryCount);
    handOver(d);
    if (d == g_dlg.find) g_dlg.find = nullptr;
    if (d == g_dlg.replace) g_dlg.replace = nullptr;
    // Cleared before the window is destroyed, so a focus message arriving on the way out does not
    // touch the direction list.
    g_dlg.alive = false;
    g_dlg.replaceFromFind = false;
    L20_ModelessRemove(d);
    DestroyWindow(d);
}

// Common path of the three action buttons: record the history, hand the working copy over, then
// run the command. The command gets no parameters, so without the handover it would work on the
// previous search.
void runCommand(HWND d, int action) {
    addToHistory(d, kFindCombo);
    // Plain find belongs to both dialogs, while the two replace actions also have a replacement
    // text to remember.
    if (action != kActFind) addToHistory(d, kReplaceCombo);
    handOver(d);
    Cmd_Execute(action, kRunAll, nullptr, 0);
}

// False when there is no current document or edit state.
bool documentReadOnly() {
    return g_curDoc && g_edit && (g_edit->flags & kEditReadOnly);
}

LRESULT findReplaceProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            // The handle has to be known before initDialog, whose isReplace checks decide on the
            // replacement field, default button and focus. The creating call stores it only after
            // it returns, which is too late for that.
            if (GetDlgItem(d, kReplaceButton)) g_dlg.replace = d;
            initDialog(d, reinterpret_cast<const FindState*>(l));
            return 0;
        // Leaving the dialog hands over its settings, so a search started from elsewhere uses what
        // is shown. It is also a chance to notice that a block was marked or unmarked.
        case WM_KILLFOCUS:
            handOver(d);
            if (g_dlg.alive) updateDirections(d, false);
            return 0;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    const int code = HIWORD(w);
    switch (id) {
        case kFindButton:
            runCommand(d, kActFind);
            return 1;
        case kReplaceButton:
            runCommand(d, kActReplace);
            return 1;
        case kReplaceAllButton:
            runCommand(d, kActReplaceAll);
            return 1;
        case kToReplaceButton:
            // A read-only document keeps the find dialog open and swallows the button.
            if (documentReadOnly()) return 1;
            addToHistory(d, kFindCombo);
            Find_SetField(g_dlg.work.pattern, comboText(d, kFindCombo));
            handOver(d);
            closeDialog(d);
            // Must follow closeDialog, which resets this flag. Since the find window is already
            // gone when the replace dialog opens, no second closing clears it again.
            g_dlg.replaceFromFind = true;
            Cmd_Post(kActReplaceDialog, kRunAll, nullptr, 0);
            return 1;
        case kFindCombo:
        case kReplaceCombo:
            // Typing or picking updates just the working copy; the engine learns of it at the next
            // handover.
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
                HChar(&field)[kFindTextUnits] =
                    id == kFindCombo ? g_dlg.work.pattern : g_dlg.work.replacement;
                Find_SetField(field, comboText(d, id));
            }
            return 1;
        case kFindFormatButton:
            pressFormat(d, id);
            return 1;
        case kReplaceFormatButton:
            // The find dialog has no replacement format, so the id is ignored there.
            if (isReplace(d)) pressFormat(d, id);
            return 1;
        case kDirectionList:
            if (code == CBN_SELCHANGE) {
                const auto sel = SendDlgItemMessage(d, kDirectionList, kListGetSel, 0, 0);
                // A negative answer means no row is selected, and the previous direction is kept.
                if (sel >= 0) g_dlg.work.direction = static_cast<std::int32_t>(sel);
            }
            return 1;
        case kBlockChanged:
            updateDirections(d, false);
            return 1;
        case IDCANCEL:
            closeDialog(d);
            return 1;
        case IDHELP:
            Dlg_ShowHelp(d, isReplace(d) ? "REPLACE_STR_HELP" : "FIND_STR_HELP");
            return 1;
        default:
            return 0;
    }
}

// At most one of the two dialogs is open, since they share the working copy. If the wanted one is
// already open it merely gets the focus, and the state passed in is ignored. Returns null when the
// window cannot be created.
HWND open(int templateId, FindState* state) {
    // A reference, so that the assignment after creation stores the handle in the shared state.
    HWND& mine = templateId == kFindTemplate ? g_dlg.find : g_dlg.replace;
    HWND other = templateId == kFindTemplate ? g_dlg.replace : g_dlg.find;
    if (other) closeDialog(other);
    if (mine) {
        SetFocus(GetDlgItem(mine, kFindCombo));
        return mine;
    }
    HWND d = L20_CreateDialogParam(L20_CurrentResModule(), templateId, GetActiveWindow(),
                                   &findReplaceProc, reinterpret_cast<LPARAM>(state));
    if (!d) return nullptr;
    mine = d;
    L20_ModelessAdd(1, d);
    return d;
}

// ---- Go to --------------------------------------------------------------------------------

constexpr int kPageRadio = 1002;
constexpr int kLineRadio = 1003;
constexpr int kStyleRadio = 1004;
constexpr int kControlRadio = 1005;
constexpr int kMarkRadio = 1006;
constexpr int kPageCombo = 1011;
constexpr int kLineCombo = 1012;
constexpr int kStyleList = 1013;
constexpr int kControlList = 1014;
constexpr int kMarkList = 1015;
constexpr int kFromTopBox = 10001;
constexpr int kResAnyControl = RES_TEXT(5889);
constexpr int kResBlockMark = RES_TEXT(5947);
constexpr int kGotoTextMax = 260;

// State of the go-to dialog. The record belongs to the caller and must live until the dialog ends.
struct GotoState {
    GotoRecord* record = nullptr;
    int radio = kPageRadio;
    // Has no entry for the closing "any control" row, which is how commitGoto tells that row from
    // a real kind.
    std::vector<std::uint16_t> keys;  // the control kinds' keys, by list row
};
GotoState g_goto;

// Both control kinds share one radio; the selected row separates them again on confirmation.
// Unlisted kinds open on the page input.
int radioOfKind(std::int32_t kind) {
    switch (kind) {
        case kGotoLine:
            return kLineRadio;
        case kGotoControl:
        case kGotoAnyControl:
            return kControlRadio;
        case kGotoStyle:
            return kStyleRadio;
        case kGotoBookmark:
            return kMarkRadio;
        default:
            return kPageRadio;
    }
}

// Makes one radio the current choice and shows its input alone. The radio must lie within the
// radio range, because it indexes the input table.
void showInput(HWND d, int radio) {
    g_goto.radio = radio;
    for (int r = kPageRadio; r <= kMarkRadio; ++r) CheckDlgButton(d, r, r == radio ? 1 : 0);
    const int inputs[] = {kPageCombo, kLineCombo, kStyleList, kControlList, kMarkList};
    const int shown = inputs[radio - kPageRadio];
    for (int input : inputs) ShowWindow(GetDlgItem(d, input), input == shown ? SW_SHOW : SW_HIDE);
    // The box needs both an expanded dialog and a style or control search. gotoProc applies the
    // same rule when the expansion changes, so keep the two in step.
    const bool box = Dlg_IsExpanded(d) && (radio == kStyleRadio || radio == kControlRadio);
    ShowWindow(GetDlgItem(d, kFromTopBox), box ? SW_SHOW : SW_HIDE);
}

// Offers the two ends of the range as list entries and puts the current number in the field. A
// range of 1 to 12 at 5 lists 1 and 12 and shows 5; a range of a single number lists it once.
void addNumbers(HWND d, int combo, std::int32_t first, std::int32_t last, std::int32_t current) {
    for (std::int32_t n : {first, last}) {
        const std::string text = std::to_string(n);
        SendDlgItemMessage(d, combo, kListAddText, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (first == last) break;
    }
    SetDlgItemText(d, combo, std::to_string(current).c_str());
}

// Fills all five inputs, not just the visible one, so that switching radios needs no further
// loading. The radio and focus come last, once the lists hold their rows.
void fillGoto(HWND d) {
    GotoRecord& r = *g_goto.record;
    const std::int32_t marks = Mark_DialogOp(MarkOp::kCount, 0, nullptr, nullptr);
    const int stops[1] = {170};
    SendDlgItemMessage(d, kMarkList, kListSetTabStops, 1, reinterpret_cast<LPARAM>(stops));
    for (std::int32_t i = 0; i < marks; ++i) {
        MarkName name;
        int block = 0;
        if (!Mark_DialogOp(MarkOp::kName, i, &name, &block)) continue;
        std::string text = Code_HStrToUtf8(name.text());
        // The tab moves the label into the second column set by the tab stop; commitGoto cuts the
        // text at this tab to get the name back.
        if (block == 1) text += "\t" + resText(kResBlockMark);
        SendDlgItemMessage(d, kMarkList, kListAddText, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (name == MarkName(r.bookmarkName)) SendDlgItemMessage(d, kMarkList, kListSetSel, i, 0);
    }
    for (std::int32_t s = 0; s < Style_Count(); ++s) {
        const char* styleName = Style_Name(s);
        // Nameless styles are left out, so list rows can differ from style numbers. The selection
        // below therefore uses the row the list returned.
        if (!styleName || !*styleName) continue;
        const std::string name = styleName;
        const auto row = SendDlgItemMessage(d, kStyleList, kListAddText, 0,
                                            reinterpret_cast<LPARAM>(name.c_str()));
        if (name == r.styleName) SendDlgItemMessage(d, kStyleList, kListSetSel, row, 0);
    }
    g_goto.keys.clear();
    for (int row = 0;; ++row) {
        std::uint16_t key = 0;
        const char* name = Ctrl_KindName(row, &key);
        if (!name) break;
        // A kind name that begins with the control character 8 is not shown as it is; a single
        // character takes its place.
        const std::string shown = name[0] == 8 ? Code_HStrToUtf8(HString{0x3149}) : name;
        SendDlgItemMessage(d, kControlList, kListAddText, 0,
                           reinterpret_cast<LPARAM>(shown.c_str()));
        // Pushed for each kind added, so the index in keys equals the list row.
        g_goto.keys.push_back(key);
        // A zero key stands for no control chosen before, and then nothing is selected here.
        if (r.ctrlKey != 0 && key == r.ctrlKey)
            SendDlgItemMessage(d, kControlList, kListSetSel, static_cast<WPARAM>(row), 0);
    }
    const std::string any = resText(kResAnyControl);
    const auto anyRow =
        SendDlgItemMessage(d, kControlList, kListAddText, 0, reinterpret_cast<LPARAM>(any.c_str()));
    if (r.kind == kGotoAnyControl) SendDlgItemMessage(d, kControlList, kListSetSel, anyRow, 0);
    addNumbers(d, kPageCombo, r.firstPage, r.lastPage, r.page);
    addNumbers(d, kLineCombo, r.firstLine, r.lastLine, r.line);
    CheckDlgButton(d, kFromTopBox, (r.flags & kFindHeaders) ? 1 : 0);
    showInput(d, radioOfKind(r.kind));
    SetFocus(GetDlgItem(d, kPageCombo + (g_goto.radio - kPageRadio)));
}

// Reads leading spaces, an optional minus and digits, stops at the first other character, and
// clamps to the range. With 1 to 40, "12abc" gives 12, "999" gives 40, and "-5" or an empty field
// gives 1.
std::int32_t typedNumber(HWND d, int id, std::int32_t first, std::int32_t last) {
    const std::string text = Dlg_ItemText(d, id).substr(0, kGotoTextMax);
    long value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000; ++i)
        value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    // The upper bound is raised to first when last lies below it, because std::clamp needs ordered
    // bounds; the result is then first.
    return static_cast<std::int32_t>(std::clamp<long>(value, first, std::max(first, last)));
}

// Returns an empty string when no row is selected. The list is told the buffer size, and the last
// byte is set to zero so the result ends in any case.
std::string selectedText(HWND d, int list) {
    const auto row = SendDlgItemMessage(d, list, kListGetSel, 0, 0);
    if (row < 0) return {};
    char buffer[256] = {};
    CtlTextOut out{buffer, sizeof buffer};
    SendDlgItemMessage(d, list, kListGetText, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&out));
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// Writes the chosen radio's input into the caller's record and ends the dialog with 1. Fields of
// the other kinds keep their values.
void commitGoto(HWND d) {
    GotoRecord& r = *g_goto.record;
    switch (g_goto.radio) {
        case kPageRadio:
            r.kind = kGotoPage;
            r.page = typedNumber(d, kPageCombo, r.firstPage, r.lastPage);
            break;
        case kLineRadio:
            r.kind = kGotoLine;
            r.line = typedNumber(d, kLineCombo, r.firstLine, r.lastLine);
            break;
        case kStyleRadio: {
            r.kind = kGotoStyle;
            // Cut to leave a final zero; the whole field is cleared first so that no tail of a
            // longer former name remains.
            const std::string name = selectedText(d, kStyleList).substr(0, sizeof r.styleName - 1);
            std::fill(std::begin(r.styleName), std::end(r.styleName), '\0');
            std::copy(name.begin(), name.end(), r.styleName);
            break;
        }
        case kControlRadio: {
            const auto row = SendDlgItemMessage(d, kControlList, kListGetSel, 0, 0);
            // Rows with a key are control kinds, and the row after them is "any control". With 20
            // keys, rows 0 to 19 give a kind and row 20 gives any. Without a selection the
            // record's kind stays as it was.
            if (row >= 0 && row < static_cast<LRESULT>(g_goto.keys.size())) {
                r.kind = kGotoControl;
                r.ctrlKey = g_goto.keys[static_cast<std::size_t>(row)];
            } else if (row >= 0) {
                r.kind = kGotoAnyControl;
            }
            break;
        }
        case kMarkRadio: {
            const auto row = SendDlgItemMessage(d, kMarkList, kListGetSel, 0, 0);
            if (row < 0) break;  // nothing chosen: the kind stays
            std::string text = selectedText(d, kMarkList);
            // Drops the block label that fillGoto appended. When there is no tab, find gives npos
            // and the whole text is kept.
            text = text.substr(0, text.find('\t'));
            const MarkName name(Code_Utf8ToHStr(text));
            r.kind = kGotoBookmark;
            std::copy(std::begin(name.units), std::end(name.units), r.bookmarkName);
            r.bookmarkName[kGotoMarkUnits - 1] = 0;
            r.bookmarkIndex = static_cast<std::int32_t>(row);
            break;
        }
        default:
            break;
    }
    // Replaces the flags as a whole: bits other than the header flag do not survive a confirmed
    // dialog.
    r.flags = IsDlgButtonChecked(d, kFromTopBox) ? static_cast<std::int32_t>(kFindHeaders) : 0;
    L20_EndDialog(d, 1);
}

LRESULT gotoProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_goto.record = reinterpret_cast<GotoRecord*>(l);
        fillGoto(d);
        return 0;
    }
    // Sent when the dialog is expanded or folded. Expanding shows the box if the current radio
    // uses it; folding moves the focus to the current radio unless that is the page radio.
    if (m == kDlgExtendChanged) {
        if (w)
            ShowWindow(
                GetDlgItem(d, kFromTopBox),
                g_goto.radio == kStyleRadio || g_goto.radio == kControlRadio ? SW_SHOW : SW_HIDE);
        else if (g_goto.radio != kPageRadio)
            SetFocus(GetDlgItem(d, g_goto.radio));
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const int code = HIWORD(w);
    if (id >= kPageRadio && id <= kMarkRadio) {
        showInput(d, id);
        return 1;
    }
    if (id >= kPageCombo && id <= kMarkList) {
        // A double click in an input confirms just as OK does; other notifications from the inputs
        // are swallowed.
        if (code == LBN_DBLCLK) commitGoto(d);
        return 1;
    }
    if (id == IDOK) {
        commitGoto(d);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "GOTO_LINE_HELP", 2);
}

// Lets the command code open these dialogs through an interface without depending on them
// directly. It holds no state of its own and forwards to the functions below.
class FindDialogsForCommands final : public FindDialogs {
  public:
    void openFind(FindState* state) override { DlgFindReplace_OpenFind(state); }
    void openReplace(FindState* state) override { DlgFindReplace_OpenReplace(state); }
    void showReplaceAgain() override {
        // Only shows a replace dialog that is already open; it never creates one.
        if (g_dlg.replace) ShowWindow(g_dlg.replace, SW_SHOW);
    }
    int goTo(GotoRecord* record) override { return DlgGoto_Run(record); }
};
FindDialogsForCommands g_findDialogsForCommands;

}  // namespace

HWND DlgFindReplace_OpenFind(FindState* state) {
    return open(kFindTemplate, state);
}

HWND DlgFindReplace_OpenReplace(FindState* state) {
    return open(kReplaceTemplate, state);
}

HWND DlgFindReplace_FindWindow() {
    return g_dlg.find;
}

HWND DlgFindReplace_ReplaceWindow() {
    return g_dlg.replace;
}

// Each closing also saves the history and hands the settings over, so nothing typed is lost.
void DlgFindReplace_CloseAll() {
    if (g_dlg.find) closeDialog(g_dlg.find);
    if (g_dlg.replace) closeDialog(g_dlg.replace);
}

// Returns 1 when confirmed and 2 in every other case, including a null record, for which no dialog
// opens. The record reaches gotoProc as the parameter of its setup message.
int DlgGoto_Run(GotoRecord* record) {
    if (!record) return 2;
    const int answer = Dlg_RunExpandable(kGotoTemplate, "Goto", 0, nullptr, &gotoProc, record);
    return answer == 1 ? 1 : 2;
}

void Dlg_InstallFindDialogs() {
    // Passes the address of an object with static lifetime, so the pointer stays valid while the
    // program runs.
    g_findDialogs.install(&g_findDialogsForCommands);
}
