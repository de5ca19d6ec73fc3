// The save question, closing a document and quitting the program.
#include <cstring>
#include <vector>

#include "commands/dispatcher.h"
#include "files/actions/action_record.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_locks.h"
#include "files/actions/interop_link.h"
#include "files/actions/shell_link.h"
#include "files/native/file_names.h"
#include "layout/edit/block.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"

namespace {

// Settles what happens to unsaved changes when a document is closed or the program quits. Both
// commands run in phases chosen by flags: defaults fill the parameter record, the dialog phase
// stores the user's answers in it, and the perform phase acts on them. Closing the last window can
// run the quit command, and quitting with several windows open can hand over to the close command.
// The helpers read the globals of the current document, so loops over documents make each one
// current first.
constexpr int kSaveQuestion = RES_TEXT(5858);
constexpr int kSaveTitle = RES_TEXT(5857);
constexpr int kClientQuestion = RES_TEXT(9983);
constexpr int kQuitEmptyQuestion = RES_TEXT(5862);
constexpr int kQuitSeveralQuestion = RES_TEXT(5879);
constexpr int kSaveButton = RES_TEXT(5956);
constexpr int kDontSaveButton = RES_TEXT(5957);
constexpr int kCancelButton = RES_TEXT(5942);
constexpr int kAskEachButton = RES_TEXT(5958);
constexpr int kSaveAllButton = RES_TEXT(5959);
constexpr int kQuitButton = RES_TEXT(5960);
constexpr int kNoButton = RES_TEXT(5946);
constexpr int kNotifyButton = RES_TEXT(5963);
constexpr int kKeepButton = RES_TEXT(5962);
constexpr int kBlockClearForQuestion = 128;
constexpr std::uint32_t kViewCloseOnQuit = 0x400;

// Answers follow the button's place in the array passed to File_Ask, not its label: kThird is
// "save all" in the quit question but Cancel in the save question.
constexpr int kYes = kMessageBoxFirst;
constexpr int kNo = kMessageBoxFirst + 1;
constexpr int kThird = kMessageBoxFirst + 2;

// Only the first %s is replaced, as plain text, so a percent sign in a path does no harm. A format
// without %s comes back unchanged.
std::string fillText(const std::string& format, const std::string& arg) {
    const auto at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + arg + format.substr(at + 2);
}

// Judges the current document only and needs one to exist, since g_docInfo is not checked here.
bool needsSaving() {
    return g_docInfo->saved != 1 && g_specialViews->state() != 1 &&
           !(g_edit->flags & kEditReadOnly);
}

// Untitled with an empty body, whatever its modified state.
bool emptyUntitled() {
    // The paragraphs form a ring, so a body whose next is itself is the only paragraph.
    const Paragraph* body = g_docInfo->body;
    return !g_docInfo->hasFile && body && body->next == body && body->length <= 1;
}

// Returns a copy of the list, so callers can destroy windows while they loop without disturbing
// the iteration.
std::vector<Document*> openDocuments() {
    std::vector<Document*> docs;
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].doc) docs.push_back(g_docWinList.recs[i].doc);
    return docs;
}

// The result must be read straight after the command, before another one replaces it; 0 makes the
// callers stop.
int runSave() {
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    return Cmd_GetLastResult();
}

// Saves the current document, or tells its automation client; 1 on success.
int saveOrNotify() {
    if (g_automationClient->isClientDocument()) {
        g_automationClient->closedByClient();
        return 1;
    }
    return runSave();
}

// The quit question for several changed documents: 2 ask for each, 0 save
// none, 1 save all, -1 stop.
int askQuitMode(const std::vector<Document*>& changed) {
    if (changed.empty()) return 0;
    // With one changed document the ordinary save question serves. Passing &save only records the
    // answer, which doubles as the mode: 1 saves in processAll, 0 does not.
    if (changed.size() == 1) {
        g_documentWindows->activate(changed.front());
        int save = 0;
        if (!FileCmd_QuerySave(&save)) return -1;
        return save;
    }
    for (Document* d : changed) {
        Doc_SetCurrent(d);
        // One client document is enough to ask for each, because its question differs from the
        // save question.
        if (g_automationClient->isClientDocument()) return 2;
    }
    const int buttons[] = {kAskEachButton, kDontSaveButton, kSaveAllButton, kCancelButton};
    const int answer =
        File_Ask(File_Text(kQuitSeveralQuestion, "Several documents have changed. Save them?"),
                 kSaveTitle, buttons, 4, MB_ICONQUESTION);
    if (answer == kYes) return 2;
    if (answer == kNo) return 0;
    if (answer == kThird) return 1;
    return -1;
}

