// The mail-merge dialog (526): source and output of a merge.
#include "dialogs/merge_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(526);
constexpr int kFromDocument = 101, kFromDataFile = 102, kFromAddressBook = 110;
constexpr int kDocuments = 103;
constexpr int kDataPath = 104, kDataBrowse = 105, kDataKind = 106;
constexpr int kToPrinter = 107, kToScreen = 108, kToFile = 109, kToFax = 123;
constexpr int kOutputPath = 120, kOutputBrowse = 121;
constexpr int kPrinterSetup = 10001;
constexpr int kActPrinterSetup = 251;
constexpr int kAllPhases = 15;

constexpr int kKindTexts = 21727;  // two: Johab, KS
constexpr int kNoPathText = 21729;
constexpr int kTitleText = 21730;
// Counts bytes of the name without its folder. Only the text in the list is cut; confirm() takes
// the full entry from windowNames.
constexpr int kShownNameChars = 26;
// The file choosers: the kinds they list and their titles.
constexpr int kDocumentsKindText = RES_TEXT(6535), kDataKindText = RES_TEXT(5892);
constexpr int kDataTitleText = RES_TEXT(5893), kOutputTitleText = RES_TEXT(5894);

// Lives on the stack of DlgMergeGen_Run while the dialog is open. Radio clicks change `work` at
// once, but the path fields are read from the controls only on OK.
struct State {
    MergeRequest work;
    bool faxAvailable = false;
};
// The open document chosen last, offered again.
int g_lastDocument = -1;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Null until init() has stored the pointer on WM_INITDIALOG, so code that uses the result must run
// after that.
State* stateOf(HWND d) {
    return reinterpret_cast<State*>(GetWindowLongPtr(d, GWLP_USERDATA));
}

// The buffer matches the request's path fields: at most 259 bytes and the closing zero are read,
// and longer text is cut.
std::string itemText(HWND d, int id) {
    char buffer[kMergePath] = {};
    GetWindowText(GetDlgItem(d, id), buffer, sizeof buffer);
    return buffer;
}

