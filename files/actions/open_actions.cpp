// New documents, opening and inserting files, the pick list and the
// recovery of autosaved copies.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/action_record.h"
#include "files/actions/dialogs_link.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_locks.h"
#include "files/actions/interop_link.h"
#include "files/actions/shell_link.h"
#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

namespace {

constexpr int kOpenTitle = RES_TEXT(5855);
constexpr int kInsertTitle = RES_TEXT(5856);
constexpr int kRecoveredText = RES_TEXT(9960);
constexpr int kRecoverQuestion = RES_TEXT(7001);
constexpr int kRecoverTitle = RES_TEXT(7002);
constexpr int kRecoverButton = RES_TEXT(7003);
constexpr int kDiscardCopyButton = RES_TEXT(7004);
constexpr int kCancelButton = RES_TEXT(5942);

constexpr int kDialogFindDocuments = 8;
constexpr int kDialogPrintSelection = 128;
constexpr int kDialogOpenDirectly = 51;
constexpr int kMultiPrintEntries = 50;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasExtension(const std::string& path, const char* ext) {
    const std::string leaf = Path_Leaf(path);
    const auto dot = leaf.rfind('.');
    return dot != std::string::npos && sameIgnoringCase(leaf.substr(dot), ext);
}

std::string fillFirst(const std::string& format, const std::string& arg) {
    const auto at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + arg + format.substr(at + 2);
}

void fillOpenDefaults(FileOpenParams* p) {
    std::memset(p, 0, sizeof *p);
    if (g_docInfo) Params_SetText(p->fileName, g_docInfo->path);
}

std::string summaryTitle() {
    return g_docInfo ? Model_FromH(HStringView(g_docInfo->summary[kSumTitle])) : std::string();
}

// Step 4 of opening a file: the window it goes into. 1 a new one, 0 the
// current one, -1 none.
int chooseWindow(std::int32_t options, const std::string& path) {
    // A new document has no path: it takes the untitled name, not "".
    const char* name = (options & kOpenUnbound) || path.empty() ? nullptr : path.c_str();
    switch (options & kOpenWindowBits) {
        case kOpenNewWindow:
            return Doc_NewWindow(name, 0);
        case kOpenCurrentWindow:
            if (g_curDoc && g_docWinList.count > 0) return Doc_ReinitAndRetitle() ? 0 : -1;
            return Doc_NewWindow(name, 0);
        default:
            return Doc_NewWindow(name, 1);
    }
}

std::int32_t loadFlagsFor(const OpenCheck& c) {
    std::int32_t flags = kLoadOpen;
    if (c.readOnly) flags |= kLoadReadOnly;
    flags |= c.openWord & (kLoadDropErrors | kLoadPresetPwd);
    if (hasExtension(c.path, ".jwt")) flags |= kLoadJwt;
    return flags;
}

// The copies recovered into open documents, which go once the document
// was saved or closed after the save question; and the copies whose
// offer the user put off in this run, which the start's recovery leaves.
std::map<const Document*, std::string>& recoveredCopies() {
    static std::map<const Document*, std::string> copies;
    return copies;
}
std::set<std::string>& putOffCopies() {
    static std::set<std::string> copies;
    return copies;
}

bool fileExists(const std::string& path) {
    ErrorScope dropped;
    return L20_FileExists(path.c_str()) == 1;
}

// A copy that this run may offer: there, not the document's own file, and
// not kept by another running copy of the program.
bool offerableCopy(const std::string& copy) {
    return fileExists(copy) && !DocFile_AutosaveKeptElsewhere(copy);
}

enum class Recovery { kRecover, kDiscard, kStop };

// A document being opened has an autosave copy of a run that ended
// without saving it: the user chooses which to open.
Recovery askRecovery(const std::string& path) {
    const int buttons[] = {kRecoverButton, kDiscardCopyButton, kCancelButton};
    const std::string text = fillFirst(
        File_Text(kRecoverQuestion, "An autosaved copy of %s holds changes that were never saved."),
        File_ShortenPath(path));
    switch (File_Ask(text, kRecoverTitle, buttons, 3, MB_ICONQUESTION)) {
        case kMessageBoxFirst:
            return Recovery::kRecover;
        case kMessageBoxFirst + 1:
            return Recovery::kDiscard;
        default:
            return Recovery::kStop;
    }
}

// Whether a recovered copy may take its document's file again: a native
// document, or none left where one was, that nobody else holds.
bool bindsToItsFile(const std::string& document, int lock) {
    if (lock == kLockInUse) return false;
    if (!fileExists(document)) {
        std::string ext = std::filesystem::path(document).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return ext == ".jwd";
    }
    DetectResult detected;
    ErrorScope dropped;
    return DocFile_DetectType(document, "", &detected) == 1 &&
           detected.kind == FileKind::kDocument && FileLock_IsLockable(document, detected.tag);
}

// An opened autosave copy takes its document's name again (an untitled
// document a new untitled name), changed. A copy of a native document is
// that document again, locked as when it is opened itself: Save writes it
// there, as the notice of its recovery says to, and asks nothing. Any
// other stays unnamed, so that Save asks, offering the document's path.
void nameRecoveredDocument(const std::string& copy) {
    AutosaveNote note;
    recoveredCopies()[g_curDoc] = copy;
    // Held by this run now: another copy of the program does not offer it.
    DocFile_ClaimAutosaveCopy(copy);
    g_docInfo->saved = 0;
    if (!DocFile_ReadAutosaveNote(copy, &note)) return;
    if (note.document.find('/') == std::string::npos) {
        Doc_SetTitle(Native_UntitledName(), 0);
        return;
    }
    LockHolder holder;
    const int lock = FChk_Lock(note.document, 1, &holder);
    if (FileLock_IsHeld(lock)) {
        FileLock_Release(g_docInfo->lockHandle);
        g_docInfo->lockHandle = lock;
    }
    Doc_SetTitle(note.document, bindsToItsFile(note.document, lock) ? 1 : 0);
}

int openOneFile(const FileOpenParams& p, const std::string& path, bool askQuestions);

// Nothing of a file that was refused stays: the document it was to fill
// is empty, untitled and unchanged again (so closing it asks nothing), and
// a window made for it alone goes again. The reason stays pending.
void leaveNothingOfRefusedFile(bool windowMadeForIt, Document* previous) {
    // Untitled first: clearing the document must not touch the file's
    // autosave copy.
    Doc_SetTitle(Native_UntitledName(), 0);
    const Paragraph* body = g_docInfo->body;
    if (body->next != body || body->length != 1 || g_docInfo->saved != 1) {
        L20_ErrorPush();
        Doc_Reinit();
        L20_ErrorPop();
        Doc_SetTitle(g_docInfo->path, 0);
    }
    if (windowMadeForIt && g_docWinList.count > 1) {
        g_documentWindows->destroy(g_curDoc);
        for (std::int32_t i = 0; previous && i < g_docWinList.count; ++i)
            if (g_docWinList.recs[i].doc == previous) g_documentWindows->activate(previous);
        return;
    }
    g_automationClient->documentCreated();
}

// After the checks of `path`: its autosave copy, when it has one, is
// offered. -1 to go on opening `path`, else the open's result.
int offerRecovery(const FileOpenParams& p, const std::string& path, const OpenCheck& check) {
    if ((p.options & kOpenUnbound) || check.readOnly || DocFile_IsAutosaveCopy(path) ||
        Doc_FindByFile(path))
        return -1;
    const std::string copy = DocFile_AutosaveName(path);
    if (!offerableCopy(copy)) return -1;
    switch (askRecovery(path)) {
        case Recovery::kRecover: {
            // A copy of an older run has no note: it is this document's.
            AutosaveNote note;
            if (!DocFile_ReadAutosaveNote(copy, &note)) DocFile_WriteAutosaveNote(copy, path);
            FileLock_Release(FileLock_Pending());
            return openOneFile(p, copy, false);
        }
        case Recovery::kDiscard:
            DocFile_DeleteAutosaveCopy(copy);
            return -1;
        case Recovery::kStop:
            putOffCopies().insert(copy);
            FileLock_Release(FileLock_Pending());
            return 0;
    }
    return 0;
}

// Opens one file of the selection; 1 on success.
int openOneFile(const FileOpenParams& p, const std::string& path, bool askQuestions) {
    OpenCheck check;
    check.path = path;
    check.tag = Params_Text(p.formatTag);
    check.options = p.options;
    check.openWord = p.openWord;
    check.readOnly = (p.openWord & kOpenReadOnly) != 0;
    check.reuseCurrentForOwnFile = (p.options & kOpenWindowBits) == kOpenCurrentWindow &&
                                   g_docInfo && sameIgnoringCase(g_docInfo->path, path);
    if (askQuestions && !FileLock_CheckBeforeOpen(CheckPass::kQuestions, check)) return 0;
    if (!FileLock_CheckBeforeOpen(CheckPass::kLock, check)) {
        FileLock_Release(FileLock_Pending());
        return 0;
    }
    if (const int recovered = offerRecovery(p, path, check); recovered >= 0) return recovered;
    Document* const previous = g_curDoc;
    const int made = chooseWindow(p.options, path);
    if (made < 0) {
        FileLock_Release(FileLock_Pending());
        return 0;
    }
    if (made == 0) g_documentWindows->relayoutCurrent();
    std::string usedTag;
    if (!DocFile_Open(path, check.tag, &usedTag, loadFlagsFor(check))) {
        g_edit->flags &= ~static_cast<std::uint32_t>(kEditReadOnly | kEditTemplate);
        FileLock_Release(FileLock_Pending());
        leaveNothingOfRefusedFile(made == 1, previous);
        return 0;
    }
    const bool unbound = (p.options & kOpenUnbound) != 0;
    const bool lockable = !unbound && FileLock_IsLockable(path, usedTag);
    const bool copy = !unbound && DocFile_IsAutosaveCopy(path);
    if (lockable)
        FileLock_MovePendingIntoDocument();
    else
        FileLock_Release(FileLock_Pending());
    // An autosave copy is no file the user knows: it is never a recent one.
    if (!unbound && !copy && g_specialViews->state() == 0) {
        const std::string title = summaryTitle();
        g_recentFiles->addFile(path, title.c_str());
    }
    if (hasExtension(path, ".jwt")) g_edit->flags |= kEditTemplate;
    // Only a native file keeps its name: anything else asks for one when saved.
    if (unbound)
        Doc_SetTitle(Native_UntitledName(), 0);
    else
        Doc_SetTitle(path, lockable ? 1 : 0);
    if (copy)
        nameRecoveredDocument(path);
    else if (!unbound)
        FileCmd_RememberDiskState(g_curDoc, path);
    g_automationClient->documentCreated();
    return 1;
}

// Perform of FileOpen: each selected file in turn.
int performOpen(FileOpenParams& p) {
    const bool dialogShown = (p.options & kOpenFromDialog) != 0;
    const bool ask = dialogShown || (p.openWord & kOpenAskQuestions);
    if (!dialogShown)
        Params_SetText(p.fileName,
                       File_FullPath(Params_Text(p.fileName), L20_GetDir(kDirDocuments)));
    const bool moveToStart = (p.openWord & kOpenMoveToStart) != 0;
    p.openWord &= ~kOpenMoveToStart;
    if (p.directOpen)
        return DocFile_Open(Params_Text(p.fileName), Params_Text(p.formatTag), nullptr,
                            kLoadInsert);
    int state = 0;
    int result = 0;
    std::string path;
    while (FileCmd_NextSelectedFile(&state, p.fileName, sizeof p.fileName, &path)) {
        result = openOneFile(p, path, ask);
        if (result && moveToStart) Cmd_Execute(kActMoveDocBegin, kRunWithoutDialog, nullptr, 0);
        if (!result || (p.options & kOpenWindowBits) == kOpenCurrentWindow) break;
    }
    return result;
}

// The selected files handed to MultiDocPrint: a count and up to fifty
// entries of {0, path}.
void printSelection(const FileOpenParams& p) {
    struct Entry {
        std::int32_t zero;
        char path[kPathBytes];
    };
    struct Block {
        std::int32_t count;
        Entry entries[kMultiPrintEntries];
    };
    static_assert(sizeof(Block) == 13204);
    auto block = std::make_unique<Block>();
    std::memset(block.get(), 0, sizeof(Block));
    int state = 0;
    std::string path;
    while (block->count < kMultiPrintEntries &&
           FileCmd_NextSelectedFile(&state, p.fileName, sizeof p.fileName, &path))
        Params_SetText(block->entries[block->count++].path, path);
    Cmd_Execute(kActMultiDocPrint, kRunWithDialog, block.get(), 0);
}

// The open dialog of FileOpen. 1 to go on and perform.
int askOpen(FileOpenParams* p) {
    const int answer = g_fileDialogs->open(p, File_Text(kOpenTitle, "Open"), 0);
    switch (answer) {
        case 1:
            return 1;
        case kDialogOpenDirectly:
            p->directOpen = 1;
            return 1;
        case kDialogFindDocuments:
            Cmd_Execute(kActFindDocuments, kRunWithDialog, nullptr, 0);
            return 0;
        case kDialogPrintSelection:
            printSelection(*p);
            return 0;
        default:
            return 0;
    }
}

// A copy whose document is open here waits until that window is closed.
// Untitled names are given anew by each run: another run's "noname01.jwd"
// is not this run's.
bool copyOfAnOpenDocument(const std::string& copy) {
    AutosaveNote note;
    return DocFile_ReadAutosaveNote(copy, &note) && note.document.find('/') != std::string::npos &&
           Doc_FindByFile(note.document);
}

// The copies waiting to be recovered: not kept by a running copy of the
// program, not this run's own, not put off by the user in this run.
std::vector<std::string> autosavedCopies() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(DocFile_AutosaveDir(), ec)) {
        const std::string path = e.path().string();
        if (!e.is_regular_file(ec) || !hasExtension(path, ".asv")) continue;
        if (putOffCopies().count(path) || DocFile_AutosaveCopyIsOwn(path) || !offerableCopy(path) ||
            copyOfAnOpenDocument(path))
            continue;
        found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

// ---- Recovered copies ------------------------------------------------------------------

void FileCmd_DropRecoveredCopy(const Document* doc) {
    const auto it = recoveredCopies().find(doc);
    if (it == recoveredCopies().end()) return;
    DocFile_DeleteAutosaveCopy(it->second);
    recoveredCopies().erase(it);
}

void FileCmd_AutosaveAll() {
    DocFile_AutosaveAll();
    auto& copies = recoveredCopies();
    for (auto it = copies.begin(); it != copies.end();) {
        const std::string own = DocFile_AutosaveName(it->first->info.path);
        if (own != it->second && DocFile_AutosaveCopyIsOwn(own) && fileExists(own)) {
            DocFile_DeleteAutosaveCopy(it->second);
            it = copies.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- The selection ---------------------------------------------------------------------

int FileCmd_NextSelectedFile(int* state, const char* selection, std::size_t size,
                             std::string* path) {
    const std::size_t first = strnlen(selection, size);
    auto nameAt = [&](std::size_t at) {
        return at < size ? std::string(selection + at, strnlen(selection + at, size - at))
                         : std::string();
    };
    if (*state == -1) {
        *state = -2;
        *path = nameAt(0);
        return path->empty() ? 0 : 1;
    }
    if (*state == 0) {
        if (nameAt(first + 1).empty()) {
            *state = -2;
            *path = nameAt(0);
            return path->empty() ? 0 : 1;
        }
        *state = static_cast<int>(first + 1);
    }
    if (*state < 0) return 0;
    const std::string name = nameAt(static_cast<std::size_t>(*state));
    if (name.empty()) {
        *state = -2;
        return 0;
    }
    std::string folder = nameAt(0);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    *path = folder + name;
    *state += static_cast<int>(name.size() + 1);
    return 1;
}

std::string File_FullPath(const std::string& name, const std::string& folder) {
    if (name.empty()) return name;
    std::filesystem::path p(name);
    if (!p.has_parent_path() && !folder.empty()) p = std::filesystem::path(folder) / p;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(p, ec);
    return (ec ? p : full).lexically_normal().string();
}

// ---- New documents ---------------------------------------------------------------------

void FileCmd_New() {
    if (Cmd_GetFlags() & kPhasePerform) {
        Cmd_Execute(kActNewWindow, kRunWithDialog, nullptr, 0);
        Cmd_SetResult(Cmd_GetLastResult());
    }
}

void FileCmd_NewDocument() {
    const bool replace = Cmd_GetId() == kActNewReplace;
    const int flags = Cmd_GetFlags();
    if (replace && (flags & kPhaseDialog) && !FileCmd_QuerySave(nullptr)) {
        Cmd_SetResult(0);
        return;
    }
    if (!(flags & kPhasePerform)) return;
    int ok = 0;
    if (replace && g_curDoc)
        ok = Doc_ReinitAndRetitle();
    else
        ok = Doc_NewWindow(nullptr, 0) >= 0 ? 1 : 0;
    if (ok) {
        g_automationClient->applyClientUi();
        g_automationClient->documentCreated();
    }
    Cmd_SetResult(ok);
}

void FileCmd_NewFromGallery() {
    auto* p = FileAction_Record<TemplatePick>();
    if (!p) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) std::memset(p, 0, sizeof *p);
    if (flags & kPhaseDialog) {
        const int answer = g_fileDialogs->templateGallery(p);
        if (answer == kGalleryPlainNew) {
            Cmd_Execute(kActFileNew, kRunWithDialog, nullptr, 0);
            Cmd_SetResult(Cmd_GetLastResult());
            return;
        }
        if (answer == 0) {
            Cmd_SetResult(0);
            return;
        }
    }
    if (!(flags & kPhasePerform)) return;
    const std::string path = Params_Text(p->path);
    std::int32_t bits = p->windowBits & kOpenWindowBits;
    if (path.empty() && bits == 0) bits = kOpenNewWindow;
    if (chooseWindow(bits, std::string()) < 0) {
        Cmd_SetResult(0);
        return;
    }
    int ok = 1;
    if (!path.empty()) {
        ok = DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadTemplate);
        if (ok) {
            g_recentFiles->addTemplate(path, nullptr);
            // Marked changed, so that the new document is not lost on close
            // without a question.
            Doc_SetTitle(g_docInfo->path, 0);
            g_docInfo->saved = 0;
        }
    }
    g_automationClient->applyClientUi();
    g_automationClient->documentCreated();
    Cmd_SetResult(ok);
}

// ---- Opening and inserting -----------------------------------------------------------------

void FileCmd_Open() {
    auto* p = FileAction_Record<FileOpenParams>();
    if (!p) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) fillOpenDefaults(p);
    if ((flags & kPhaseDialog) && Cmd_GetExtra() == 0 && !askOpen(p)) {
        Cmd_SetResult(0);
        return;
    }
    if (flags & kPhasePerform) Cmd_SetResult(performOpen(*p));
}

void FileCmd_InsertFile() {
    auto* p = FileAction_Record<FileOpenParams>();
    if (!p) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) fillOpenDefaults(p);
    if ((flags & kPhaseDialog) &&
        g_fileDialogs->open(p, File_Text(kInsertTitle, "Insert File"), 1) != 1) {
        Cmd_SetResult(0);
        return;
    }
    if (flags & kPhasePerform)
        Cmd_SetResult(DocFile_Open(Params_Text(p->fileName), Params_Text(p->formatTag), nullptr,
                                   kLoadInsert));
}

void FileCmd_PickList() {
    auto* p = FileAction_Record<FileOpenParams>();
    if (!p) return;
    fillOpenDefaults(p);
    p->recentTab = 1;
    Cmd_Execute(kActFileOpen, kPhaseDialog | kPhasePerform, p, 0);
    Cmd_SetResult(Cmd_GetLastResult());
}

void FileCmd_RecoverAutosaved() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    const std::vector<std::string> copies = autosavedCopies();
    for (const std::string& copy : copies) {
        // With every window taken the rest wait for the next start: a copy
        // that found no window is not a damaged copy, and must not go.
        if (g_docWinList.count >= kMaxDocWindows) break;
        FileOpenParams open;
        Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
        Params_SetText(open.fileName, copy);
        Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
        // A copy that cannot be read is damaged: nothing is left to recover.
        if (!Cmd_GetLastResult()) DocFile_DeleteAutosaveCopy(copy);
    }
    if (!copies.empty()) L20_SetErrorResText(kRecoveredText);
    Cmd_SetResult(copies.empty() ? 0 : 1);
}