std::vector<Document*> changedDocuments() {
    std::vector<Document*> changed;
    Document* const previous = g_curDoc;
    for (Document* d : openDocuments()) {
        Doc_SetCurrent(d);
        if (needsSaving()) changed.push_back(d);
    }
    // needsSaving required switching documents, so the one that was current is put back.
    Doc_SetCurrent(previous);
    return changed;
}

// Saves or asks for each document; false when one stopped the loop.
bool processAll(int mode) {
    for (Document* d : openDocuments()) {
        g_documentWindows->activate(d);
        // The null argument makes FileCmd_QuerySave save at once on Yes, so documents handled
        // before a Cancel stay saved.
        if (mode == 2 && !FileCmd_QuerySave(nullptr)) return false;
        if (mode == 1 && needsSaving() && !saveOrNotify()) return false;
    }
    return true;
}

void destroyAllWindows() {
    for (Document* d : openDocuments()) g_documentWindows->destroy(d);
}

int performQuit(int mode) {
    // Here quitting closes just the current document. The mode is not used, as the close command
    // runs with its own dialog phase.
    if (g_docWinList.count > 1 && (g_specialViews->flags() & kViewCloseOnQuit)) {
        Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
        return Cmd_GetLastResult();
    }
    const bool all = processAll(mode);
    for (Document* d : openDocuments()) {
        Doc_SetCurrent(d);
        if (all || g_automationClient->isClientDocument()) FileCmd_CloseCleanup();
    }
    if (!all) return 0;
    // The windows go but endApplication is not called, so the program keeps running.
    if (g_automationClient->asksToStay()) {
        destroyAllWindows();
        return 1;
    }
    L20_WinHelp(nullptr, "JWDW97.ZHP", 2, nullptr);
    // Settings and layouts are saved while the windows still exist, before they are destroyed.
    if (g_docWinList.count > 0) g_documentWindows->saveFrameSettings();
    g_documentWindows->saveToolbarLayouts();
    destroyAllWindows();
    g_automationClient->sendQueuedEvents();
    g_documentWindows->endApplication();
    return 1;
}

}  // namespace

// Returns 1 to go on and 0 to stop. With saveAnswer, a Yes is only recorded and the caller must
// save later; with null it saves here, and a failed save returns 0. A document that needs no
// saving passes without a question.
int FileCmd_QuerySave(int* saveAnswer) {
    if (saveAnswer) *saveAnswer = 0;
    if (!g_curDoc || !needsSaving()) return 1;
    Block_ClearAll(kBlockClearForQuestion);
    if (g_automationClient->isClientDocument()) {
        const int buttons[] = {kNotifyButton, kKeepButton, kCancelButton};
        const int answer =
            File_Ask(fillText(File_Text(kClientQuestion,
                                        "%s opened this document. Tell it the document "
                                        "is closed?"),
                              g_automationClient->clientName()),
                     kSaveTitle, buttons, 3, MB_ICONQUESTION);
        // The client is told here and saveAnswer stays 0, so FileCmd_Close does not tell it again
        // through saveOrNotify.
        if (answer == kYes) g_automationClient->closedByClient();
        return answer == kYes || answer == kNo ? 1 : 0;
    }
    const int buttons[] = {kSaveButton, kDontSaveButton, kCancelButton};
    const int answer =
        File_Ask(fillText(File_Text(kSaveQuestion, "Save the changes to %s?"), g_docInfo->path),
                 kSaveTitle, buttons, 3, MB_ICONQUESTION);
    if (answer == kYes) {
        if (saveAnswer) {
            *saveAnswer = 1;
            return 1;
        }
        return runSave() ? 1 : 0;
    }
    return answer == kNo ? 1 : 0;
}

