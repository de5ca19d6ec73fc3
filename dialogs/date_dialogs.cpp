/*
 * Lets the user pick or write the form of a date, and choose between a file name alone and one
 * with its path. The date dialog works on a copy of the caller's record in g_date; its form button
 * runs the form dialog on a plain buffer, whose text comes back into that copy. Forms are shown by
 * formatting them with a local time read once when the dialog opens. OK copies the result to the
 * caller. The run functions save and restore the static state around each run, so a nested run
 * leaves the outer one intact.
 */
#include "dialogs/date_dialogs.h"

#include <algorithm>
#include <string>

#include "commands/dialogs_link.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/symbol_into_edit.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/config_texts.h"
#include "model/marks/date_texts.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

constexpr int kDateTemplate = RES_DIALOG(561);
constexpr int kFormTemplate = RES_DIALOG(595);
constexpr int kFileNameTemplate = RES_DIALOG(570);

constexpr const char* kDateSection = "User Date Style";
constexpr const char* kLastFormKey = "LastDateForm";
constexpr const char* kOwnFormKey = "Form";

// Date dialog controls.
constexpr int kPresetList = 1001;
constexpr int kFormSample = 1002;
constexpr int kFormButton = 10001;
constexpr int kFirstKindRadio = 10003;  // + the insert kind
// Date form dialog controls.
constexpr int kFormPicture = 1000;
constexpr int kFormEdit = 1002;
constexpr int kDateTokenList = 1005;
constexpr int kTimeTokenList = 1007;
constexpr int kDateTokenTexts = RES_TEXT(5110);  // 13 texts
constexpr int kTimeTokenTexts = RES_TEXT(5130);  // 9 texts
// File-name dialog controls.
constexpr int kNameRadio = 1002;
constexpr int kPathRadio = 1003;
constexpr int kNameEdit = 1004;
constexpr std::size_t kPathShown = 25;

constexpr std::size_t kFormMax = kDateFormatUnits;  // units a form may hold

// Hanja year, month and day; Korean year, month and day.
constexpr HChar kHanjaYear = 0x4303;
constexpr HChar kHanjaMonth = 0x4BE4;
constexpr HChar kHanjaDay = 0x4CC8;
constexpr HChar kKoreanYear = 0x9165;
constexpr HChar kKoreanMonth = 0xB6A9;
constexpr HChar kKoreanDay = 0xB7A9;

HString ascii(std::string_view text) {
    return HString(text.begin(), text.end());
}

// For "~1" the form is "~1", the year sign, " 2", the month sign, " 3" and the day sign;
// presetForm may append more.
HString hanjaDate(std::string_view year) {
    HString f = ascii(year);
    f += HString{kHanjaYear, ' ', '2', kHanjaMonth, ' ', '3', kHanjaDay};
    return f;
}

HString koreanDate(std::string_view year) {
    HString f = ascii(year);
    f += HString{kKoreanYear, ' ', '2', kKoreanMonth, ' ', '3', kKoreanDay};
    return f;
}

// The row is the preset's place in the list box, which the dialog fills, matches and reads through
// this same order. Rows outside 0-21 give an empty form. Records and the config file hold the
// form's text, not its row.
HString presetForm(int row) {
    switch (row) {
        case 0:
            return hanjaDate("~!");
        case 1:
            return hanjaDate("~!") + ascii(" (~6)");
        case 2:
            return hanjaDate("~1");
        case 3:
            return hanjaDate("~1") + ascii(" (~6)");
        case 4:
            return hanjaDate("1");
        case 5:
            return hanjaDate("1") + ascii(" (~6)");
        case 6:
            return hanjaDate("!");
        case 7:
            return ascii("!-2-3 ~7 4:05");
        case 8:
            return ascii("~7 4:05");
        case 9:
            return koreanDate("1");
        case 10:
            return koreanDate("1") + ascii(" (6)");
        case 11:
            return koreanDate("!");
        case 12:
            return ascii("1. 2. 3.");
        case 13:
            return ascii("!/02/03");
        case 14:
            return ascii("!-2-3 7 4:05");
        case 15:
            return ascii("!-2-3 4:05 +");
        case 16:
            return ascii("7 4:05");
        case 17:
            return ascii("2/3/!");
        case 18:
            return ascii("4:05 +");
        case 19:
            return ascii("* 3, 1");
        case 20:
            return ascii("3 *, 1");
        case 21:
            return ascii("_, 3 *, 1");
        default:
            return {};
    }
}

// Reads the form text out of the control record, from kDateFormat to the first zero or for
// kFormMax - 1 units at most, so a form with no terminator is still bounded.
HString formOf(const DateFormatRecord& r) {
    const HChar* f = r.form.data() + kDateFormat;
    std::size_t n = 0;
    while (n < kFormMax - 1 && f[n] != 0) ++n;
    return HString(f, n);
}

