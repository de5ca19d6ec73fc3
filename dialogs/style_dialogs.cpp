/*
 * Runs the style list dialog and the three smaller dialogs it opens to name, define and replace
 * styles. Styles are read and changed through run(): the defaults phase of an action fills a
 * record, and the perform phase carries the change out. The window procedures share file-level
 * records, into which the Dlg...Run functions put their input before a dialog opens; for naming
 * and defining, OK copies the record back to the caller. After a command, the list or the values
 * are fetched again from the document. Applying the chosen style waits until the list dialog has
 * closed.
 */
#include "dialogs/style_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/dispatcher.h"
#include "commands/format_dialogs_link.h"
#include "commands/shortcut_keys.h"
#include "dialogs/border_dialog.h"
#include "dialogs/char_attr_dialog.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/para_attr_dialog.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/font_table.h"
#include "platform/fonts/font_substitution.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/spin_units.h"

namespace {

// Sets a record back to its defaults through a named value: GCC 12 fails
// on assigning a large temporary when optimising.
template <typename T>
void resetRecord(T& record) {
    const T fresh{};
    record = fresh;
}

using namespace dlg;

constexpr int kStyleTemplate = RES_DIALOG(521);
constexpr int kNameTemplate = RES_DIALOG(525);
constexpr int kDefTemplate = RES_DIALOG(522);
constexpr int kReplaceTemplate = RES_DIALOG(523);
constexpr const char* kExtendKey = "Style";
constexpr const char* kStyleHelp = "STYLE_APP_HELP";
constexpr const char* kNameHelp = "STY_NAME_HELP";
constexpr const char* kDefHelp = "STYLE_DEF_HELP";

constexpr int kActApply = 133;
constexpr int kActAdd = 134;
constexpr int kActDelete = 135;
constexpr int kActModify = 136;
constexpr int kActRenumber = 137;
constexpr int kActLoad = 138;
constexpr int kActSave = 139;
constexpr int kActList = 140;
constexpr int kApplyToBlock = 1;

// Style dialog 521.
constexpr int kStyleList = 111;
constexpr int kSampleFrame = 113;
constexpr int kFirstValue = 114;  // 114..124: the values shown
// showSelection indexes this many entries in what DlgStyle_Values returns, so a value added or
// removed there must change this number and the template's controls with it.
constexpr int kValues = 11;
constexpr int kAddButton = 10011;
constexpr int kAddButton2 = 10014;
constexpr int kDefineButton = 10012;
constexpr int kDeleteButton = 10013;
constexpr int kRedefineButton = 10015;
constexpr int kUpButton = 10020;
constexpr int kDownButton = 10021;
constexpr int kSaveButton = 10025;
constexpr int kLoadButton = 10026;
constexpr int kMenuAdd = 20001;
constexpr int kMenuDefine = 20002;
constexpr int kMenuDelete = 20003;
constexpr DlgListMenuItem kStyleMenu[] = {
    {kMenuAdd, kAddButton, false}, {kMenuDefine, kDefineButton, true},
    {kMenuDelete, kDeleteButton, true}};

// Name and definition dialogs 525 and 522, replacement dialog 523.
constexpr int kNameEdit = 202;
constexpr int kBorderButton = 203;
constexpr int kParaButton = 204;
constexpr int kCharButton = 205;
constexpr int kReplacementList = 101;
// This limit is looser than what a name keeps. The finer cut, by bytes in the file's code, is made
// by keepNameFitting on each change of the text.
constexpr int kNameEditLimit = 21;

// Texts.
constexpr int kBoxTitle = RES_TEXT(5740);
constexpr int kTableFull = RES_TEXT(5741);
constexpr int kFirstCannotGo = RES_TEXT(5742);
constexpr int kInUseAsk = RES_TEXT(5743);
constexpr int kCaptionAsk = RES_TEXT(5744);
constexpr int kNameExists = RES_TEXT(5745);
constexpr int kRedefineAsk = RES_TEXT(5746);
constexpr int kCaptionStyle = RES_TEXT(5978);
constexpr int kFirstStyle = RES_TEXT(5991);
constexpr int kAlignTexts = RES_TEXT(5300);
constexpr int kOkText = RES_TEXT(5943);
constexpr int kYesText = RES_TEXT(5945);
constexpr int kNoText = RES_TEXT(5946);
constexpr int kRedefineText = RES_TEXT(5965);

constexpr DlgTooltip kTooltips[] = {
    {kAddButton, RES_TEXT(9657)},    {kDefineButton, RES_TEXT(9658)},
    {kDeleteButton, RES_TEXT(9659)}, {kRedefineButton, RES_TEXT(9660)},
    {kUpButton, RES_TEXT(9661)},     {kDownButton, RES_TEXT(9662)},
    {kSaveButton, RES_TEXT(9664)},   {kLoadButton, RES_TEXT(9663)},
};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Runs an action and answers its own result (0 when it was refused).
int run(int action, int flags, void* param, int extra = 0) {
    return Cmd_Execute(action, flags, param, extra) == 1 ? Cmd_GetLastResult() : 0;
}

// Taking the array by reference keeps its size known to sizeof. The fill with zeros and the copy
// of at most size - 1 bytes leave the name ended by a zero, and no rest of a longer old name stays
// behind it.
void setName(char (&dst)[kStyleNameBytes], const std::string& name) {
    std::memset(dst, 0, sizeof dst);
    const std::string cut = Style_CutName(name);
    std::memcpy(dst, cut.data(), std::min(cut.size(), sizeof dst - 1));
}

StyleListRec styleNames() {
    StyleListRec list;
    run(kActList, kPhaseDefaults, &list);
    // Callers loop up to count over names, so it is held within the array's slots.
    list.count = std::clamp(list.count, 0, kStyleSlots);
    return list;
}

// A name equal to `except` does not count as taken. As `except` is empty by default, an empty name
// is reported as free, and callers that must refuse one test for it themselves.
bool nameExists(const StyleListRec& list, const std::string& name, const std::string& except = {}) {
    for (int i = 0; i < list.count; ++i)
        if (list.names[i] == name && name != except) return true;
    return false;
}

// A name typed into an edit, as a style may have it.
std::string editName(HWND d, int id) {
    // The cut is the one setName makes, so the result can be compared with the names in the style
    // list as they would be stored.
    return Style_CutName(Code_HStrToUtf8(editHText(d, id, kNameEditLimit)));
}

// The name box holds no more than a style's name keeps (19 bytes in the
// file's code, blanks around it left out), so that the name kept is the
// name shown.
void keepNameFitting(HWND d) {
    const HString typed = editHText(d, kNameEdit, kNameEditLimit);
    const auto blank = [](HChar c) { return c == u' ' || c == u'\t'; };
    // `first` and `last` close in on the text between the blanks. For a text of blanks alone they
    // meet, nothing is converted, and the test below returns at once.
    std::size_t first = 0, last = typed.size();
    while (first < last && blank(typed[first])) ++first;
    while (last > first && blank(typed[last - 1])) --last;
    // `taken` counts the characters that fit, not bytes. Ten Hangul syllables at two bytes each
    // need 20 bytes, so nine are taken; 0 + 9 is less than 10 and the text is cut to nine. With
    // one blank in front, first is 1 and ten characters stay, the blank included.
    std::size_t taken = 0;
    Code_HStrToBytesBounded(TextCode::Johab, HStringView(typed).substr(first, last - first),
                            kStoredStyleNameBytes - 1, &taken);
    if (first + taken >= last) return;
    const HString fits = typed.substr(0, first + taken);
    // Should setting the text raise another EN_CHANGE, that pass finds a text that fits and
    // returns, so the calls come to an end. The selection then puts the caret behind the last
    // character.
    SendDlgItemMessage(d, kNameEdit, kEditSetHText, 0, reinterpret_cast<LPARAM>(fits.c_str()));
    SendDlgItemMessage(d, kNameEdit, kEditSetSel, fits.size(), static_cast<LPARAM>(fits.size()));
}

// Answers which button was pressed; callers compare it with kMessageBoxFirst, so the button that
// agrees must come first in `buttons`. The name replaces the first "%s" as plain text, without any
// formatting, so a percent sign inside a name has no effect.
int ask(HWND d, int text, UINT icon, std::initializer_list<int> buttons,
        const std::string& name = {}) {
    const std::vector<int> ids(buttons);
    const MessageBoxRequest request = Dlg_BoxRequest(ids);
    std::string message = resText(text);
    if (const std::size_t at = message.find("%s"); at != std::string::npos && !name.empty())
        message.replace(at, 2, name);
    return L20_MessageBox(d, message.c_str(), resText(kBoxTitle).c_str(), icon, &request);
}

void tell(HWND d, int text, UINT icon) {
    ask(d, text, icon, {kOkText});
}

// ---- The style dialog ------------------------------------------------------------------------

struct StyleDialogState {
    // The list line at OK, or -1 without a selection. DlgStyle_Run reads it after the window is
    // gone.
    int chosen = 0;
    // The style whose values are on show. sampleProc draws from it at each paint, so a change here
    // needs the sample window invalidated.
    StyleParamRec shown;
    HWND sample = nullptr;
};
StyleDialogState g_style;

int lineCount(HWND d) {
    return static_cast<int>(SendDlgItemMessage(d, kStyleList, kListCount, 0, 0));
}

std::string lineName(HWND d, int line) {
    // The list writes its text through the CtlTextOut, which carries the buffer's size along. The
    // line still holds the tab and the key, which are cut off before the name is used.
    char buffer[256] = {};
    CtlTextOut out{buffer, sizeof buffer};
    SendDlgItemMessage(d, kStyleList, kListGetText, static_cast<WPARAM>(line),
                       reinterpret_cast<LPARAM>(&out));
    return DlgStyle_NameOfLine(buffer);
}

void fillList(HWND d) {
    SendDlgItemMessage(d, kStyleList, kListReset, 0, 0);
    const StyleListRec list = styleNames();
    // Lines are added in slot order, so a line's number is also the style's slot. moveStyle and
    // DlgStyle_Run rely on this.
    for (int i = 0; i < list.count; ++i) addItem(d, kStyleList, DlgStyle_ListLine(list.names[i], i));
}

void selectByName(HWND d, const std::string& name) {
    for (int line = 0; line < lineCount(d); ++line)
        if (lineName(d, line) == name) {
            select(d, kStyleList, line);
            return;
        }
    // A name that is gone, for instance after loading another set of styles, falls back to the
    // first line; an empty list gets no selection.
    select(d, kStyleList, lineCount(d) > 0 ? 0 : -1);
}

void selectLine(HWND d, int line) {
    const int count = lineCount(d);
    select(d, kStyleList, count == 0 ? -1 : std::clamp(line, 0, count - 1));
}

// The selected style's values and sample.
void showSelection(HWND d) {
    const int line = selection(d, kStyleList);
    // Clearing first means that without a selection the sample is drawn from default shapes and no
    // value of the style shown before remains.
    resetRecord(g_style.shown);
    if (line >= 0) {
        setName(g_style.shown.name, lineName(d, line));
        run(kActModify, kPhaseDefaults, &g_style.shown);
    }
    // Without a line, eleven empty strings take the values' place, so the loop below clears the
    // controls by the same path.
    const std::vector<std::string> values =
        line >= 0 ? DlgStyle_Values(g_style.shown) : std::vector<std::string>(kValues);
    for (int i = 0; i < kValues; ++i)
        SetDlgItemText(d, kFirstValue + i, values[static_cast<std::size_t>(i)].c_str());
    if (g_style.sample) InvalidateRect(g_style.sample, nullptr, FALSE);
}

void refill(HWND d, const std::string& name) {
    fillList(d);
    selectByName(d, name);
    showSelection(d);
}

std::string selectedName(HWND d) {
    const int line = selection(d, kStyleList);
    return line >= 0 ? lineName(d, line) : std::string();
}

void addStyle(HWND d) {
    StyleParamRec rec;
    run(kActAdd, kPhaseDefaults, &rec);
    // The defaults phase tells whether a slot is free, before the user is asked for a name.
    if (rec.result != 1) {
        tell(d, kTableFull, MB_ICONINFORMATION);
        return;
    }
    // The naming dialog performs the adding itself on OK. What is left here is to show the list
    // again and select its last line.
    if (DlgStyleName_Run(d, &rec) != 1) return;
    fillList(d);
    selectLine(d, lineCount(d) - 1);
    showSelection(d);
}

void defineStyle(HWND d) {
    // The name is read before the dialog opens, as refill empties the list and the selection is
    // lost with it.
    const std::string name = selectedName(d);
    if (name.empty()) return;
    StyleParamRec rec;
    setName(rec.name, name);
    if (!run(kActModify, kPhaseDefaults, &rec)) return;
    DlgStyleDef_Run(d, &rec);
    // newName leads the selection to a renamed style, which could not be found under its old name.
    refill(d, rec.newName[0] ? std::string(rec.newName) : name);
}

void deleteStyle(HWND d) {
    const int line = selection(d, kStyleList);
    if (line < 0) return;
    if (line == 0) {
        tell(d, kFirstCannotGo, MB_ICONINFORMATION);
        return;
    }
    const std::string name = lineName(d, line);
    StyleParamRec rec;
    setName(rec.name, name);
    // This phase deletes nothing; its result tells whether paragraphs use the style. The deletion
    // comes with the perform phase below, after the questions, so each return in between leaves
    // the document as it was.
    run(kActDelete, kPhaseDefaults, &rec);
    if (rec.result == 1) {
        // Paragraphs use it: they take another style.
        if (ask(d, kInUseAsk, MB_ICONQUESTION, {kYesText, kNoText}, name) != kMessageBoxFirst)
            return;
        std::string replacement;
        if (DlgStyleEdit_Run(d, name, &replacement) != 1) return;
        // The same record goes on to the perform phase, where newName carries the style that takes
        // over the paragraphs.
        setName(rec.newName, replacement);
    } else if (name == resText(kCaptionStyle)) {
        // This question is for a caption style that no paragraph uses. One in use has already been
        // asked about above and is not asked about twice.
        if (ask(d, kCaptionAsk, MB_ICONQUESTION, {kYesText, kNoText}, name) != kMessageBoxFirst)
            return;
    }
    run(kActDelete, kPhasePerform, &rec);
    fillList(d);
    // Selecting the same line number lands on the style that moved up into the gap, or on the new
    // last line when the last style was deleted.
    selectLine(d, line);
    showSelection(d);
}

void redefineFromCaret(HWND d) {
    const std::string name = selectedName(d);
    if (name.empty()) return;
    if (ask(d, kRedefineAsk, MB_ICONQUESTION, {kRedefineText, kNoText}, name) != kMessageBoxFirst)
        return;
    StyleParamRec rec;
    setName(rec.name, name);
    // The record is filled with the style's present values first, and then its character and
    // paragraph shapes are replaced by the caret's. Whatever else the record holds goes back as it
    // was read.
    if (!run(kActModify, kPhaseDefaults, &rec)) return;
    CharShape_GetCommon(&rec.charDlg, 1);
    ParaShape_GetCommon(&rec.paraDlg, 1);
    run(kActModify, kPhasePerform, &rec);
    // Name and place in the list have not changed, so the values are fetched again without filling
    // the list.
    showSelection(d);
}

// The first style never moves, and nothing moves above it.
void moveStyle(HWND d, int step) {
    const int from = selection(d, kStyleList);
    const int to = from + step;
    const int count = lineCount(d);
    if (from == to || from <= 0 || to <= 0 || from >= count || to >= count) return;
    StyleListRec list = styleNames();
    if (from >= list.count || to >= list.count) return;
    std::swap(list.names[from], list.names[to]);
    run(kActRenumber, kPhasePerform, &list);
    // Keys belong to slots, not to styles, so both moved lines must be built again with the key of
    // their new slot.
    fillList(d);
    selectLine(d, to);
    showSelection(d);
}

void styleFileCommand(HWND d, int action) {
    // Loading may replace the list, so the selection is carried over by name and not by line. The
    // action's answer is not looked at, and the list is filled again even after a cancelled file
    // dialog.
    const std::string name = selectedName(d);
    run(action, kRunWithDialog, nullptr);
    refill(d, name);
}

LRESULT sampleProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        DlgCharAttr_DrawSample(hwnd, g_style.shown.charDlg);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

void initStyleDialog(HWND d) {
    WNDCLASS wc;
    wc.lpfnWndProc = sampleProc;
    wc.lpszClassName = "StyleSample";
    RegisterClass(&wc);
    // The sample window must exist before showSelection runs, which looks for it in g_style.
    g_style.sample = windowOverFrame(d, kSampleFrame, "StyleSample");
    // The tab stop lines up the keys, which DlgStyle_ListLine puts behind a tab.
    const int stops[] = {120};
    SendDlgItemMessage(d, kStyleList, kListSetTabStops, 1, reinterpret_cast<LPARAM>(stops));
    fillList(d);
    StyleParamRec caret;
    // The defaults phase of applying reports the caret's style without applying anything, so the
    // dialog opens on that style.
    run(kActApply, kPhaseDefaults, &caret);
    selectByName(d, caret.name);
    showSelection(d);
    L20_DialogInitDone(d);
    SetFocus(GetDlgItem(d, kStyleList));
}

bool styleCommand(HWND d, int id, WORD code) {
    switch (id) {
        case kStyleList:
            // The OK is posted, not handled at once, so this message is finished, values included,
            // before the dialog begins to close.
            if (code == LBN_DBLCLK) PostMessage(d, WM_COMMAND, IDOK, 0);
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) showSelection(d);
            return true;
        case kAddButton:
        case kAddButton2:
        case kMenuAdd:
            addStyle(d);
            return true;
        case kDefineButton:
        case kMenuDefine:
            defineStyle(d);
            return true;
        case kDeleteButton:
        case kMenuDelete:
            deleteStyle(d);
            return true;
        case kRedefineButton:
            redefineFromCaret(d);
            return true;
        case kUpButton:
        case kDownButton:
            moveStyle(d, id == kUpButton ? -1 : 1);
            return true;
        case kSaveButton:
            styleFileCommand(d, kActSave);
            return true;
        case kLoadButton:
            styleFileCommand(d, kActLoad);
            return true;
        default:
            return false;
    }
}