// Clears the whole field first, so no tail of a longer old path stays and the result ends in a
// zero even when 260 bytes or more are cut to 259.
void setPath(char (&field)[kMergePath], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// Goes by the stored outputKind and not by the radio buttons, so a caller must store the new kind
// before calling it.
void applyOutput(HWND d) {
    const int output = stateOf(d)->work.outputKind;
    enable(d, kPrinterSetup, output == kMergeToPrinter);
    enable(d, kOutputPath, output == kMergeToFile);
    enable(d, kOutputBrowse, output == kMergeToFile);
}

// Source 0 and 1 leave no fax output: it falls back to the printer.
void applySource(HWND d) {
    State* s = stateOf(d);
    const int source = s->work.sourceKind;
    enable(d, kDocuments, source == kMergeFromDocument);
    enableRange(d, kDataPath, kDataKind, source == kMergeFromDataFile);
    const bool fax = source == kMergeFromAddressBook && s->faxAvailable;
    // The address book without a fax program ends here too. The buttons, the stored kind and the
    // dependent controls change together, since applyOutput() reads the record: a request with
    // source 1 and output 3 becomes output 0 with printer setup enabled.
    if (!fax && checked(d, kToFax)) {
        check(d, kToFax, false);
        check(d, kToPrinter, true);
        s->work.outputKind = kMergeToPrinter;
        applyOutput(d);
    }
    ShowWindow(GetDlgItem(d, kToFax), fax ? SW_SHOW : SW_HIDE);
}

int sourceRadio(int kind) {
    return kind == kMergeFromDocument ? kFromDocument
           : kind == kMergeFromDataFile ? kFromDataFile
                                        : kFromAddressBook;
}

// An unknown output kind shows as the printer, just as sourceRadio() shows an unknown source as
// the address book.
int outputRadio(int kind) {
    switch (kind) {
        case kMergeToFile:
            return kToFile;
        case kMergePreviewFirst:
            return kToScreen;
        case kMergeToFax:
            return kToFax;
        default:
            return kToPrinter;
    }
}

// Asks for the output document when `save` is set, otherwise for the data file. An empty answer
// means that no file was chosen, and proc() then leaves the path field as it is.
std::string askFile(HWND d, bool save, const std::string& start) {
    const char* name = save ? "MergeOutput" : "MergeData";
    char dir[1024] = {};
    const std::string folder = Dlg20_StartFolder(name, L20_GetDir(kDirDocuments));
    std::snprintf(dir, sizeof dir, "%s", (folder + (save ? "*.jwd" : "*.dbf")).c_str());
    OneKindFileQuestion q;
    q.owner = d;
    // Named in the interface language, as every chooser is.
    q.kind = resText(save ? kDocumentsKindText : kDataKindText);
    q.title = resText(save ? kOutputTitleText : kDataTitleText);
    q.pattern = save ? "*.jwd" : "*.dbf;*.b";
    q.dirPattern = dir;
    // An output file not named yet is offered as the first new name.
    q.suggested = save && start.empty() ? "noname01.jwd" : start;
    q.defaultExt = save ? "jwd" : "dbf";
    q.options = save ? kFdHideReadOnly : kFdMustExist | kFdHideReadOnly;
    q.save = save;
    q.name = name;
    return Dlg20_AskOneKindFile(q);
}

// A name with no extension gets ".jwd".
std::string withDocumentExtension(std::string path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    // The dot is looked for only after the last slash, so "/my.dir/out" becomes "/my.dir/out.jwd"
    // while "out.txt" stays. An empty path, or one ending in a slash, gets nothing added, which
    // lets confirm() still see an empty name as missing.
    if (leaf < path.size() && path.find('.', leaf) == std::string::npos) path += ".jwd";
    return path;
}

// Fills the controls from the working record. The order matters: the source is corrected first,
// then the radio buttons are set, and only then do applySource() and applyOutput() run, because
// applySource() looks at the fax button to decide on the fallback.
void init(HWND d, State* s) {
    SetWindowLongPtr(d, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    const MergeRequest& r = s->work;
    for (int i = 0; i < r.windowCount && r.windowNames; ++i) {
        // strnlen stops at the end of the row, so a name that fills all 260 bytes without a
        // closing zero is not read beyond it.
        std::string name(r.windowNames[i], strnlen(r.windowNames[i], kMergePath));
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        // Entries go in by window order, because confirm() uses the list selection as an index
        // into windowNames.
        addItem(d, kDocuments, name.substr(0, kShownNameChars));
    }
    if (r.windowCount > 0) select(d, kDocuments, 0);
    // With no open document that source cannot be chosen, and a request that asks for it moves to
    // the data file before its radio button is set.
    if (r.windowCount == 0) {
        enable(d, kFromDocument, false);
        if (s->work.sourceKind == kMergeFromDocument) s->work.sourceKind = kMergeFromDataFile;
    }
    SetDlgItemText(d, kDataPath, std::string(r.dataFile, strnlen(r.dataFile, kMergePath)).c_str());
    SetDlgItemText(d, kOutputPath,
                   std::string(r.outputPath, strnlen(r.outputPath, kMergePath)).c_str());
    addItem(d, kDataKind, resText(kKindTexts));
    addItem(d, kDataKind, resText(kKindTexts + 1));
    check(d, sourceRadio(s->work.sourceKind), true);
    check(d, outputRadio(s->work.outputKind), true);
    applySource(d);
    applyOutput(d);
    // The list has two entries, so a larger non-zero value such as 5 shows as entry 1.
    select(d, kDataKind, std::clamp(s->work.codeConversion, 0, 1));
    // The remembered index holds only while enough windows are open: index 4 with three windows is
    // forgotten and the first document stays selected.
    if (g_lastDocument >= 0 && g_lastDocument < r.windowCount)
        select(d, kDocuments, g_lastDocument);
    else
        g_lastDocument = -1;
    SetFocus(GetDlgItem(d, kFromAddressBook));
}

// Moves the controls' contents into the working record and checks them. On false the dialog stays
// open for another try; the caller's request has not been touched yet.
bool confirm(HWND d) {
    State* s = stateOf(d);
    MergeRequest& r = s->work;
    if (checked(d, kFromDocument)) {
        const int i = selection(d, kDocuments);
        // With no valid selection fieldDocument keeps what it had. The full entry is copied, with
        // its folder and not the shortened text of the list.
        if (i >= 0 && i < r.windowCount && r.windowNames) setPath(r.fieldDocument, r.windowNames[i]);
    } else {
        // This branch also serves the address book, so the data path and code are kept for it too,
        // although a missing path is refused only for the data file.
        setPath(r.dataFile, itemText(d, kDataPath));
        r.codeConversion = std::max(selection(d, kDataKind), 0);
    }
    // With another output the record keeps its earlier output path, whatever the field shows.
    if (checked(d, kToFile)) setPath(r.outputPath, withDocumentExtension(itemText(d, kOutputPath)));
    const bool noData = r.sourceKind == kMergeFromDataFile && r.dataFile[0] == 0;
    const bool noOutput = r.outputKind == kMergeToFile && r.outputPath[0] == 0;
    if (noData || noOutput) {
        const int ok[] = {RES_TEXT(5943)};
        const MessageBoxRequest request = Dlg_BoxRequest(ok);
        L20_MessageBox(d, resText(kNoPathText).c_str(), resText(kTitleText).c_str(), MB_ICONSTOP,
                       &request);
        return false;
    }
    return true;
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        init(d, reinterpret_cast<State*>(l));
        return 0;
    }
    if (m == WM_ACTIVATE) {
        Dlg_TrackActive(d, w);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    State* s = stateOf(d);
    const int id = LOWORD(w);
    switch (id) {
        case kFromDocument:
        case kFromDataFile:
        case kFromAddressBook:
            s->work.sourceKind = id == kFromDocument   ? kMergeFromDocument
                                 : id == kFromDataFile ? kMergeFromDataFile
                                                       : kMergeFromAddressBook;
            applySource(d);
            return 1;
        case kToPrinter:
        case kToFile:
        case kToScreen:
        case kToFax:
            s->work.outputKind = id == kToPrinter ? kMergeToPrinter
                                 : id == kToFile  ? kMergeToFile
                                 : id == kToScreen ? kMergePreviewFirst
                                                   : kMergeToFax;
            applyOutput(d);
            return 1;
        case kDataKind:
            // Other notifications of the list are taken without effect. No selection, -1, is
            // stored as 0.
            if (HIWORD(w) == CBN_SELCHANGE) s->work.codeConversion = std::max(selection(d, kDataKind), 0);
            return 1;
        case kDataBrowse: {
            const std::string path = askFile(d, false, itemText(d, kDataPath));
            if (path.empty()) return 1;
            SetDlgItemText(d, kDataPath, path.c_str());
            // A ".B" table: its text is always in the system's code.
            if (path.size() >= 2 && path[path.size() - 2] == '.' && s->work.codeConversion != 1) {
                // The list and the record are set together so that they agree. The test looks for
                // a dot one place before the last character: "list.b" passes, "list.dbf" does not.
                s->work.codeConversion = 1;
                select(d, kDataKind, 1);
            }
            return 1;
        }
        case kOutputBrowse: {
            const std::string path = askFile(d, true, itemText(d, kOutputPath));
            if (!path.empty()) SetDlgItemText(d, kOutputPath, path.c_str());
            return 1;
        }
        case kPrinterSetup:
            // Runs the command while this dialog stays open; the working record is not changed
            // here.
            Cmd_Execute(kActPrinterSetup, kAllPhases, nullptr, 0);
            return 1;
        case IDOK:
            if (!confirm(d)) return 1;
            g_lastDocument = selection(d, kDocuments);
            L20_EndDialog(d, 1);
            return 1;
        case IDCANCEL:
            // The document selection is remembered on Cancel as well, for the next run. The
            // request itself stays as it was, since DlgMergeGen_Run copies back only on answer 1.
            g_lastDocument = selection(d, kDocuments);
            L20_EndDialog(d, 0);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "MAIL_MERGE_HELP", 0);
    }
}

}  // namespace

int DlgMergeGen_Run(MergeRequest* request, bool faxAvailable) {
    if (!request) return 0;
    State state;
    // The dialog edits a copy, so Cancel, or an answer other than 1 for another reason, leaves the
    // caller's request unchanged.
    state.work = *request;
    state.faxAvailable = faxAvailable;
    const int answer = Dlg_RunExpandable(kTemplate, "MergeGen", 0, nullptr, proc, &state);
    if (answer != 1) return 0;
    // The names of the open documents stay the caller's.
    state.work.windowNames = request->windowNames;
    state.work.windowCount = request->windowCount;
    *request = state.work;
    return 1;
}
