// The find-documents dialogs (the query, the documents found, quick find
// and the word index) and the search's progress window.
#include "dialogs/find_documents_dialogs.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/calendar_dialog.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/dialog_history.h"
#include "files/preview/file_summary.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_access.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

// Runs four modal dialogs over a caller's QuickFindQuery and one modeless progress window over a
// caller's FindDocProgress. The query, quick find and index dialogs copy the record into a working
// copy when they open and copy it back on the commands that accept; the list of documents found
// works on the caller's record directly. The code a dialog ends with tells the caller what to do
// next: open, cancel, search, index or update. The progress window is created first, then updated
// and pumped while the work runs, and destroyed at the end. Each dialog keeps its state in one
// global, set before its window opens.
FindDocProgress g_findDocProgress;

namespace {

constexpr int kFindDocTemplate = RES_DIALOG(533);
constexpr int kFoundTemplate = RES_DIALOG(504);
constexpr int kQuickFindTemplate = RES_DIALOG(503);
constexpr int kIndexTemplate = RES_DIALOG(532);
constexpr int kProgressTemplate = RES_DIALOG(534);

// Shared controls.
constexpr int kScopeList = 1021;
constexpr int kDiskList = 1022;
constexpr int kFolderEdit = 1023;
constexpr int kTypeList = 1024;
constexpr int kDateCheck = 10008;
// The year, month and day spins have consecutive ids, so helpers take the first id and add 1 and
// 2. The calendar button follows as the fourth, which lets enableDates switch a whole group as one
// range.
constexpr int kFromYear = 10009;
constexpr int kFromCalendar = 10012;
constexpr int kToYear = 10013;
constexpr int kToCalendar = 10016;
constexpr int kHelpButton = 3;

// The query dialog.
constexpr int kQueryTitle = 2001;
constexpr int kTextBox = 2002;
constexpr int kNameBox = 2003;
constexpr int kWholeWord = 2004;
constexpr int kKindText = 2005;
constexpr int kKindSummary = 2006;
constexpr int kKindName = 2007;

// The documents found.
constexpr int kFoundQuery = 2001;
// Ids from 2001 up are used again in each template, so an id means something only together with
// its own dialog's window.
constexpr int kFoundCount = 2002;
constexpr int kFoundList = 2003;
constexpr int kFoundHeadings = 2005;
constexpr int kSearchAgain = 10001;
constexpr int kFoundSummary = 10002;

// Quick find.
constexpr int kQuickBox = 2001;
constexpr int kQuickPart = 2002;
constexpr int kQuickWhole = 2003;
constexpr int kQuickList = 2004;
constexpr int kQuickSearch = 2005;
constexpr int kQuickIndexFile = 2008;
constexpr int kQuickCount = 2009;
constexpr int kQuickOpen = 2010;
constexpr int kQuickHeadings = 2011;
constexpr int kQuickIndexButton = 10017;
constexpr int kQuickSummary = 10018;

// The word index.
constexpr int kIndexNew = 10002;
constexpr int kIndexUpdate = 10003;

// The progress window.
constexpr int kLineFirst = 101;
constexpr int kLineFound = 102;
constexpr int kLineCount = 103;
constexpr int kLinePath = 104;
constexpr int kLineExtra = 105;
constexpr int kLineBar = 106;
// Sent by DlgFindDocProgress_Update and DlgFindDocProgress_Finish to progressProc. Neither carries
// data: the procedure reads the record kept in g_progress.
constexpr UINT kMsgProgress = 1334;
constexpr UINT kMsgPrepared = 1335;

// The codes the dialogs end with. kEndOpen is also the plain OK of the query and of a new index,
// so its meaning depends on the dialog that returned it.
constexpr int kEndOpen = 1;
constexpr int kEndCancel = 2;
constexpr int kEndSearch = 50;
constexpr int kEndIndex = 53;
constexpr int kEndUpdate = 54;

// The longest query, in HChar units. The combo boxes, takeQuery and setQuery share this limit, so
// what is typed, remembered and stored stays the same text.
constexpr int kQueryLimit = 31;
constexpr int kHistoryKept = 8;
constexpr const char* kSection = "FindDocStr";
// Holds the last folder used, in the same section as the query histories; firstFolder falls back
// on it.
constexpr const char* kPathKey = "FindPath";

constexpr int kNameFormatsText = RES_TEXT(21806);
constexpr int kTextFormatsText = RES_TEXT(21807);
constexpr int kAllFilesText = RES_TEXT(21808);
constexpr int kDocumentsWithText = RES_TEXT(21809);
constexpr int kFilesNamedText = RES_TEXT(21810);
constexpr int kFoundCountText = RES_TEXT(21811);
constexpr int kIndexFileText = RES_TEXT(21812);
constexpr int kEmptyQueryText = RES_TEXT(21813);
constexpr int kEmptyQueryCaption = RES_TEXT(21814);
// Indexed by the progress mode, 0 to 3. The fifth title is for a refresh, which progressProc
// handles apart.
constexpr int kModeTitles[] = {RES_TEXT(21815), RES_TEXT(21816), RES_TEXT(21817), RES_TEXT(21832),
                               RES_TEXT(21818)};
constexpr int kBucketsText = RES_TEXT(21819);
constexpr int kFoundSoFarText = RES_TEXT(21820);
constexpr int kFilesOfText = RES_TEXT(21821);
constexpr int kCountingText = RES_TEXT(21822);
constexpr int kFilesSeenText = RES_TEXT(21823);
constexpr int kLookingText = RES_TEXT(21824);
constexpr int kIndexingTitleText = RES_TEXT(21825);
constexpr int kParagraphsText = RES_TEXT(21826);
constexpr int kPathText = RES_TEXT(21827);
// The texts for phases 1 to 4 of building an index; phase n is entry n - 1.
constexpr int kPhaseTexts[] = {RES_TEXT(21828), RES_TEXT(21829), RES_TEXT(21830), RES_TEXT(21831)};
// In the order of the scope values: the selected row is stored as q.scope unchanged, so reordering
// these changes what a choice means.
constexpr int kScopeTexts[] = {RES_TEXT(21833), RES_TEXT(21834), RES_TEXT(21835), RES_TEXT(21836)};
constexpr int kHeadingsText = RES_TEXT(21837);
constexpr int kPercentText = RES_TEXT(21838);
constexpr int kOkText = RES_TEXT(21805);

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// A resource text with its %d and %s markers filled in order ("%%" is a
// percent sign).
struct Arg {
    // The constructors convert implicitly, so a call can mix numbers and strings in one list, such
    // as {p.current, p.total}.
    std::string text;
    Arg(int n) : text(std::to_string(n)) {}
    Arg(std::string s) : text(std::move(s)) {}
};
// With the arguments 3 and 12, a pattern "%d of %d (100%%)" gives "3 of 12 (100%)". A marker left
// over when the arguments run out is copied as it stands, as is a lone percent sign at the end.
// Inserted text is not scanned again, so a percent sign in a path does no harm.
std::string formatted(int id, std::initializer_list<Arg> args) {
    const std::string pattern = resText(id);
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char k = pattern[i + 1];
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
            if ((k == 'd' || k == 's') && next != args.end()) {
                out += (next++)->text;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// Reads a fixed-size field that may be filled to its last byte without a terminator; strnlen stops
// at the size.
std::string field(const char* bytes, std::size_t size) {
    return std::string(bytes, strnlen(bytes, size));
}

// Clears the whole field first, so no bytes of a longer earlier text remain, and cuts the text to
// leave a terminating zero. The size must be at least 1, since size - 1 is unsigned.
void setField(char* bytes, std::size_t size, const std::string& text) {
    std::memset(bytes, 0, size);
    std::memcpy(bytes, text.data(), std::min(text.size(), size - 1));
}

// Takes the units up to the first zero, or all kFindQueryUnits when there is none.
HString queryOf(const QuickFindQuery& q) {
    std::size_t n = 0;
    while (n < kFindQueryUnits && q.query[n]) ++n;
    return HString(q.query, n);
}

// Zeroes the array before copying at most kQueryLimit units, so a shorter query leaves no tail of
// the previous one.
void setQuery(QuickFindQuery& q, const HString& text) {
    std::fill(std::begin(q.query), std::end(q.query), HChar{0});
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kQueryLimit), q.query);
}

void show(HWND d, int id, bool on) {
    // A control the template lacks is skipped, here and in focus.
    if (HWND item = GetDlgItem(d, id)) ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}

void focus(HWND d, int id) {
    if (HWND item = GetDlgItem(d, id)) SetFocus(item);
}

void setText(HWND d, int id, const std::string& text) {
    SetDlgItemText(d, id, text.c_str());
}

// Gives an empty string when the control is missing, because the buffer starts zeroed. Longer text
// is cut to kFindPathBytes - 1 bytes.
std::string itemText(HWND d, int id) {
    char buffer[kFindPathBytes] = {};
    if (HWND item = GetDlgItem(d, id)) GetWindowText(item, buffer, sizeof buffer);
    return buffer;
}

// --- Dates ---------------------------------------------------------------------------------

struct Ymd {
    // The full year, the month from 1 and the day from 1, as the spins show them.
    int year, month, day;
};

Ymd today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The tm structure counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Unpacks a DOS date: the day in bits 0 to 4, the month in bits 5 to 8, the years since 1980 in
// the seven bits above. For 23143 that is 45, 3 and 7, so 7 March 2025. Zero stands for no date
// and gives today.
Ymd fromDos(std::int32_t dos) {
    if (dos == 0) return today();
    return {1980 + ((dos >> 9) & 0x7F), (dos >> 5) & 0x0F, dos & 0x1F};
}

// The reverse of fromDos: 7 March 2025 is 45 * 512 + 3 * 32 + 7 = 23143. It masks nothing, so the
// parts must already be in range, as clamped leaves them.
std::int32_t toDos(const Ymd& d) {
    return ((d.year - 1980) << 9) | (d.month << 5) | d.day;
}

// Holds each part to the range its spin is given in initDates. The last year, 2099, is 119 years
// after 1980 and so fits the seven bits of a DOS date.
Ymd clamped(Ymd d) {
    return {std::clamp(d.year, 1980, 2099), std::clamp(d.month, 1, 12), std::clamp(d.day, 1, 31)};
}

void showDate(HWND d, int firstSpin, const Ymd& date) {
    dlg::setSpin(d, firstSpin, date.year);
    dlg::setSpin(d, firstSpin + 1, date.month);
    dlg::setSpin(d, firstSpin + 2, date.day);
}

Ymd readDate(HWND d, int firstSpin) {
    return clamped({dlg::spinValue(d, firstSpin), dlg::spinValue(d, firstSpin + 1),
                    dlg::spinValue(d, firstSpin + 2)});
}

void enableDates(HWND d, bool on) {
    dlg::enableRange(d, kFromYear, kFromCalendar, on);
    dlg::enableRange(d, kToYear, kToCalendar, on);
}

void initDates(HWND d, QuickFindQuery& q) {
    // The limits for year, month and day, in the order of the spin ids; the low word of the
    // message carries the lower limit and the high word the upper. Keep them in step with clamped.
    const int ranges[3][2] = {{1980, 2099}, {1, 12}, {1, 31}};
    for (int first : {kFromYear, kToYear})
        for (int k = 0; k < 3; ++k)
            SendDlgItemMessage(d, first + k, kSpinSetRange, static_cast<WPARAM>(-1),
                               MAKELPARAM(ranges[k][0], ranges[k][1]));
    // A record without dates gets today for both ends. This changes the dialog's working copy, not
    // the caller's record.
    if (q.from == 0) q.from = toDos(today());
    if (q.to == 0) q.to = toDos(today());
    showDate(d, kFromYear, fromDos(q.from));
    showDate(d, kToYear, fromDos(q.to));
    dlg::check(d, kDateCheck, q.dateFilter != 0);
    enableDates(d, q.dateFilter != 0);
}

// Opens the calendar on the date now in the spins and writes back only when it returns 1. The
// query itself is not touched; it gets the dates from readDates when the dialog is accepted.
void pickDate(HWND d, int firstSpin) {
    const Ymd now = readDate(d, firstSpin);
    CalendarDate date{now.year, now.month, now.day};
    if (Dlg20_ChooseDate(&date) == 1) showDate(d, firstSpin, clamped({date.year, date.month, date.day}));
}

// The date controls' commands; true when `id` was one.
bool dateCommand(HWND d, int id, QuickFindQuery& q) {
    if (id == kDateCheck) {
        // The check box goes into the query at once, unlike the dates beside it.
        q.dateFilter = dlg::checked(d, kDateCheck) ? 1 : 0;
        enableDates(d, q.dateFilter != 0);
        return true;
    }
    if (id == kFromCalendar || id == kToCalendar) {
        pickDate(d, id == kFromCalendar ? kFromYear : kToYear);
        return true;
    }
    return false;
}

// Stores both dates even when the filter is off, so they are there again the next time the dialog
// opens on this record.
void readDates(HWND d, QuickFindQuery& q) {
    q.from = toDos(readDate(d, kFromYear));
    q.to = toDos(readDate(d, kToYear));
}

// --- The folder, the scope and the file type -------------------------------------------------

std::vector<std::string> disks() {
    std::vector<std::string> out;
    // Pseudo file systems are left out, and a path mounted over more than once is listed once.
    for (const MountPoint& m : File_MountPoints())
        if (!File_IsPseudoFileSystem(m.type) && std::find(out.begin(), out.end(), m.path) == out.end())
            out.push_back(m.path);
    // The list is never empty: without a usable mount point it offers the root.
    if (out.empty()) out.push_back("/");
    return out;
}

// An empty path stays empty rather than turning into the root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The folder shown first: the record's when it exists, else the last one
// used, else the current folder.
std::string firstFolder(const QuickFindQuery& q) {
    std::string folder = field(q.folder, sizeof q.folder);
    if (folder.empty() || !L20_DirExists(folder.c_str()))
        folder = L20_GetIniString(kSection, kPathKey, "", kDlgConfigFile);
    if (folder.empty() || !L20_DirExists(folder.c_str())) {
        // The error_code overload does not throw; if the current folder can't be read, the result
        // is an empty string and the edit box starts empty.
        std::error_code ec;
        folder = std::filesystem::current_path(ec).string();
    }
    return withSlash(std::filesystem::path(folder).lexically_normal().string());
}

// A folder typed by hand counts only when it exists: the search or the
// index over a misspelt one found nothing and said it had done its work.
bool isFolder(const std::string& folder) {
    // Relative paths are refused, since they would depend on the program's current folder.
    if (folder.empty() || folder[0] != '/') return false;
    return L20_DirExists(std::filesystem::path(folder).lexically_normal().c_str()) != 0;
}

// OK is open when the scope covers everything, where no folder is needed, or when the typed folder
// exists. It reads the edit box, so call it after the box or the scope has changed.
void updateOk(HWND d, int okId, const QuickFindQuery& q) {
    dlg::enable(d, okId, q.scope == kFindScopeAll || isFolder(itemText(d, kFolderEdit)));
}

void initFolder(HWND d, QuickFindQuery& q, int okId) {
    SendDlgItemMessage(d, kScopeList, kListReset, 0, 0);
    for (const int text : kScopeTexts) dlg::addItem(d, kScopeList, resText(text));
    // A scope above 3 shows the last row; q.scope itself keeps its value until another row is
    // chosen.
    dlg::select(d, kScopeList, static_cast<int>(std::min<std::uint32_t>(q.scope, 3)));
    SendDlgItemMessage(d, kDiskList, kListReset, 0, 0);
    for (const std::string& disk : disks()) dlg::addItem(d, kDiskList, disk);
    setText(d, kFolderEdit, firstFolder(q));
    dlg::enable(d, kFolderEdit, q.scope != kFindScopeAll);
    dlg::enable(d, kDiskList, q.scope != kFindScopeAll);
    // Comes last because it checks the folder text set just above.
    updateOk(d, okId, q);
}

void initTypes(HWND d, const QuickFindQuery& q) {
    SendDlgItemMessage(d, kTypeList, kListReset, 0, 0);
    dlg::addItem(d, kTypeList, "jwd, jwt, frm");
    dlg::addItem(d, kTypeList, resText(kAllFilesText));
    // Row 1 is all files and row 0 the three document types; folderCommand reads the rows the same
    // way.
    dlg::select(d, kTypeList, q.allFiles ? 1 : 0);
}

// The scope, disk, folder and type controls' commands; true when `id` was
// one of them.
bool folderCommand(HWND d, int id, int code, QuickFindQuery& q, int okId) {
    if (id == kScopeList && code == CBN_SELCHANGE) {
        // With nothing selected the selection is negative; it becomes row 0 instead of a huge
        // unsigned value.
        q.scope = static_cast<std::uint32_t>(std::max(0, dlg::selection(d, kScopeList)));
        dlg::enable(d, kFolderEdit, q.scope != kFindScopeAll);
        dlg::enable(d, kDiskList, q.scope != kFindScopeAll);
        updateOk(d, okId, q);
        return true;
    }
    if (id == kDiskList && code == CBN_SELCHANGE) {
        const int at = dlg::selection(d, kDiskList);
        // The disks are read afresh, and the row is taken as an index into the new list. Mounts
        // can change while the dialog is open, hence the bounds check before using it.
        const auto all = disks();
        if (at >= 0 && at < static_cast<int>(all.size()))
            setText(d, kFolderEdit, withSlash(all[static_cast<std::size_t>(at)]));
        updateOk(d, okId, q);
        return true;
    }
    // Takes every notification of the edit box, though only a change of text has an effect, so
    // none goes on to the dialog's other handlers.
    if (id == kFolderEdit) {
        if (code == EN_CHANGE) updateOk(d, okId, q);
        return true;
    }
    if (id == kTypeList && code == CBN_SELCHANGE) {
        q.allFiles = dlg::selection(d, kTypeList) == 1 ? 1 : 0;
        return true;
    }
    return false;
}

// The folder typed or chosen; empty when there is none.
std::string chosenFolder(HWND d) {
    // Returns a normalised absolute path with a closing slash: "/home/../srv" becomes "/srv/" if
    // that folder exists. Empty covers both an empty box and a folder that doesn't exist, so
    // callers need one test.
    std::string folder = itemText(d, kFolderEdit);
    if (!isFolder(folder)) return {};
    return withSlash(std::filesystem::path(folder).lexically_normal().string());
}

// Records the folder twice: in the settings for the next opening, and in the query for the search.
void storeFolder(QuickFindQuery& q, const std::string& folder) {
    L20_WriteIniString(kSection, kPathKey, folder.c_str(), kDlgConfigFile);
    setField(q.folder, sizeof q.folder, withSlash(folder));
}

// --- Histories -------------------------------------------------------------------------------

void loadHistory(HWND d, int id, const char* prefix) {
    // Sets the length limit, fills the box with the saved entries and, if there were any, selects
    // the first one, so the dialog opens on a remembered query.
    SendDlgItemMessage(d, id, kComboLimitText, kQueryLimit, 0);
    if (Util_ComboLoadHistory(GetDlgItem(d, id), kDlgConfigFile, kSection, prefix, kHistoryKept) > 0)
        dlg::select(d, id, 0);
}

void saveHistory(HWND d, int id, const char* prefix) {
    Util_ComboSaveHistory(GetDlgItem(d, id), kDlgConfigFile, kSection, prefix, kHistoryKept);
}

// Reads the box and puts a query that isn't empty into its history, selecting row 0 afterwards. An
// empty one is returned without touching the history. The entries reach the settings file only
// through saveHistory, so call that after this.
HString takeQuery(HWND d, int id) {
    const HString text = dlg::comboHText(d, id, kQueryLimit);
    if (!text.empty()) {
        dlg::pushHistory(d, id, text, kQueryLimit);
        dlg::select(d, id, 0);
    }
    return text;
}

// --- Results ---------------------------------------------------------------------------------

void fillResults(HWND d, int listId, int headingsId, const QuickFindQuery& q) {
    // Two tab stops set the columns of the result lines.
    const int stops[] = {140, 270};
    SendDlgItemMessage(d, listId, kListSetTabStops, 2, reinterpret_cast<LPARAM>(stops));
    SendDlgItemMessage(d, listId, kListReset, 0, 0);
    // Row i is result i. The dialogs store the selected row as q.chosen and pass it to
    // showSummary, so the list must keep this order.
    for (int i = 0; q.results && i < q.count; ++i)
        dlg::addItem(d, listId, Util_NamedListFormat(&q.results[i]));
    setText(d, headingsId, resText(kHeadingsText));
}

void showSummary(const QuickFindQuery& q, int row) {
    // The selection is negative when no row is selected, so callers may pass it on unchecked.
    if (!q.results || row < 0 || row >= q.count) return;
    DocFile_SummaryDialog(q.results[row].name);
}

// --- The find-documents query (533) --------------------------------------------------------

struct FindDocState {
    // The record given to DlgFindDoc_Run; it is read when the dialog opens and written only on OK,
    // so cancelling leaves it as it was.
    QuickFindQuery* caller = nullptr;
    QuickFindQuery work;
};
FindDocState g_find;

// The text box and the name box take turns on screen, with separate histories. The file type has
// no use in a search by name, and whole words apply only to a search in the text.
void showKind(HWND d) {
    const QuickFindQuery& q = g_find.work;
    const bool byName = q.kind == kFindDocName;
    setText(d, kQueryTitle, resText(byName ? kNameFormatsText : kTextFormatsText));
    dlg::enable(d, kTypeList, !byName);
    dlg::enable(d, kWholeWord, q.kind == kFindDocText);
    show(d, kNameBox, byName);
    show(d, kTextBox, !byName);
}

void saveFindHistories(HWND d) {
    saveHistory(d, kTextBox, "FindDocString");
    saveHistory(d, kNameBox, "FindDocName");
}

LRESULT findDocProc(HWND d, UINT m, WPARAM w, LPARAM) {
    QuickFindQuery& q = g_find.work;
    switch (m) {
        case WM_INITDIALOG: {
            q = *g_find.caller;
            // A kind this dialog doesn't offer, such as the index kinds of quick find, falls back
            // to a text search, so one of the three radio buttons is checked.
            if (q.kind != kFindDocSummary && q.kind != kFindDocName) q.kind = kFindDocText;
            dlg::check(d, kKindText, q.kind == kFindDocText);
            dlg::check(d, kKindSummary, q.kind == kFindDocSummary);
            dlg::check(d, kKindName, q.kind == kFindDocName);
            initTypes(d, q);
            initFolder(d, q, IDOK);
            initDates(d, q);
            dlg::check(d, kWholeWord, q.wholeWord != 0);
            loadHistory(d, kTextBox, "FindDocString");
            SendDlgItemMessage(d, kNameBox, kComboSetInputMode, 0, L20_ImeFileNameMode());
            loadHistory(d, kNameBox, "FindDocName");
            showKind(d);
            focus(d, q.kind == kFindDocName ? kNameBox : kTextBox);
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            const int code = HIWORD(w);
            if (id == kKindText || id == kKindSummary || id == kKindName) {
                q.kind = id == kKindText ? kFindDocText : id == kKindSummary ? kFindDocSummary : kFindDocName;
                showKind(d);
                return 1;
            }
            // Each helper says whether the command was its own; the rest of the branch sees only
            // the buttons.
            if (folderCommand(d, id, code, q, IDOK) || dateCommand(d, id, q)) return 1;
            if (id == IDOK) {
                // Takes the query from the box in view; the other box's text is ignored.
                setQuery(q, takeQuery(d, q.kind == kFindDocName ? kNameBox : kTextBox));
                q.indexMode = 0;
                q.wholeWord = dlg::checked(d, kWholeWord) ? 1 : 0;
                // Saved before the folder is checked, so the typed query is remembered even when
                // OK is turned down.
                saveFindHistories(d);
                const std::string folder = chosenFolder(d);
                // The dialog stays open when a folder is needed and the typed one doesn't exist.
                // The button is normally disabled then, but the folder can vanish after it was
                // last checked.
                if (folder.empty() && q.scope != kFindScopeAll) return 1;
                if (!folder.empty()) storeFolder(q, folder);
                // The dates must be read before the copy on the next line, the one place where the
                // caller's record gets the edits.
                readDates(d, q);
                *g_find.caller = q;
                L20_EndDialog(d, kEndOpen);
                return 1;
            }
            if (id == IDCANCEL) {
                saveFindHistories(d);
                // Cancelling still remembers a valid folder for the next opening, in the settings
                // only; the caller's record is not changed.
                const std::string folder = chosenFolder(d);
                if (!folder.empty()) L20_WriteIniString(kSection, kPathKey, folder.c_str(), kDlgConfigFile);
                L20_EndDialog(d, kEndCancel);
                return 1;
            }
            return Dlg_EndOrHelp(d, id, "FIND_FILE2_HELP", kEndCancel);
        }
        default:
            return 0;
    }
}

// --- The documents found (504) -------------------------------------------------------------

QuickFindQuery* g_found = nullptr;

LRESULT foundProc(HWND d, UINT m, WPARAM w, LPARAM) {
    // There is no working copy here: the choice goes straight into the caller's record, which also
    // holds the results being listed.
    QuickFindQuery& q = *g_found;
    switch (m) {
        case WM_INITDIALOG: {
            const std::string query = Code_HStrToUtf8(queryOf(q));
            setText(d, kFoundQuery,
                    resText(q.kind == kFindDocName ? kFilesNamedText : kDocumentsWithText) + query);
            setText(d, kFoundCount, formatted(kFoundCountText, {q.count}));
            fillResults(d, kFoundList, kFoundHeadings, q);
            // Both buttons need a row, so they stay disabled until the first selection.
            dlg::enable(d, kFoundSummary, false);
            dlg::enable(d, IDOK, false);
            focus(d, kFoundList);
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            const int code = HIWORD(w);
            if (id == kFoundList) {
                const int row = dlg::selection(d, kFoundList);
                if (code == LBN_SELCHANGE && row >= 0) {
                    q.chosen = row;
                    dlg::enable(d, kFoundSummary, true);
                    dlg::enable(d, IDOK, true);
                } else if (code == LBN_DBLCLK && row >= 0) {
                    q.chosen = row;
                    L20_EndDialog(d, kEndOpen);
                }
                return 1;
            }
            if (id == IDOK) {
                // The row is asked for again instead of relying on the button's state; without one
                // the dialog stays open.
                const int row = dlg::selection(d, kFoundList);
                if (row >= 0) {
                    q.chosen = row;
                    L20_EndDialog(d, kEndOpen);
                }
                return 1;
            }
            if (id == kSearchAgain) {
                // The caller sees this code and runs the query again; the dialog itself searches
                // nothing.
                L20_EndDialog(d, kEndSearch);
                return 1;
            }
            if (id == kFoundSummary) {
                showSummary(q, dlg::selection(d, kFoundList));
                return 1;
            }
            return Dlg_EndOrHelp(d, id, "FIND_WORD_BOX_HELP", kEndCancel);
        }
        default:
            return 0;
    }
}

// --- Quick find (503) ------------------------------------------------------------------------

struct QuickState {
    QuickFindQuery* caller = nullptr;
    QuickFindQuery work;
    // Which button Enter stands for: IDOK opens the chosen document when this is set and starts a
    // search when it isn't.
    bool openIsDefault = false;
};
QuickState g_quick;

// Moves the default look from one button to the other; the last argument asks for a redraw. The
// look alone doesn't decide what Enter does, so callers set openIsDefault with it.
void makeDefault(HWND d, int id, int other) {
    SendDlgItemMessage(d, id, kBtnSetStyle, BS_DEFPUSHBUTTON, 1);
    SendDlgItemMessage(d, other, kBtnSetStyle, BS_PUSHBUTTON, 1);
}

// Used when the query is about to change: Enter searches and the Open button disappears.
void searchIsDefault(HWND d) {
    g_quick.openIsDefault = false;
    makeDefault(d, kQuickSearch, kQuickOpen);
    show(d, kQuickOpen, false);
}

// Used when there are results: shows and enables Open and makes it what Enter does.
void openIsDefault(HWND d) {
    g_quick.openIsDefault = true;
    show(d, kQuickOpen, true);
    dlg::enable(d, kQuickOpen, true);
    makeDefault(d, kQuickOpen, kQuickSearch);
}

LRESULT quickProc(HWND d, UINT m, WPARAM w, LPARAM) {
    QuickFindQuery& q = g_quick.work;
    switch (m) {
        case WM_INITDIALOG: {
            q = *g_quick.caller;
            dlg::check(d, kQuickWhole, q.kind == kFindDocIndexWord);
            dlg::check(d, kQuickPart, q.kind != kFindDocIndexWord);
            // Quick find knows two kinds, part of a word and the whole word; a record with another
            // kind is treated as part of a word.
            if (q.kind != kFindDocIndexWord) q.kind = kFindDocIndexPart;
            setText(d, kQuickIndexFile, formatted(kIndexFileText, {field(q.indexPath, sizeof q.indexPath)}));
            setText(d, kQuickCount, formatted(kFoundCountText, {q.count}));
            initDates(d, q);
            fillResults(d, kQuickList, kQuickHeadings, q);
            loadHistory(d, kQuickBox, "FindDocString");
            // The record's own query takes precedence over the remembered one that loadHistory has
            // just selected.
            if (!queryOf(q).empty()) dlg::setComboHText(d, kQuickBox, queryOf(q));
            if (q.count > 0) {
                dlg::enable(d, kQuickSummary, false);
                openIsDefault(d);
                // Must follow openIsDefault, which enables the button; nothing is selected yet, so
                // it waits for a row.
                dlg::enable(d, kQuickOpen, false);
                focus(d, kQuickList);
            } else {
                dlg::enable(d, kQuickSummary, false);
                searchIsDefault(d);
                focus(d, kQuickBox);
            }
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            const int code = HIWORD(w);
            // Handled first because a command not recognised further down counts as a change to
            // the query.
            if (id == IDCANCEL || id == kHelpButton)
                return Dlg_EndOrHelp(d, id, "FIND_FILE1_HELP", kEndCancel);
            if (id == kQuickList) {
                const int row = dlg::selection(d, kQuickList);
                if (row >= 0) {
                    q.chosen = row;
                    // The choice reaches the caller on selection, even if the dialog is then
                    // cancelled; the rest of the working copy goes only when the dialog is
                    // accepted.
                    g_quick.caller->chosen = row;
                    dlg::enable(d, kQuickSummary, true);
                    openIsDefault(d);
                    if (code == LBN_DBLCLK) {
                        *g_quick.caller = q;
                        L20_EndDialog(d, kEndOpen);
                    }
                }
                return 1;
            }
            // Enter arrives here only while Open is the default; otherwise it falls through to the
            // search below.
            if (id == kQuickOpen || (id == IDOK && g_quick.openIsDefault)) {
                const int row = dlg::selection(d, kQuickList);
                if (row >= 0) {
                    q.chosen = row;
                    *g_quick.caller = q;
                    L20_EndDialog(d, kEndOpen);
                }
                return 1;
            }
            if (id == kQuickSearch || id == kQuickIndexButton || id == IDOK) {
                const HString text = takeQuery(d, kQuickBox);
                // A search needs a query, but the index button may leave with an empty one. The
                // dialog stays open after the message.
                if (id != kQuickIndexButton && text.empty()) {
                    MessageBoxRequest request = Dlg_BoxRequest(std::span<const int>(&kOkText, 1));
                    L20_MessageBox(d, resText(kEmptyQueryText).c_str(),
                                   resText(kEmptyQueryCaption).c_str(), MB_ICONSTOP, &request);
                    focus(d, kQuickBox);
                    return 1;
                }
                setQuery(q, text);
                saveHistory(d, kQuickBox, "FindDocString");
                // The dates go into the working copy before it is copied to the caller, for a
                // search and for the index button alike.
                readDates(d, q);
                *g_quick.caller = q;
                L20_EndDialog(d, id == kQuickIndexButton ? kEndIndex : kEndSearch);
                return 1;
            }
            if (id == kQuickPart || id == kQuickWhole) {
                q.kind = id == kQuickPart ? kFindDocIndexPart : kFindDocIndexWord;
            } else if (id == kQuickSummary) {
                showSummary(q, dlg::selection(d, kQuickList));
                return 1;
            } else {
                dateCommand(d, id, q);
            }
            // Commands that get this far, such as a changed kind or date, mean the listed results
            // may no longer fit the query, so Enter goes back to searching.
            searchIsDefault(d);
            return 1;
        }
        default:
            return 0;
    }
}

// --- The word index (532) --------------------------------------------------------------------

struct IndexState {
    QuickFindQuery* caller = nullptr;
    QuickFindQuery work;
    int choice = 0;  // 0 a new index, 1 update it; kept between openings
    // The folder shown when the dialog opened. An update uses this one and not what was typed
    // since.
    std::string openedFolder;
};
IndexState g_index;

LRESULT indexProc(HWND d, UINT m, WPARAM w, LPARAM) {
    QuickFindQuery& q = g_index.work;
    switch (m) {
        case WM_INITDIALOG:
            q = *g_index.caller;
            initTypes(d, q);
            initFolder(d, q, IDOK);
            g_index.openedFolder = firstFolder(q);
            dlg::check(d, kIndexNew, g_index.choice == 0);
            dlg::check(d, kIndexUpdate, g_index.choice == 1);
            focus(d, kFolderEdit);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(w);
            const int code = HIWORD(w);
            if (folderCommand(d, id, code, q, IDOK)) return 1;
            if (id == IDOK) {
                if (dlg::checked(d, kIndexUpdate)) {
                    g_index.choice = 1;
                    // Updating ignores the edit box and stores the folder from the opening; a new
                    // index, below, takes the typed one.
                    storeFolder(q, g_index.openedFolder);
                    *g_index.caller = q;
                    L20_EndDialog(d, kEndUpdate);
                    return 1;
                }
                g_index.choice = 0;
                const std::string folder = chosenFolder(d);
                // The same rule as in findDocProc: without an existing folder only the widest
                // scope may go on.
                if (folder.empty() && q.scope != kFindScopeAll) return 1;
                if (!folder.empty()) storeFolder(q, folder);
                *g_index.caller = q;
                L20_EndDialog(d, kEndOpen);
                return 1;
            }
            if (id == IDCANCEL) {
                const std::string folder = chosenFolder(d);
                if (!folder.empty()) L20_WriteIniString(kSection, kPathKey, folder.c_str(), kDlgConfigFile);
                L20_EndDialog(d, kEndCancel);
                return 1;
            }
            return Dlg_EndOrHelp(d, id, "FIND_FILE3_HELP", kEndCancel);
        }
        default:
            return 0;
    }
}