// Clears from kDateFormat up to the last unit first, so a shorter form leaves no tail of a longer
// one. Text beyond kFormMax - 1 units is dropped, and both ends get kCtrlDateForm. The view must
// not point into r.form, which is cleared before the copy.
void setForm(DateFormatRecord& r, HStringView form) {
    std::fill(r.form.begin() + kDateFormat, r.form.end() - 1, HChar{0});
    std::copy_n(form.begin(), std::min(form.size(), kFormMax - 1), r.form.begin() + kDateFormat);
    r.form.front() = r.form.back() = kCtrlDateForm;
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// ---- Date dialog ------------------------------------------------------------------------

struct DateState {
    DateFormatRecord* out = nullptr;
    // The working copy. Controls write here at once, so OK has nothing left to read from the
    // window.
    DateFormatRecord record;
    // One moment for the whole run. If the time were read per call, a minute passing between two
    // calls could stop a form from matching its own preset.
    DateParts sample;
};
DateState g_date;

HString sampleOf(HStringView form) {
    return Num_FormatDate(form, g_date.sample);
}

// Shows the record's form and selects the preset that reads the same. The comparison is on the
// formatted text, not on the form's codes, so two forms that give the same text at the sampled
// time count as equal. The first such row wins and its form goes into the record; with no match
// the selection is cleared.
void showForm(HWND d) {
    const HString sample = sampleOf(formOf(g_date.record));
    dlg::setComboHText(d, kFormSample, sample);
    for (int row = 0; row < kDatePresetCount; ++row)
        if (sampleOf(presetForm(row)) == sample) {
            SendDlgItemMessage(d, kPresetList, kListSetSel, static_cast<WPARAM>(row), 0);
            setForm(g_date.record, presetForm(row));
            return;
        }
    SendDlgItemMessage(d, kPresetList, kListSetSel, static_cast<WPARAM>(-1), 0);
}

void initDate(HWND d) {
    g_date.record = *g_date.out;
    // An empty form stands for the default one, as a date code shows it:
    // the user's last choice or the country's form.
    if (formOf(g_date.record).empty()) setForm(g_date.record, Num_DefaultDateFormat());
    // Must come before the first sampleOf call, which reads it. The rows must likewise be in the
    // list before showForm can select one.
    g_date.sample = Num_LocalTime();
    for (int row = 0; row < kDatePresetCount; ++row) {
        const HString sample = sampleOf(presetForm(row));
        SendDlgItemMessage(d, kPresetList, kListAddHText, 0,
                           reinterpret_cast<LPARAM>(sample.c_str()));
    }
    showForm(d);
    const int kind = std::clamp(g_date.record.insertKind, 0, 2);
    for (int k = 0; k < 3; ++k) {
        if (g_date.record.insertChoice)
            CheckDlgButton(d, kFirstKindRadio + k, k == kind ? 1 : 0);
        else
            EnableWindow(GetDlgItem(d, kFirstKindRadio + k), FALSE);
    }
    SetFocus(GetDlgItem(d, kPresetList));
}

// The form is also kept in the config file as the last one used, whether it came from a preset or
// was typed. The caller then gets the whole record, insert kind included.
void commitDate(HWND d) {
    Util_IniWriteHStr(kDateSection, kLastFormKey, formOf(g_date.record), kDlgConfigFile);
    *g_date.out = g_date.record;
    L20_EndDialog(d, 1);
}

LRESULT dateProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_date.out = reinterpret_cast<DateFormatRecord*>(l);
        initDate(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const int code = HIWORD(w);
    if (id >= kFirstKindRadio && id < kFirstKindRadio + 3) {
        g_date.record.insertKind = id - kFirstKindRadio;
        return 1;
    }
    switch (id) {
        // A selection change updates the working form. A double click accepts it, relying on the
        // change notice of its first click to have stored the row.
        case kPresetList: {
            const int row = static_cast<int>(SendDlgItemMessage(d, kPresetList, kListGetSel, 0, 0));
            if (code == LBN_SELCHANGE && row >= 0 && row < kDatePresetCount) {
                setForm(g_date.record, presetForm(row));
                dlg::setComboHText(d, kFormSample, sampleOf(formOf(g_date.record)));
            } else if (code == LBN_DBLCLK && row >= 0) {
                commitDate(d);
            }
            return 1;
        }
        case kFormButton: {
            // One unit more than a form may hold, because the form dialog writes kFormMax + 1
            // units back. The zero fill ends the copied text.
            HChar form[kFormMax + 1] = {};
            const HString current = formOf(g_date.record);
            std::copy(current.begin(), current.end(), form);
            if (DlgDateForm_Run(d, form) == 1) {
                setForm(g_date.record, form);
                showForm(d);
            }
            return 1;
        }
        case IDOK:
            commitDate(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, LOWORD(w), "DATE_HELP", 0);
    }
}

// ---- Date form dialog -------------------------------------------------------------------

struct FormState {
    // The caller's buffer of kFormMax + 1 units, read at the start and overwritten at OK.
    HChar* out = nullptr;
    DateParts sample;
    int selStart = 0;
    int selEnd = 0;
};
FormState g_form;

void showFormSample(HWND d) {
    dlg::setComboHText(d, kFormPicture, Num_FormatDate(dlg::editHText(d, kFormEdit, kFormMax), g_form.sample));
}

// Row i shows text firstText + i, and insertToken goes back from row to text by the same sum, so
// the lists must keep this order and the counts must match the resource texts.
void fillTokens(HWND d, int list, int firstText, int count) {
    const int stops[2] = {20, 130};
    SendDlgItemMessage(d, list, kListSetTabStops, 2, reinterpret_cast<LPARAM>(stops));
    for (int i = 0; i < count; ++i) {
        const std::string item = resText(firstText + i);
        SendDlgItemMessage(d, list, kListAddText, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
}

// Runs as the edit loses the focus, because the token lists and the sample act on its selection
// from outside. The packed answer holds the start in the low word and the end in the high word:
// selection 3 to 5 arrives as 0x50003.
void rememberSelection(HWND d) {
    const auto sel =
        static_cast<std::uint64_t>(SendDlgItemMessage(d, kFormEdit, kEditGetSel, 0, 0));
    g_form.selStart = LOWORD(sel);
    g_form.selEnd = HIWORD(sel);
}

// Puts the chosen item's token in place of the remembered selection.
void insertToken(HWND d, int list) {
    const int row = static_cast<int>(SendDlgItemMessage(d, list, kListGetSel, 0, 0));
    if (row < 0) return;
    const int first = list == kDateTokenList ? kDateTokenTexts : kTimeTokenTexts;
    std::string item = resText(first + row);
    // The token ends at the first tab; what follows is for display in the list. An item with no
    // tab is used whole.
    item = item.substr(0, item.find('\t'));
    const HString token = Code_Utf8ToHStr(item);
    HString text = dlg::editHText(d, kFormEdit, kFormMax);
    // Ordered and clamped so that replace never gets a position past the text. With "1-2",
    // selection 1 to 2 and token "~7" the result is "1~72", and the caret lands at 1 + 2 = 3.
    const std::size_t start = std::min<std::size_t>(
        static_cast<std::size_t>(std::min(g_form.selStart, g_form.selEnd)), text.size());
    const std::size_t end = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(g_form.selStart, g_form.selEnd)), text.size());
    text.replace(start, end - start, token);
    if (text.size() > kFormMax) text.resize(kFormMax);
    const HString z = text;
    SendDlgItemMessage(d, kFormEdit, kEditSetHText, 0, reinterpret_cast<LPARAM>(z.c_str()));
    const int caret = static_cast<int>(std::min(start + token.size(), text.size()));
    g_form.selStart = g_form.selEnd = caret;
    SetFocus(GetDlgItem(d, kFormEdit));
    SendDlgItemMessage(d, kFormEdit, kEditSetSel, static_cast<WPARAM>(caret), caret);
    showFormSample(d);
}

void initForm(HWND d) {
    g_form.sample = Num_LocalTime();
    HChar own[kFormMax + 1] = {};
    const int n =
        Util_IniReadHStr(kDateSection, kOwnFormKey, u"", own, kFormMax + 1, kDlgConfigFile);
    // A form saved by an earlier OK takes precedence over the one the caller passed, which shows
    // only when none is stored.
    const HString start = n > 0 ? HString(own) : HString(g_form.out);
    fillTokens(d, kDateTokenList, kDateTokenTexts, 13);
    fillTokens(d, kTimeTokenList, kTimeTokenTexts, 9);
    SendDlgItemMessage(d, kFormEdit, kEditLimitText, kFormMax, 0);
    SendDlgItemMessage(d, kFormEdit, kEditSetHText, 0, reinterpret_cast<LPARAM>(start.c_str()));
    g_form.selStart = g_form.selEnd = static_cast<int>(start.size());
    showFormSample(d);
    SetFocus(GetDlgItem(d, kFormEdit));
}

LRESULT formProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_form.out = reinterpret_cast<HChar*>(l);
        initForm(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const int code = HIWORD(w);
    switch (id) {
        case kFormEdit:
            if (code == EN_KILLFOCUS) rememberSelection(d);
            if (code == EN_CHANGE) showFormSample(d);
            return 1;
        case kDateTokenList:
        case kTimeTokenList:
            if (code == LBN_DBLCLK) insertToken(d, id);
            return 1;
        case kFormPicture:
            // A click on the sample puts a symbol into the form where the
            // selection was.
            if (code != STN_CLICKED) return 1;
            // While the edit has the focus its live selection is right; otherwise the remembered
            // one is put back before the picker runs.
            if (GetFocus() != GetDlgItem(d, kFormEdit))
                SendDlgItemMessage(d, kFormEdit, kEditSetSel, static_cast<WPARAM>(g_form.selStart),
                                   g_form.selEnd);
            DlgUtil_PickSymbolIntoEdit(d, GetDlgItem(d, kFormEdit));
            SetFocus(GetDlgItem(d, kFormEdit));
            showFormSample(d);
            return 1;
        case IDOK: {
            // Enter in a token list puts its token in.
            if (HWND focus = GetFocus();
                focus == GetDlgItem(d, kDateTokenList) || focus == GetDlgItem(d, kTimeTokenList)) {
                insertToken(
                    d, focus == GetDlgItem(d, kDateTokenList) ? kDateTokenList : kTimeTokenList);
                return 1;
            }
            const HString text = dlg::editHText(d, kFormEdit, kFormMax);
            Util_IniWriteHStr(kDateSection, kOwnFormKey, text, kDlgConfigFile);
            // Clears all kFormMax + 1 units before the copy, so nothing of the old form remains
            // after the new one.
            std::fill_n(g_form.out, kFormMax + 1, HChar{0});
            std::copy(text.begin(), text.end(), g_form.out);
            L20_EndDialog(d, 1);
            return 1;
        }
        default:
            return Dlg_EndOrHelp(d, LOWORD(w), "DATE_FORM_HELP", 0);
    }
}

// ---- File-name dialog -------------------------------------------------------------------

struct FileNameState {
    std::int32_t* out = nullptr;
    std::int32_t choice = 0;
};
FileNameState g_fileName;

void showName(HWND d) {
    HString text = Num_DocPathPart('9');
    if (g_fileName.choice == 1) {
        text = Num_DocPathPart('8') + text;
        // Cuts the display only, since OK stores the choice and not this text. A 20-unit path and
        // a 12-unit name make 32 units, of which the last 7 are left out.
        if (text.size() > kPathShown) text.resize(kPathShown);
    }
    SendDlgItemMessage(d, kNameEdit, kEditSetHText, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT fileNameProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_fileName.out = reinterpret_cast<std::int32_t*>(l);
        g_fileName.choice = *g_fileName.out == 1 ? 1 : 0;
        const int radio = g_fileName.choice == 1 ? kPathRadio : kNameRadio;
        CheckDlgButton(d, radio, 1);
        showName(d);
        SetFocus(GetDlgItem(d, radio));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    switch (LOWORD(w)) {
        case kNameRadio:
        case kPathRadio:
            g_fileName.choice = LOWORD(w) == kPathRadio ? 1 : 0;
            showName(d);
            return 1;
        case IDOK:
            *g_fileName.out = g_fileName.choice;
            L20_EndDialog(d, 1);
            return 1;
        default:
            return Dlg_EndOrHelp(d, LOWORD(w), "DATE_FILENAME_HELP", 0);
    }
}

}  // namespace

HString DlgDate_Preset(int row) {
    return presetForm(row);
}

int DlgDate_Run(DateFormatRecord* record) {
    if (!record) return 0;
    // No reset is needed here, as initDate sets every field. The copy brings back the outer run's
    // pointer and record if dialogs nest.
    const DateState kept = g_date;
    const int answer = Dlg_RunExpandable(kDateTemplate, "DateStyle", 0, nullptr, dateProc, record);
    g_date = kept;
    return answer == 1 ? 1 : 0;
}

int DlgDateForm_Run(HWND owner, HChar* form) {
    if (!form) return 0;
    const FormState kept = g_form;
    // Starts from an empty state, so no selection of an earlier run is left over.
    g_form = FormState{};
    const int answer = Dlg_RunModal(kFormTemplate, owner, formProc, form);
    g_form = kept;
    return answer == 1 ? 1 : 0;
}

int DlgDateFileName_Run(std::int32_t* choice) {
    if (!choice) return 0;
    const FileNameState kept = g_fileName;
    const int answer = Dlg_RunModal(kFileNameTemplate, nullptr, fileNameProc, choice);
    g_fileName = kept;
    return answer == 1 ? 1 : 0;
}

namespace {

// Adapter from the command system's interface to the run functions. It holds no state, so one
// object serves every request.
class DateQuestions final : public DateDialogs {
  public:
    int askDateForm(DateFormatRecord* record) override { return DlgDate_Run(record); }
    int askFileNameChoice(std::int32_t* choice) override { return DlgDateFileName_Run(choice); }
};

}  // namespace

void Dlg_InstallDateDialogs() {
    // Static because install gets its address, which must stay valid after this function returns.
    static DateQuestions questions;
    g_dateDialogs.install(&questions);
}