LRESULT styleProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kTooltips, kStyleHelp, true}))
        return *answer;
    switch (m) {
        case WM_INITDIALOG:
            initStyleDialog(d);
            return 0;
        case WM_CONTEXTMENU:
            return Dlg_ListContextMenu(d, kStyleList, w, l, kStyleMenu) ? 1 : 0;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    if (id == IDOK) {
        // The selection has to be taken while the list still exists. The style itself is applied
        // by DlgStyle_Run.
        g_style.chosen = selection(d, kStyleList);
        L20_EndDialog(d, 1);
        return 1;
    }
    if (styleCommand(d, id, HIWORD(w))) return 1;
    return Dlg_EndOrHelp(d, id, kStyleHelp, 2);
}

// ---- A new style's name (525) -----------------------------------------------------------------

StyleParamRec g_named;

LRESULT nameProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        SendDlgItemMessage(d, kNameEdit, kEditLimitText, kNameEditLimit, 0);
        const HString name = Code_Utf8ToHStr(g_named.name);
        SendDlgItemMessage(d, kNameEdit, kEditSetHText, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // The new style starts from the caret's shapes.
        CharShape_GetCommon(&g_named.charDlg, 1);
        ParaShape_GetCommon(&g_named.paraDlg, 1);
        SetFocus(GetDlgItem(d, kNameEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kNameEdit) {
        if (HIWORD(w) == EN_CHANGE) keepNameFitting(d);
        return 1;
    }
    if (id == IDOK) {
        const std::string name = editName(d, kNameEdit);
        setName(g_named.name, name);
        // The names are fetched at this moment, so the check sees the present list. nameExists
        // reports an empty name as free, which is why the second branch tests for one before
        // adding.
        if (nameExists(styleNames(), name))
            tell(d, kNameExists, MB_ICONINFORMATION);
        else if (!name.empty())
            run(kActAdd, kPhasePerform, &g_named);
        if (auto* rec = reinterpret_cast<StyleParamRec*>(GetWindowLongPtr(d, GWLP_USERDATA)))
            *rec = g_named;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, kNameHelp, 2);
}

// ---- A style's definition (522) ---------------------------------------------------------------

StyleParamRec g_defined;

void takeNewName(HWND d) {
    setName(g_defined.newName, editName(d, kNameEdit));
}

LRESULT defProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        SendDlgItemMessage(d, kNameEdit, kEditLimitText, kNameEditLimit, 0);
        const HString name = Code_Utf8ToHStr(g_defined.name);
        SendDlgItemMessage(d, kNameEdit, kEditSetHText, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // newName holds a name from the start, so an OK without any typing keeps the old one. The
        // old name stays in `name`, by which the action finds the style.
        takeNewName(d);
        // The first style keeps its name.
        if (g_defined.name == resText(kFirstStyle) ||
            (g_curDoc && g_styles->count > 0 && g_defined.name == std::string(g_styles->entries[0].name)))
            SendDlgItemMessage(d, kNameEdit, kEditSetReadOnly, 1, 0);
        SetFocus(GetDlgItem(d, kParaButton));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        case kNameEdit:
            if (HIWORD(w) == EN_CHANGE) keepNameFitting(d);
            return 1;
        case kBorderButton:
            // Borders are part of the paragraph shape, so this dialog and the paragraph dialog
            // work on the same paraDlg and each sees what the other changed.
            DlgBorder_Run(d, &g_defined.paraDlg);
            return 1;
        case kParaButton:
            takeNewName(d);
            DlgParaAttr_Run(&g_defined.paraDlg, Cmd_ParaDlgContext(0));
            return 1;
        case kCharButton:
            takeNewName(d);
            DlgCharAttr_Run(&g_defined.charDlg, 0);
            return 1;
        case IDOK: {
            const std::string name = editName(d, kNameEdit);
            // An unchanged name must pass, since the style itself is in the list and would match.
            // A name taken by another style leaves the dialog open with nothing performed, so the
            // user can type again.
            if (name != g_defined.name && nameExists(styleNames(), name)) {
                tell(d, kNameExists, MB_ICONINFORMATION);
                return 1;
            }
            setName(g_defined.newName, name);
            run(kActModify, kPhasePerform, &g_defined);
            if (auto* rec = reinterpret_cast<StyleParamRec*>(GetWindowLongPtr(d, GWLP_USERDATA)))
                *rec = g_defined;
            L20_EndDialog(d, 1);
            return 1;
        }
        default:
            return Dlg_EndOrHelp(d, id, kDefHelp, 2);
    }
}

