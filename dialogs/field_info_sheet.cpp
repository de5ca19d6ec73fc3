/*
 * Lets the user choose what a field shows, on a tabbed sheet of four pages, and writes the choice
 * into the caller's FieldRecord. DlgFieldInfo_Run copies the record once for each page into a
 * SheetState on its stack and points g_sheet at it, so that the page procedures reach it while the
 * modal sheet runs. A page fills its controls from its own copy and writes back to that copy on
 * kTabPageApply. On OK the sheet hands the shown page's copy to the caller and sets kind and
 * subKind from the page number; cancelling leaves the caller's record as it was.
 */
#include "dialogs/field_info_sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/date_dialogs.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/system_options.h"
#include "dialogs/user_info.h"
#include "model/marks/date_texts.h"
#include "model/marks/fields.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"

namespace {

using namespace dlg;

constexpr int kSheetTemplate = RES_DIALOG(41500);
// This table, the titles, help keys, sources and kPageProcs are all indexed by FieldInfoPage, so a
// new page or a new order has to be made in each of them together.
constexpr int kPageTemplates[4] = {RES_DIALOG(645), RES_DIALOG(640), RES_DIALOG(641),
                                   RES_DIALOG(647)};
constexpr int kTitles[4] = {RES_TEXT(9376), RES_TEXT(9564), RES_TEXT(9378), RES_TEXT(9379)};
constexpr const char* kHelpKeys[4] = {"munsupm_info_click", "munsupm_info_user",
                                      "munsupm_info_munsu", "munsupm_info_mundate"};
constexpr int kChangeText = RES_TEXT(41490);
constexpr int kEditSource = 10001;
constexpr int kEditUserTip = RES_TEXT(9788), kEditSummaryTip = RES_TEXT(9789);
constexpr int kList = 1001;
// Command id that editSource sends to a list page to have its rows rebuilt; it must differ from
// the ids of the page's controls.
constexpr int kRefill = 3000;
constexpr std::int32_t kKindClickHere = 4, kKindValue = 3;
// The sub-kind (source) of each page's value fields.
constexpr std::int32_t kPageSource[4] = {0, 1, 0, 2};

// Click-here page.
constexpr int kPromptBox = 101, kDescriptionBox = 102;
// The field's name, by which macros and the fill-in find it.
constexpr int kNameBox = 103;
constexpr std::size_t kPromptLimit = 120, kDescriptionLimit = 40;
// Entries are stored under the key plus a number, here Prompt0 to Prompt19.
constexpr int kHistoryLength = 20;
constexpr const char* kClickHereSection = "Click Here 97";
constexpr int kDefaultPrompt = RES_TEXT(6142), kDefaultDescription = RES_TEXT(6143);

// What one run of the sheet shares. `rec` belongs to the caller and is written on OK alone; edits
// on a page that is not the one confirmed are dropped with its copy. userKeys, docKeys and
// dateForms run parallel to their lists: element n is the key or form of row n.
struct SheetState {
    FieldRecord* rec = nullptr;
    bool insert = true;
    std::array<FieldRecord, 4> pages{};
    // The keys of the list rows on the user and document pages.
    std::vector<std::string> userKeys, docKeys;
    std::vector<HString> dateForms;
};
// Set while DlgFieldInfo_Run is active and null otherwise. The page procedures use it without a
// check, so they depend on that call, and one sheet can be open at a time.
SheetState* g_sheet = nullptr;
// The page confirmed last: where inserting starts.
int g_lastPage = 0;

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}
std::string narrow(const HChar* units) {
    return Code_HStrToUtf8(HStringView(units, std::char_traits<HChar>::length(units)));
}
// Cuts the text to kFieldRecordUnits - 1 units and zeroes the rest, so the result is terminated
// and no tail of a longer earlier text stays behind. `to` must have room for kFieldRecordUnits
// units.
void storeUnits(HChar* to, HStringView from) {
    const std::size_t n = std::min(from.size(), kFieldRecordUnits - 1);
    std::copy_n(from.begin(), n, to);
    std::fill(to + n, to + kFieldRecordUnits, HChar{0});
}
// The way back from kPageSource. A click-here record is known by its kind alone, the others by
// their source; source 0 and unknown sources go to the document page.
int pageOfRecord(const FieldRecord& r) {
    if (r.kind == kKindClickHere) return kFieldInfoClickHere;
    switch (r.subKind) {
        case 1:
            return kFieldInfoUser;
        case 2:
            return kFieldInfoDate;
        default:
            return kFieldInfoDocument;
    }
}
FieldRecord& pageRecord(int page) {
    return g_sheet->pages[static_cast<std::size_t>(page)];
}
void selectKeyRow(HWND d, const std::vector<std::string>& keys, const HChar* key) {
    select(d, kList, DlgFieldInfo_RowOf(keys, narrow(key)));
}
// The button sits on the sheet, not on the page, so each page sets it when shown: on for the two
// list pages, off for the other two.
void enableSourceButton(HWND page, bool on) {
    enable(L20_TabDlgFromPage(page), kEditSource, on);
}
// A double click on a row confirms the sheet, as OK does.
void confirm(HWND page) {
    SendMessage(L20_TabDlgFromPage(page), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// ---- Click-here page ---------------------------------------------------------------------

std::vector<std::string> readHistory(const char* key) {
    // Reading stops at the first empty entry, which writeHistory leaves as the end mark; an entry
    // stored after a gap would not be found.
    std::vector<std::string> out;
    for (int i = 0; i < kHistoryLength; ++i) {
        std::string value =
            L20_GetIniString(kClickHereSection, key + std::to_string(i), "", kDlgConfigFile);
        if (value.empty()) break;
        out.push_back(std::move(value));
    }
    return out;
}
// Puts the newest text first and removes its older copy: with a, b, c stored and b used again, the
// list becomes b, a, c. An empty text is not added.
void writeHistory(const char* key, std::vector<std::string> list, const std::string& newest) {
    list.erase(std::remove(list.begin(), list.end(), newest), list.end());
    if (!newest.empty()) list.insert(list.begin(), newest);
    if (list.size() > kHistoryLength) list.resize(kHistoryLength);
    // All twenty keys are written, those past the end of the list as empty, so that a shorter list
    // leaves no old entries for readHistory to pick up.
    for (int i = 0; i < kHistoryLength; ++i) {
        const std::string name = key + std::to_string(i);
        const std::string value =
            static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : "";
        L20_WriteIniString(kClickHereSection, name.c_str(), value.c_str(), kDlgConfigFile);
    }
}
// The built-in text is offered only while there is no history. Row 0, selected at the end, is
// otherwise the text used last.
void fillHistory(HWND d, int id, const std::vector<std::string>& list, int fallback,
                 std::size_t limit) {
    SendDlgItemMessage(d, id, kComboLimitText, static_cast<WPARAM>(limit), 0);
    if (list.empty()) addItem(d, id, text(fallback));
    for (const std::string& s : list) addItem(d, id, s);
    select(d, id, 0);
}

LRESULT clickHerePage(HWND d, UINT m, WPARAM, LPARAM) {
    FieldRecord& r = pageRecord(kFieldInfoClickHere);
    switch (m) {
        case WM_INITDIALOG:
            fillHistory(d, kPromptBox, readHistory("Prompt"), kDefaultPrompt, kPromptLimit);
            fillHistory(d, kDescriptionBox, readHistory("Description"), kDefaultDescription,
                        kDescriptionLimit);
            // One unit is kept back for the terminator that storeUnits adds.
            SendDlgItemMessage(d, kNameBox, kEditLimitText, kFieldRecordUnits - 1, 0);
            // The texts of a field being changed go in after fillHistory, whose selection of row 0
            // would otherwise replace them.
            if (!g_sheet->insert) {
                setComboHText(d, kPromptBox, r.text);
                setComboHText(d, kDescriptionBox, r.subText);
                SendDlgItemMessage(d, kNameBox, kEditSetHText, 0, reinterpret_cast<LPARAM>(r.name));
            }
            SetFocus(GetDlgItem(d, kPromptBox));
            return 0;
        case kTabPageShown:
            enableSourceButton(d, false);
            return 0;
        case kTabPageApply: {
            const HString prompt = comboHText(d, kPromptBox, kPromptLimit);
            const HString description = comboHText(d, kDescriptionBox, kDescriptionLimit);
            storeUnits(r.text, prompt);
            storeUnits(r.subText, description);
            storeUnits(r.name, editHText(d, kNameBox, kFieldRecordUnits - 1));
            writeHistory("Prompt", readHistory("Prompt"), Code_HStrToUtf8(prompt));
            writeHistory("Description", readHistory("Description"), Code_HStrToUtf8(description));
            return 1;
        }
        default:
            return 0;
    }
}

// ---- User information and document pages ---------------------------------------------------

void fillUserRows(HWND d) {
    SendDlgItemMessage(d, kList, kListReset, 0, 0);
    std::vector<std::string>& keys = g_sheet->userKeys;
    keys.clear();
    constexpr std::string_view kLabels = "User Information String 97";
    for (int i = 0; i < kUserInfoStandardItems; ++i) {
        const std::string key(kUserInfoKeys[static_cast<std::size_t>(i)]);
        // A label missing from the settings falls back to the key itself.
        addItem(d, kList,
                L20_GetIniString(kLabels, key, key, kDlgConfigFile) + "\t" + UserInfo_Get(i) + "\t");
        keys.push_back(key);
    }
    for (int i = 0; i < kUserInfoOwnItems; ++i) {
        const std::string key = "UserKey" + std::to_string(i);
        addItem(d, kList,
                L20_GetIniString(kLabels, key, key, kDlgConfigFile) + "\t" +
                    L20_GetIniString("User Information 97", key, "", kDlgConfigFile) + "\t");
        keys.push_back(key);
    }
    selectKeyRow(d, keys, pageRecord(kFieldInfoUser).subText);
}

// These strings are also what the record's subText holds for a summary field, so a record with a
// key spelled otherwise would select row 0.
constexpr std::array<const char*, 6> kSummaryKeys = {"title",    "subject",    "author",
                                                     "keywords", "createtime", "comment"};

void fillDocumentRows(HWND d) {
    SendDlgItemMessage(d, kList, kListReset, 0, 0);
    std::vector<std::string>& keys = g_sheet->docKeys;
    keys.clear();
    for (const char* key : kSummaryKeys) {
        const HString reference = Code_Utf8ToHStr(key);
        HString label, value;
        Field_SourceLabel(kSourceSummary, reference, &label, kFieldRecordUnits);
        Field_SourceValue(kSourceSummary, reference, &value, kFieldRecordUnits);
        addItem(d, kList, Code_HStrToUtf8(label) + "\t" + Code_HStrToUtf8(value) + "\t");
        keys.emplace_back(key);
    }
    selectKeyRow(d, keys, pageRecord(kFieldInfoDocument).subText);
}

// The common procedure of the user and document pages, which differ in `fill` and `keys`. `keys`
// refers to the sheet's own vector, so it shows what `fill` has put there since.
LRESULT listPage(HWND d, UINT m, WPARAM w, int page, void (*fill)(HWND),
                 const std::vector<std::string>& keys) {
    switch (m) {
        case WM_INITDIALOG: {
            // The label, then its value.
            static const int kValueColumn[1] = {64};
            SendDlgItemMessage(d, kList, kListSetTabStops, 1, reinterpret_cast<LPARAM>(kValueColumn));
            fill(d);
            return 0;
        }
        case kTabPageShown:
            enableSourceButton(d, true);
            return 0;
        case WM_COMMAND:
            if (LOWORD(w) == kRefill) {
                fill(d);
                return 1;
            }
            if (LOWORD(w) == kList && HIWORD(w) == LBN_DBLCLK) {
                confirm(d);
                return 1;
            }
            return 0;
        case kTabPageApply: {
            // With nothing selected the first row counts; with no rows at all the copy keeps its
            // old subText.
            const int row = std::max(selection(d, kList), 0);
            if (static_cast<std::size_t>(row) < keys.size())
                storeUnits(pageRecord(page).subText,
                           Code_Utf8ToHStr(keys[static_cast<std::size_t>(row)]));
            return 1;
        }
        default:
            return 0;
    }
}
LRESULT userPage(HWND d, UINT m, WPARAM w, LPARAM) {
    // A first use finds no labels: the rows would show bare key names.
    if (m == WM_INITDIALOG &&
        L20_GetIniString("User Information String 97", kUserInfoKeys[0], "", kDlgConfigFile).empty())
        DlgUserInfo_WriteDefaultLabels();
    return listPage(d, m, w, kFieldInfoUser, &fillUserRows, g_sheet->userKeys);
}
LRESULT documentPage(HWND d, UINT m, WPARAM w, LPARAM) {
    return listPage(d, m, w, kFieldInfoDocument, &fillDocumentRows, g_sheet->docKeys);
}

// ---- Date page ------------------------------------------------------------------------------

LRESULT datePage(HWND d, UINT m, WPARAM w, LPARAM) {
    FieldRecord& r = pageRecord(kFieldInfoDate);
    switch (m) {
        case WM_INITDIALOG: {
            // One time serves all rows, so they cannot disagree when the clock moves on during the
            // loop.
            const DateParts now = Num_LocalTime();
            std::vector<HString>& forms = g_sheet->dateForms;
            forms.clear();
            // Row 0 stays chosen when the record's text is none of the presets, as with a new
            // field or a form made elsewhere.
            int chosen = 0;
            for (int row = 0; row < kDatePresetCount; ++row) {
                forms.push_back(DlgDate_Preset(row));
                addItem(d, kList, Code_HStrToUtf8(Num_FormatDate(forms.back(), now)));
                if (forms.back() == HStringView(r.subText)) chosen = row;
            }
            select(d, kList, chosen);
            return 0;
        }
        case kTabPageShown:
            enableSourceButton(d, false);
            return 0;
        case WM_COMMAND:
            if (LOWORD(w) != kList || HIWORD(w) != LBN_DBLCLK) return 0;
            confirm(d);
            return 1;
        case kTabPageApply: {
            const auto row = static_cast<std::size_t>(std::max(selection(d, kList), 0));
            if (row < g_sheet->dateForms.size()) storeUnits(r.subText, g_sheet->dateForms[row]);
            return 1;
        }
        default:
            return 0;
    }
}

// ---- The sheet ------------------------------------------------------------------------------

constexpr DLGPROC kPageProcs[4] = {&clickHerePage, &userPage, &documentPage, &datePage};

// The sheet's button that edits what a page lists.
void editSource(HWND sheet) {
    const int page = L20_TabDlgGetPage(sheet);
    HWND pageWindow = L20_TabDlgPageWindow(sheet, page);
    if (!pageWindow) return;
    bool changed = false;
    if (page == kFieldInfoUser) {
        // Rows below kUserInfoStandardItems are edited in the system options; the user's own rows,
        // and the case of no selection, go to the user information dialog. Only an answer of 1
        // counts as a change.
        const int row = selection(pageWindow, kList);
        changed = row >= 0 && row < kUserInfoStandardItems ? DlgSysOptions_Run(1) == 1
                                                           : DlgUserInfo_Run(sheet) == 1;
    } else if (page == kFieldInfoDocument) {
        constexpr int kActDocSummary = 89;
        Cmd_Execute(kActDocSummary, 15, nullptr, 0);
        // No result of the command is looked at, so the rows are refilled in any case.
        changed = true;
    }
    if (changed) SendMessage(pageWindow, WM_COMMAND, kRefill, 0);
    SetFocus(GetDlgItem(pageWindow, kList));
}

LRESULT sheetProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        // Static because the rows carry bare pointers into these strings, which thus stay valid
        // after this message has been handled.
        static std::string titles[4];
        TabPageRow rows[4];
        const int own = pageOfRecord(*g_sheet->rec);
        for (int i = 0; i < 4; ++i) {
            titles[i] = text(kTitles[i]);
            // The last value opens the tab: all four for a new field, only the record's own for a
            // change.
            rows[i] = {titles[i].c_str(), kPageProcs[i], 0, kPageTemplates[i], -1,
                       g_sheet->insert || i == own ? 1 : 0};
        }
        const int start = g_sheet->insert ? std::clamp(g_lastPage, 0, 3) : own;
        if (!g_sheet->insert) SetDlgItemText(d, IDOK, text(kChangeText).c_str());
        // If the pages cannot be made, the sheet ends with 0, which the caller sees as a cancel.
        if (!L20_TabDlgCreate(d, L20_CurrentResModule(), 0, start, 2, 2, 158, 126, rows, 4))
            L20_EndDialog(d, 0);
        return 0;
    }
    if (m == kDlgTooltipRequest) {
        // The edit button says what it edits on the page shown.
        const int page = L20_TabDlgGetPage(d);
        if (page != kFieldInfoUser && page != kFieldInfoDocument) return 0;
        const DlgTooltip tip[] = {
            {kEditSource, page == kFieldInfoUser ? kEditUserTip : kEditSummaryTip}};
        return Dlg_AnswerTooltip(d, w, tip);
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kEditSource) {
        editSource(d);
        return 1;
    }
    if (id == IDOK) {
        // The pages have written their copies (2376) by now.
        const int page = std::clamp(L20_TabDlgGetPage(d), 0, 3);
        // Kept after a change as well as after an insert, so changing a date field makes the next
        // insert start on the date page.
        g_lastPage = page;
        *g_sheet->rec = pageRecord(page);
        // The copy still has the kind and source the caller passed in; the confirmed page decides
        // both anew.
        g_sheet->rec->kind = page == kFieldInfoClickHere ? kKindClickHere : kKindValue;
        g_sheet->rec->subKind = kPageSource[page];
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, kHelpKeys[std::clamp(L20_TabDlgGetPage(d), 0, 3)], 0);
}

}  // namespace

int DlgFieldInfo_RowOf(const std::vector<std::string>& keys, const std::string& key) {
    const auto it = std::find(keys.begin(), keys.end(), key);
    // A missing key and the first key both give 0, so the result does not tell whether the key was
    // found.
    return it == keys.end() ? 0 : static_cast<int>(it - keys.begin());
}

int DlgFieldInfo_Run(FieldRecord* record, int insert) {
    if (!record) return 0;
    SheetState state;
    state.rec = record;
    state.insert = insert != 0;
    // Members that a page does not edit reach the result unchanged, since its copy starts as the
    // whole record.
    state.pages.fill(*record);
    g_sheet = &state;
    const int result = Dlg_RunModal(kSheetTemplate, nullptr, &sheetProc, nullptr);
    // The state is a local of this function, so the pointer must not outlive the modal run.
    g_sheet = nullptr;
    return result == 1 ? 1 : 0;
}
