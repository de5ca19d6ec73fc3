#include "files/actions/file_seams.h"

#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/ui/window.h"

FileHooks& Files_Hooks() {
    // Built on first use, so a hook can be installed even while other files' globals are still
    // being constructed.
    static FileHooks hooks;
    return hooks;
}

namespace {

template <class Fn, class... Args>
auto call(Fn FileHooks::*hook, auto fallback, Args&&... args) {
    const Fn& fn = Files_Hooks().*hook;
    if (fn) return fn(std::forward<Args>(args)...);
    return fallback(std::forward<Args>(args)...);
}

// Equal to kActFileNew, the action for a plain new document.
constexpr int kGalleryPlainNew = 84;

}  // namespace

int Seam_OpenDialog(FileOpenParams* params, const std::string& title, int insertMode) {
    return call(
        &FileHooks::openDialog, [](auto&&...) { return 0; }, params, title, insertMode);
}
int Seam_SaveAsDialog(char* name, char* tag, int block) {
    return call(
        &FileHooks::saveAsDialog, [](auto&&...) { return 0; }, name, tag, block);
}
int Seam_TemplateGallery(TemplatePick* pick) {
    return call(
        &FileHooks::templateGallery, [](auto&&...) { return kGalleryPlainNew; }, pick);
}
int Seam_AskStyleFileOpen(char* path) {
    return call(
        &FileHooks::askStyleFileOpen, [](auto&&...) { return 0; }, path);
}
int Seam_StyleFileDialog(StyleSaveParams* params) {
    return call(
        &FileHooks::styleFileDialog, [](auto&&...) { return 0; }, params);
}
void Seam_AddRecentFile(const std::string& path, const char* description) {
    call(
        &FileHooks::addRecentFile, [](auto&&...) {}, path, description);
}
void Seam_AddRecentTemplate(const std::string& path, const char* description) {
    call(
        &FileHooks::addRecentTemplate, [](auto&&...) {}, path, description);
}
std::vector<std::pair<std::string, std::string>> Seam_RecentFiles() {
    // The empty list is spelled out with its full type because a bare {} would give the lambda no
    // return type.
    return call(&FileHooks::recentFiles,
                [] { return std::vector<std::pair<std::string, std::string>>(); });
}
void Seam_RemoveRecentFile(int n) {
    call(
        &FileHooks::removeRecentFile, [](int) {}, n);
}
void Seam_FillRecentMenu() {
    call(&FileHooks::fillRecentMenu, [] {});
}
int Seam_SaveAscCodeType() {
    // Here -1, not 0, stands for no setting.
    return call(&FileHooks::saveAscCodeType, [] { return -1; });
}
int Seam_ExitWithConfirm() {
    return call(&FileHooks::exitWithConfirm, [] { return 0; });
}
std::string Seam_EmailSaveId() {
    return call(&FileHooks::emailSaveId, [] { return std::string(); });
}
void Seam_ActivateWindow(Document* doc) {
    // Only the current document changes; no window is brought forward.
    call(
        &FileHooks::activateWindow, [](Document* d) { Doc_SetCurrent(d); }, doc);
}
void Seam_DestroyWindow(Document* doc) {
    call(
        &FileHooks::destroyWindow,
        [](Document* d) {
            for (int i = 0; i < g_docWinList.count; ++i) {
                // A copy, because destroying the window can change the list while this record is
                // still in use.
                const DocWinRec rec = g_docWinList.recs[i];
                if (rec.doc != d) continue;
                if (rec.docWindow) {
                    DestroyWindow(static_cast<HWND>(rec.docWindow));
                    // The window takes its document with it, so going on to Doc_Destroy would
                    // destroy the document twice.
                    return;
                }
            }
            // Reached when no record of the document has a window. The list forgets the document
            // first, so that it keeps no pointer to a destroyed one.
            DocWin_ForgetDocument(d);
            Doc_Destroy(d);
        },
        doc);
}
void Seam_RelayoutWindow() {
    call(&FileHooks::relayoutWindow, [] {});
}
void Seam_FrameNcDoubleClick() {
    call(&FileHooks::frameNcDoubleClick, [] {});
}
void Seam_SaveFrameSettings() {
    call(&FileHooks::saveFrameSettings, [] {});
}
void Seam_SaveToolbarLayouts() {
    call(&FileHooks::saveToolbarLayouts, [] {});
}
void Seam_DestroyApplication() {
    // This only posts the quit message: the call returns, and the caller's remaining code still
    // runs before the loop ends.
    call(&FileHooks::destroyApplication, [] { PostQuitMessage(0); });
}
void Seam_DdeApplyClientUi() {
    call(&FileHooks::ddeApplyClientUi, [] {});
}
void Seam_DdeRegisterNewDocument() {
    call(&FileHooks::ddeRegisterNewDocument, [] {});
}
void Seam_DdeNotifyClosedByClient() {
    call(&FileHooks::ddeNotifyClosedByClient, [] {});
}
void Seam_DdeNotifySaveEvent() {
    call(&FileHooks::ddeNotifySaveEvent, [] {});
}
int Seam_DdeOnDocumentClosing() {
    // The neutral answer is 1 here, since 0 would refuse the close.
    return call(&FileHooks::ddeOnDocumentClosing, [] { return 1; });
}
std::string Seam_DdeClientName() {
    return call(&FileHooks::ddeClientName, [] { return std::string(); });
}
int Seam_DdeClientAsksToStay() {
    return call(&FileHooks::ddeClientAsksToStay, [] { return 0; });
}
void Seam_DdeSendQueuedEvents() {
    call(&FileHooks::ddeSendQueuedEvents, [] {});
}
int Seam_SpecialViewState() {
    return call(&FileHooks::specialViewState, [] { return 0; });
}
std::uint32_t Seam_ViewFlags() {
    // Written as std::uint32_t{0} because a plain 0 would deduce int and not match the hook's
    // type.
    return call(&FileHooks::viewFlags, [] { return std::uint32_t{0}; });
}