// ---- The replacement of a deleted style (523) --------------------------------------------------

struct Replacement {
    std::string deleted;
    std::string chosen;
};
Replacement g_replacement;

LRESULT editProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        const StyleListRec list = styleNames();
        for (int i = 0; i < list.count; ++i)
            if (g_replacement.deleted != list.names[i]) addItem(d, kReplacementList, list.names[i]);
        select(d, kReplacementList, 0);
        SetFocus(GetDlgItem(d, kReplacementList));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kReplacementList && HIWORD(w) == LBN_DBLCLK) {
        PostMessage(d, WM_COMMAND, IDOK, 0);
        return 1;
    }
    if (id == IDOK) {
        const int chosen = selection(d, kReplacementList);
        if (chosen >= 0) {
            // The choice is read back as text and not as a line number: with the deleted style
            // left out, the lines behind it no longer match the slots. The lines hold bare names
            // without keys, so nothing has to be cut off.
            char buffer[256] = {};
            CtlTextOut out{buffer, sizeof buffer};
            SendDlgItemMessage(d, kReplacementList, kListGetText, static_cast<WPARAM>(chosen),
                               reinterpret_cast<LPARAM>(&out));
            g_replacement.chosen = buffer;
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, kDefHelp, 2);
}

// A value in a unit, with the unit's suffix.
std::string inUnit(std::int32_t value, int unit) {
    return L20_FormatUnitValue(value, unit) + Spin_UnitSuffix(unit);
}

