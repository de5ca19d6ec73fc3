// Calls the file actions make into parts that stand above files/ (the
// file dialogs, the recent lists, the frame and document windows) or are
// not built yet (the template gallery, the style-file dialogs, automation
// clients). Each is a hook that its subsystem installs at start-up
// (Files_SetHook); until then the stand-in described beside it runs: the
// least that keeps the actions' own behaviour right.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "files/actions/file_params.h"

struct Document;

struct FileHooks {
    // Dialogs (dialogs/). Stand-ins: cancelled (0).
    //   openDialog(params, title, insert mode): 0 cancelled, 1 OK, 8 find
    //   documents, 128 print the selection, 51 open directly.
    std::function<int(FileOpenParams*, const std::string& title, int insertMode)> openDialog;
    //   saveAsDialog(name 260, tag 20, block): non-zero on OK.
    std::function<int(char* name, char* tag, int block)> saveAsDialog;
    //   The template gallery; 84 asks for a plain new document. Stand-in: 84.
    std::function<int(TemplatePick*)> templateGallery;
    //   The style-file choosers. Stand-ins: cancelled.
    std::function<int(char* path)> askStyleFileOpen;
    std::function<int(StyleSaveParams*)> styleFileDialog;

    // The recent lists (shell/recent_lists.h). Stand-ins: nothing.
    std::function<void(const std::string& path, const char* description)> addRecentFile;
    std::function<void(const std::string& path, const char* description)> addRecentTemplate;

    //   The recent files as {path, description}, newest first; removing
    //   entry n. Stand-ins: none; nothing.
    std::function<std::vector<std::pair<std::string, std::string>>()> recentFiles;
    std::function<void(int n)> removeRecentFile;
    //   The File menu's recent items built again after the list changed
    //   elsewhere (Menu_FillRecentFiles). Stand-in: nothing.
    std::function<void()> fillRecentMenu;

    // Settings of "Current Config". Stand-ins: off, none, none (-1).
    std::function<int()> exitWithConfirm;
    std::function<std::string()> emailSaveId;
    std::function<int()> saveAscCodeType;

    // The frame and the document windows (shell/).
    //   activateWindow: brings a document's window to the front and makes
    //   its document current. Stand-in: the document is made current.
    std::function<void(Document*)> activateWindow;
    //   destroyWindow: closes a document's window with its document. The
    //   default is what the program does: the window is destroyed (its edit
    //   window destroys the document), or a windowless document is.
    std::function<void(Document*)> destroyWindow;
    //   relayoutWindow: the current document's window laid out again after
    //   it was re-initialised, restored from its icon and retitled.
    //   Stand-in: nothing.
    std::function<void()> relayoutWindow;
    //   frameNcDoubleClick: the frame ends any tracking before a close.
    //   Stand-in: nothing.
    std::function<void()> frameNcDoubleClick;
    //   saveFrameSettings / saveToolbarLayouts. Stand-ins: nothing.
    std::function<void()> saveFrameSettings;
    std::function<void()> saveToolbarLayouts;
    //   destroyApplication: shutdown marked, the application window goes and
    //   the loop ends. Stand-in: the loop is asked to end.
    std::function<void()> destroyApplication;

    // Automation clients (interop/). Stand-ins: no client, nothing.
    std::function<void()> ddeApplyClientUi;
    std::function<void()> ddeRegisterNewDocument;
    std::function<void()> ddeNotifyClosedByClient;
    std::function<void()> ddeNotifySaveEvent;
    std::function<int()> ddeOnDocumentClosing;  // 0 refuses the close
    std::function<std::string()> ddeClientName;
    std::function<int()> ddeClientAsksToStay;
    std::function<void()> ddeSendQueuedEvents;

    // The document's view states of page views and automation (print/,
    // interop/). Stand-ins: 0 (a plain document window).
    //   specialViewState: 1 a page view, 2 opened by an automation client.
    std::function<int()> specialViewState;
    //   viewFlags: bit 0x400, a window of several that closes on Quit.
    std::function<std::uint32_t()> viewFlags;
};

FileHooks& Files_Hooks();

// Installs one hook and keeps the others.
template <class Fn>
void Files_SetHook(Fn FileHooks::*hook, std::type_identity_t<Fn> fn) {
    Files_Hooks().*hook = std::move(fn);
}

// The calls through the hooks, each with its stand-in.
int Seam_OpenDialog(FileOpenParams* params, const std::string& title, int insertMode);
int Seam_SaveAsDialog(char* name, char* tag, int block);
int Seam_TemplateGallery(TemplatePick* pick);
int Seam_AskStyleFileOpen(char* path);
int Seam_StyleFileDialog(StyleSaveParams* params);
void Seam_AddRecentFile(const std::string& path, const char* description);
void Seam_AddRecentTemplate(const std::string& path, const char* description);
std::vector<std::pair<std::string, std::string>> Seam_RecentFiles();
void Seam_RemoveRecentFile(int n);
void Seam_FillRecentMenu();
int Seam_ExitWithConfirm();
int Seam_SaveAscCodeType();
std::string Seam_EmailSaveId();
void Seam_ActivateWindow(Document* doc);
void Seam_DestroyWindow(Document* doc);
void Seam_RelayoutWindow();
void Seam_FrameNcDoubleClick();
void Seam_SaveFrameSettings();
void Seam_SaveToolbarLayouts();
void Seam_DestroyApplication();
void Seam_DdeApplyClientUi();
void Seam_DdeRegisterNewDocument();
void Seam_DdeNotifyClosedByClient();
void Seam_DdeNotifySaveEvent();
int Seam_DdeOnDocumentClosing();
std::string Seam_DdeClientName();
int Seam_DdeClientAsksToStay();
void Seam_DdeSendQueuedEvents();
int Seam_SpecialViewState();
std::uint32_t Seam_ViewFlags();