// --- The progress window (534) ---------------------------------------------------------------

struct ProgressWindow {
    HWND window = nullptr;
    // Set by the window's commands and returned by DlgFindDocProgress_PumpMessages; the search has
    // to ask for it, as nothing here stops the work.
    bool cancelled = false;
    // The caller's record, not a copy. It must stay alive while the window is open, because each
    // message reads it.
    FindDocProgress* record = nullptr;
    // What the window showed last, and what Update last sent.
    int current = 0, paragraphs = 0, found = 0, phase = 0;
    // Starting at -1 lets the first update through, whatever counts from 0 up it brings.
    int sentCurrent = -1, sentParagraphs = -1;
};
ProgressWindow g_progress;

// The first 40 characters of the path.
std::string progressPath(const FindDocProgress& p) {
    // Converted to HString before cutting, so the limit counts characters and doesn't split a
    // UTF-8 sequence.
    const HString path = Code_Utf8ToHStr(field(p.path, sizeof p.path));
    return formatted(kPathText, {Code_HStrToUtf8(HStringView(path).substr(0, 40))});
}

// An index search counts buckets and a name search shows only the files seen, without a total; the
// other modes show files out of a total.
void showCount(HWND d, const FindDocProgress& p) {
    if (p.mode == kProgressIndexSearch)
        setText(d, kLineCount, formatted(kBucketsText, {p.current, p.total}));
    else if (p.mode == kProgressNameSearch)
        setText(d, kLineCount, formatted(kFilesSeenText, {p.current}));
    else
        setText(d, kLineCount, formatted(kFilesOfText, {p.current, p.total}));
}