std::string percent(std::int32_t value) {
    return std::to_string(value) + "%";
}

}  // namespace

std::string DlgStyle_ListLine(const std::string& name, int index) {
    char key[64] = {};
    // Slots count from 0 and keys from 1, so slot 0 asks for key 1. The zeroed buffer gives an
    // empty key when nothing is written to it.
    Key_StyleSlotKeyText(index + 1, key, sizeof key);
    return name + "\t" + key;
}

std::string DlgStyle_NameOfLine(const std::string& line) {
    // Without a tab, find gives npos and the whole line is the name.
    return line.substr(0, line.find('\t'));
}

// The order of the entries is the order of the controls from kFirstValue on, so entries must not
// be moved on their own.
std::vector<std::string> DlgStyle_Values(const StyleParamRec& style) {
    const ParaDlgUnits units = DlgParaAttr_Units();
    const ParaShapeDlgData& p = style.paraDlg;
    const CharShapeDlgData& c = style.charDlg;
    std::vector<std::string> out;
    out.push_back(inUnit(p.values[0], units.margin));
    out.push_back(inUnit(p.values[1], units.margin));
    // A fixed height is shown in the chosen unit unless that unit is percent. Then it is
    // converted: 400 gives 400 * 100 / 250 = 160, shown as "160%", with fractions dropped. A
    // height that is not fixed is a percentage already and is shown as it stands.
    if (p.fixedLineHeight && units.lineSpacing != kUnitPercent)
        out.push_back(inUnit(p.values[3], units.lineSpacing));
    else
        out.push_back(percent(p.fixedLineHeight ? p.values[3] * 100 / 250 : p.values[3]));
    // An alignment that is not given takes the text at position 8 behind kAlignTexts.
    const int position =
        p.given[kPgValue + 7] ? DlgParaAttr_AlignPosition(p.values[7]) : 8;
    std::string align = resText(kAlignTexts + position);
    // Cuts the text at its first '&', marker included; a text without one stays whole.
    out.push_back(align.substr(0, align.find('&')));
    out.push_back(inUnit(p.values[4], units.space));
    out.push_back(inUnit(p.values[5], units.space));
    // The Korean face stands for the style's faces; "?" for one the table
    // lacks.
    const auto& korean = L20_FontTable(kGroupKor);
    const std::int32_t face = c.fields[kCdFace + int{kGroupKor}];
    std::string faceName = "?";
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (face >= 0 && static_cast<std::size_t>(face) < korean.size()) {
        faceName = korean[static_cast<std::size_t>(face)];
        if (Res_GetLanguage() != ResLanguage::Korean) {
            char converted[66] = {};
            L20_FontNameConvert(faceName, converted, sizeof converted);
            faceName = converted;
        }
    }
    out.push_back(faceName);
    // Whole division: 250 is shown as 10, and so is 260.
    out.push_back(std::to_string(c.fields[kCdSize] / 25));
    out.push_back(percent(c.fields[kCdRatio + int{kGroupKor}]));
    out.push_back(percent(c.fields[kCdSpacing + int{kGroupKor}]));
    out.push_back(percent(c.fields[kCdShade]));
    return out;
}