int FileCmd_CloseCleanup() {
    if (!g_docInfo) return 1;
    // Checked before anything is released or deleted, so a refusal leaves the lock and autosave in
    // place.
    if (!g_automationClient->allowsClose()) return 0;
    FileLock_Release(g_docInfo->lockHandle);
    DocFile_DeleteAutosave(g_docInfo->path);
    // A recovered copy whose document is closed unsaved has been dealt with.
    FileCmd_DropRecoveredCopy(g_curDoc);
    FileCmd_ForgetDiskState(g_curDoc);
    if (DocFile_IsAutosaveCopy(g_docInfo->path)) DocFile_DeleteAutosaveCopy(g_docInfo->path);
    return 1;
}

// Closes the current document, or for the last window either quits or empties it. The record
// carries saveRequested and quit from the earlier phases to the perform phase, which may come in a
// separate call.
void FileCmd_Close() {
    auto* p = FileAction_Record<CloseParams>(NeedsDocument::kYes);
    if (!p) return;
    const int flags = Cmd_GetFlags();
    g_documentWindows->endTracking();
    const bool lastWindow = g_docWinList.count <= 1;
    if (flags & kPhaseDefaults) {
        p->saveRequested = 0;
        p->quit = !g_fileSettings->exitWithConfirm() || emptyUntitled() ? 1 : 0;
    }
    if (flags & kPhaseDialog) {
        if (!FileCmd_QuerySave(&p->saveRequested)) {
            Cmd_SetResult(0);
            return;
        }
        int clientQuits = 0;
        // clientQuits counts only when the call returns true; otherwise the user's settings decide
        // below.
        if (lastWindow && g_automationClient->lastWindowQuits(&clientQuits)) {
            // The client said what closing its last document does.
            p->quit = clientQuits;
        } else if (lastWindow && g_specialViews->state() != 2) {
            const int buttons[] = {kQuitButton, kNoButton};
            // With exitWithConfirm off, quit is 1 and nothing is asked. With it on, an empty
            // untitled document brings up the question, and any other document gives 0 without
            // asking.
            p->quit = !g_fileSettings->exitWithConfirm() ||
                              (emptyUntitled() &&
                               File_Ask(File_Text(kQuitEmptyQuestion,
                                                  "The document is empty. Quit the program?"),
                                        kSaveTitle, buttons, 2, MB_ICONQUESTION) == kYes)
                          ? 1
                          : 0;
        }
    }
    if (!(flags & kPhasePerform)) return;
    // Saving comes before any closing, so a failed or cancelled save leaves the document open.
    if (p->saveRequested && !saveOrNotify()) {
        Cmd_SetResult(0);
        return;
    }
    if (lastWindow) {
        if (p->quit) {
            QuitParams quit{};
            // The quit command's dialog phase is left out and its mode is 0, because the save
            // question has already been answered for this document.
            Cmd_Execute(kActQuit, kPhaseDefaults, &quit, 0);
            quit.saveMode = 0;
            Cmd_Execute(kActQuit, kPhasePerform, &quit, 0);
        } else if (!emptyUntitled() || g_docInfo->saved != 1) {
            Doc_ReinitAndRetitle();
            g_documentWindows->relayoutCurrent();
        }
        Cmd_SetResult(1);
        return;
    }
    // Must run before destroy, as it works on the current document's path and lock. If it refuses,
    // the window stays.
    if (!FileCmd_CloseCleanup()) {
        Cmd_SetResult(0);
        return;
    }
    g_documentWindows->destroy(g_curDoc);
    Cmd_SetResult(1);
}

void FileCmd_Quit() {
    auto* p = FileAction_Record<QuitParams>();
    if (!p) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) p->saveMode = 0;
    // The same test as in performQuit: when only one document will close, the question about all
    // changed documents is skipped and the close command asks instead.
    const bool closeOnly = g_docWinList.count > 1 && (g_specialViews->flags() & kViewCloseOnQuit);
    if ((flags & kPhaseDialog) && !closeOnly) {
        p->saveMode = askQuitMode(changedDocuments());
        // A negative mode is Cancel; returning here keeps it from reaching the perform phase when
        // both phases run in one call.
        if (p->saveMode < 0) {
            Cmd_SetResult(0);
            return;
        }
    }
    if (flags & kPhasePerform) Cmd_SetResult(performQuit(p->saveMode));
}