void showBar(HWND d, const FindDocProgress& p) {
    // A name search has no total to measure against, and a total of zero must not reach the
    // division below.
    if (p.mode == kProgressNameSearch || p.total <= 0) return;
    // Multiplies before dividing, since integer division would otherwise give 0 until the end: 37
    // of 150 is 3700 / 150 = 24 percent.
    setText(d, kLineBar, formatted(kPercentText, {std::clamp(p.current * 100 / p.total, 0, 100)}));
}

LRESULT progressProc(HWND d, UINT m, WPARAM, LPARAM) {
    FindDocProgress* p = g_progress.record;
    switch (m) {
        case WM_INITDIALOG: {
            if (!p) return 0;
            // A refresh differs from a build only in its title. The mode is then changed in the
            // caller's record, so the later messages treat it as a build and show its phases.
            if (p->mode == kProgressIndexRefresh) {
                SetWindowText(d, resText(kModeTitles[4]).c_str());
                p->mode = kProgressIndexBuild;
            } else {
                // The clamp keeps an unexpected mode within the titles.
                SetWindowText(d, resText(kModeTitles[std::clamp(p->mode, 0, 3)]).c_str());
            }
            const std::string query = Code_HStrToUtf8(
                HString(p->query, std::find(std::begin(p->query), std::end(p->query), HChar{0})));
            // The line shown while the total is still being worked out. It stays empty for an
            // index search, which shows its bar from the start.
            std::string extra;
            switch (p->mode) {
                case kProgressIndexSearch:
                    setText(d, kLineFirst, resText(kDocumentsWithText) + query);
                    setText(d, kLineFound, formatted(kFoundSoFarText, {p->found}));
                    break;
                case kProgressFolderSearch:
                    setText(d, kLineFirst, resText(kDocumentsWithText) + query);
                    setText(d, kLineFound, formatted(kFoundSoFarText, {p->found}));
                    extra = resText(kCountingText);
                    break;
                case kProgressNameSearch:
                    setText(d, kLineFirst, resText(kFilesNamedText) + query);
                    setText(d, kLineFound, formatted(kFoundSoFarText, {p->found}));
                    extra = resText(kLookingText);
                    break;
                default:
                    setText(d, kLineFirst, resText(kIndexingTitleText));
                    setText(d, kLineFound, formatted(kParagraphsText, {p->paragraphs}));
                    extra = resText(kCountingText);
                    break;
            }
            showCount(d, *p);
            setText(d, kLinePath, progressPath(*p));
            setText(d, kLineExtra, extra);
            show(d, kLineExtra, !extra.empty());
            // The other modes get their bar with kMsgPrepared, in place of the extra line.
            show(d, kLineBar, p->mode == kProgressIndexSearch);
            showBar(d, *p);
            // Remembers what is on screen, so the first progress message rewrites only the lines
            // that differ.
            g_progress.current = p->current;
            g_progress.paragraphs = p->paragraphs;
            g_progress.found = p->found;
            g_progress.phase = p->phase;
            g_progress.cancelled = false;
            return 1;
        }
        case kMsgProgress:
            if (!p) return 1;
            // The heading changes only when a build enters a new phase; the range check protects
            // the lookup in kPhaseTexts.
            if (p->phase != g_progress.phase && p->mode == kProgressIndexBuild && p->phase >= 1 &&
                p->phase <= 4)
                setText(d, kLineFirst, resText(kPhaseTexts[p->phase - 1]));
            // Found documents and indexed paragraphs share one line. If the paragraph count has
            // moved it is shown; otherwise a changed number of finds is.
            if (p->paragraphs == g_progress.paragraphs && p->found != g_progress.found)
                setText(d, kLineFound, formatted(kFoundSoFarText, {p->found}));
            else if (p->paragraphs != g_progress.paragraphs)
                setText(d, kLineFound, formatted(kParagraphsText, {p->paragraphs}));
            // The path and the count are redrawn only when the current number moves, so a new path
            // with the same number isn't shown yet.
            if (p->current != g_progress.current) {
                showBar(d, *p);
                setText(d, kLinePath, progressPath(*p));
                showCount(d, *p);
            }
            g_progress.current = p->current;
            g_progress.paragraphs = p->paragraphs;
            g_progress.found = p->found;
            g_progress.phase = p->phase;
            return 1;
        case kMsgPrepared:
            // The preparation is over: the extra line gives way to the bar.
            show(d, kLineExtra, false);
            show(d, kLineBar, true);
            if (p) showBar(d, *p);
            return 1;
        case WM_COMMAND:
            // A command only raises the flag. The window stays until the search notices and calls
            // DlgFindDocProgress_Destroy.
            g_progress.cancelled = true;
            return 1;
        case WM_DESTROY:
            L20_ModelessRemove(d);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

int DlgFindDoc_Run(QuickFindQuery* query) {
    // The caller's record must be in place before the dialog runs, because WM_INITDIALOG reads it;
    // the other dialogs' run functions follow the same order.
    g_find.caller = query;
    return Dlg_RunModal(kFindDocTemplate, nullptr, findDocProc, query);
}

int DlgFindWord_Run(QuickFindQuery* query) {
    // The dialog ends with kEndOpen and the row in query->chosen, with kEndSearch to search again,
    // or with kEndCancel.
    g_found = query;
    return Dlg_RunModal(kFoundTemplate, nullptr, foundProc, query);
}

int DlgQuickFindDoc_Run(QuickFindQuery* query) {
    // The dialog ends with kEndOpen, kEndSearch, kEndIndex or kEndCancel. It does no searching
    // itself, so the caller runs the query and opens the dialog again to show the results.
    g_quick.caller = query;
    return Dlg_RunExpandable(kQuickFindTemplate, "QuickFindDoc", 0, nullptr, quickProc, query);
}

int DlgQuickFindDocument_Run(QuickFindQuery* query) {
    // The dialog ends with kEndOpen for a new index, kEndUpdate to update the existing one, or
    // kEndCancel.
    g_index.caller = query;
    return Dlg_RunExpandable(kIndexTemplate, "QuickFindDocument", 0, nullptr, indexProc, query);
}

void DlgFindDocProgress_Create(FindDocProgress* progress) {
    // One progress window at a time. The old one goes before the state is reset, since the reset
    // would lose its handle.
    DlgFindDocProgress_Destroy();
    g_progress = {};
    // Set before the window is created, because WM_INITDIALOG fills the lines from it.
    g_progress.record = progress;
    // Without its window the search runs all the same, uncancellable.
    L20_ErrorPush();
    g_progress.window = L20_CreateDialogParam(L20_CurrentResModule(), kProgressTemplate,
                                              GetActiveWindow(), progressProc, 0);
    L20_ErrorPop();
    if (g_progress.window) L20_ModelessAdd(1, g_progress.window);
}

void DlgFindDocProgress_Update(FindDocProgress* progress) {
    if (!g_progress.window || !progress) return;
    // Skips a report only when both counts are behind those last sent. After 8 files and 20
    // paragraphs, 5 and 12 is dropped, but 5 and 20 still goes through.
    if (progress->current < g_progress.sentCurrent && progress->paragraphs < g_progress.sentParagraphs)
        return;
    // SendMessage returns after the window has read the record, so the search may change it again
    // straight away. The window reads the record given at creation; the argument here only decides
    // whether to send.
    SendMessage(g_progress.window, kMsgProgress, 0, 0);
    g_progress.sentCurrent = progress->current;
    g_progress.sentParagraphs = progress->paragraphs;
}

void DlgFindDocProgress_Finish() {
    if (g_progress.window) SendMessage(g_progress.window, kMsgPrepared, 0, 0);
}

bool DlgFindDocProgress_PumpMessages() {
    // Without a window there is nothing to cancel, so the answer is false.
    if (!g_progress.window) return false;
    // Call this regularly during the work: it lets the window handle its messages, and so a press
    // of Cancel can set the flag returned below.
    Ui_PumpWhileBusy(g_progress.window, &g_progress.cancelled);
    return g_progress.cancelled;
}

void DlgFindDocProgress_Destroy() {
    if (g_progress.window) {
        L20_ModelessAdd(0, g_progress.window);
        DestroyWindow(g_progress.window);
    }
    // Clearing the handle turns later Update, Finish and PumpMessages calls, and a second Destroy,
    // into calls that do nothing. Ask for the cancelled state before this, as it can't be read
    // afterwards.
    g_progress.window = nullptr;
}

HWND DlgFindDocProgress_Window() {
    return g_progress.window;
}