int DlgStyleName_Run(HWND owner, StyleParamRec* record) {
    if (!record) return 2;
    // The working record is saved and put back around the dialog, so a call made while another one
    // is open does not disturb the outer one's data.
    const StyleParamRec kept = g_named;
    g_named = *record;
    const int answer = Dlg_RunModal(kNameTemplate, owner, nameProc, record);
    g_named = kept;
    // A dialog that could not open also answers 2, so the caller treats it like Cancel.
    return answer == 1 ? 1 : 2;
}

int DlgStyleDef_Run(HWND owner, StyleParamRec* record) {
    if (!record) return 2;
    const StyleParamRec kept = g_defined;
    g_defined = *record;
    const int answer = Dlg_RunModal(kDefTemplate, owner, defProc, record);
    g_defined = kept;
    return answer == 1 ? 1 : 2;
}

int DlgStyleEdit_Run(HWND owner, const std::string& deleted, std::string* chosen) {
    if (!chosen) return 2;
    g_replacement = Replacement{deleted, {}};
    const int answer = Dlg_RunModal(kReplaceTemplate, owner, editProc, nullptr);
    // The choice is handed over before the record is cleared, and on Cancel *chosen keeps what it
    // held. It may be empty when nothing was selected.
    if (answer == 1) *chosen = g_replacement.chosen;
    resetRecord(g_replacement);
    return answer == 1 ? 1 : 2;
}

int DlgStyle_Run() {
    resetRecord(g_style);
    const int answer = Dlg_RunExpandable(kStyleTemplate, kExtendKey, 0, nullptr, styleProc, nullptr);
    if (answer == 1) {
        // The line number is turned back into a name through the present list. The buttons have
        // already performed their changes, so lines and slots still agree; -1 or a number past the
        // end applies nothing.
        const StyleListRec list = styleNames();
        if (g_style.chosen >= 0 && g_style.chosen < list.count) {
            StyleParamRec apply;
            setName(apply.name, list.names[g_style.chosen]);
            run(kActApply, kPhasePerform, &apply, kApplyToBlock);
        }
    }
    // Clears the sample's window handle along with the rest, as that window is gone with the
    // dialog.
    resetRecord(g_style);
    if (answer == 1 || answer == 2) return answer;
    return 0;
}
