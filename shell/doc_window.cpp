// Document windows: creation with their children, the window procedure,
// titles, closing and dropped files.
#include "shell/doc_window.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "commands/dispatcher.h"
#include "dialogs/object_toolbar.h"
#include "files/actions/file_params.h"
#include "interop/automation.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/typing.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/session.h"
#include "platform/ui/window_placing.h"
#include "shell/config.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/menus.h"
#include "shell/rulers/rulers.h"
#include "shell/scroll_bars.h"
#include "shell/shell_basics.h"
#include "shell/status_bar.h"
#include "shell/toolbars.h"

namespace {

constexpr LONG kMinWindowWidth = 310;

constexpr const char* kDocClass = "DClass";
constexpr const char* kToolHostClass = "ToolCtrl";
constexpr DWORD kDocStyle = 0x06CF0000;  // clipping, caption, frame, system menu, boxes
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr std::size_t kMaxDroppedPath = 2048;

HWND makeChild(HWND parent, const char* cls, const char* title, int id, DWORD style = 0,
               DWORD exStyle = 0) {
    return CreateWindowEx(exStyle, cls, title, kChildStyle | style, 0, 0, 0, 0, parent,
                          ChildIdMenu(id), nullptr, nullptr);
}

void storeRecord(HWND hwnd, DocWndRec* rec) {
    if (hwnd) SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(rec));
}

void destroyChildren(DocWndRec* rec) {
    for (HWND child : {rec->edit, rec->prevPage, rec->nextPage, rec->vScroll, rec->hScroll,
                       rec->vRuler, rec->hRuler, rec->view, rec->menuBar, rec->statusBar,
                       rec->standardBar, rec->drawBar, rec->tableBar, rec->formatBar,
                       rec->internetBar, rec->toolSet.externalBar})
        if (IsWindow(child)) DestroyWindow(child);
}

// A page button under the vertical scroll bar, with its picture; it tells
// the window to scroll a page (message 2034).
HWND makePageButton(HWND window, int id, int bitmap) {
    HWND button = makeChild(window, kMarkButtonClass, "", id, WS_BORDER);
    if (!button) return nullptr;
    Ui_MarkButtonSetNotify(button, kMsgPageButton);
    if (const BitmapRes* picture = Res_FindBitmap(L20_CurrentResModule(), bitmap))
        Ui_MarkButtonSetImage(button, std::as_bytes(std::span(picture->png)));
    return button;
}

// The children in their fixed order; false when one cannot be made.
bool makeChildren(DocWndRec* rec) {
    HWND w = rec->window;
    rec->statusBar = makeChild(w, kStatusBarClass, "", kIdStatusBar, 0, WS_EX_TOPMOST);
    if (!rec->statusBar) return false;
    storeRecord(rec->statusBar, rec);
    rec->menuBar = makeChild(w, kToolHostClass, "CMB", kIdMenuBarCopy);
    if (!rec->menuBar) return false;
    storeRecord(rec->menuBar, rec);
    if (!L20_CreateMenuBar(rec->menuBar, 1, Menu_FrameMenu(), MainWnd_Frame())) return false;
    if (!Toolbar_CreateDockedCopies(*rec)) return false;
    rec->view = makeChild(w, "JwdViewWindow", "", kIdViewWindow, WS_BORDER, WS_EX_TOPMOST);
    if (!rec->view) return false;
    // The docked toolbars come with their own part (toolbars.h), before
    // the view window. Then the rulers, the horizontal scroll bar inside
    // the status bar, the vertical one and its two page buttons; the edit
    // window comes last and takes the bars (ScrollBar_Attach).
    rec->hRuler = makeChild(w, kHRulerClass, "", kIdHRuler);
    rec->vRuler = makeChild(w, kVRulerClass, "", kIdVRuler);
    rec->hScroll = makeChild(rec->statusBar, kScrollBarClass, "", kIdHScroll);
    rec->vScroll = makeChild(w, kScrollBarClass, "", kIdVScroll, kScrollBarVertical);
    rec->prevPage = makePageButton(w, kIdPrevPage, RES_BITMAP(234));
    rec->nextPage = makePageButton(w, kIdNextPage, RES_BITMAP(235));
    if (!rec->hRuler || !rec->vRuler || !rec->hScroll || !rec->vScroll || !rec->prevPage ||
        !rec->nextPage)
        return false;
    // The edit window makes its document's drawing surface as it is
    // created, which needs a window of some size: it starts over the whole
    // client area until the layout places it.
    RECT client{};
    GetClientRect(w, &client);
    rec->edit = CreateWindowEx(0, "JwdMainEdit", "", kChildStyle | WS_BORDER | 196, 0, 0,
                               std::max<int>(client.right, 1), std::max<int>(client.bottom, 1), w,
                               ChildIdMenu(kIdEditWindow), nullptr, nullptr);
    if (!rec->edit) return false;
    SendMessage(rec->edit, kMsgEditSetup, 0, reinterpret_cast<LPARAM>(rec));
    return true;
}

// The window's edit window answers the keyboard and the input method.
bool forwardedToEdit(UINT m) {
    switch (m) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_CHAR:
        case WM_IME_KEYDOWN:
        case WM_IME_KEYUP:
        case kMsgEditImeLib:
        case kMsgEditStatusDirty:
        case kMsgEditInsertText:
        case WM_QUERYNEWPALETTE:
            return true;
        default:
            return false;
    }
}

bool scrollOrWheel(UINT m) {
    return m == WM_HSCROLL || m == WM_VSCROLL || m == WM_MBUTTONDOWN || m == WM_MBUTTONUP ||
           m == WM_MOUSEWHEEL || m == WM_PALETTECHANGED;
}

LRESULT onCreate(HWND hwnd) {
    if (!DocWnd_CreateChildren(hwnd)) return -1;
    DocWndRec* rec = DocWnd_Record(hwnd);
    if (!DocWin_Register({hwnd, rec->edit, rec->view, Edit_DocumentOf(rec->edit)})) {
        DocWnd_FreeRecord(hwnd);
        return -1;
    }
    rec->index = g_docWinList.count - 1;
    Toolbar_ActivateTooltipsAll(Config_Current().BubbleHelp);
    DragAcceptFiles(hwnd, TRUE);
    return 0;
}

void onDestroy(HWND hwnd) {
    // The window no longer counts as alive here: its record is read
    // directly.
    if (!GetWindowLongPtr(hwnd, 0)) return;
    const int before = g_docWinList.count;
    DocWnd_ListRemove(hwnd);
    if (g_docWinList.count == before) DocWin_Unregister(hwnd);
    if (g_docWinList.count == 0)
        Doc_SetCurrent(nullptr);
    else if (MainWnd_MenuBarHost())
        DocWnd_Layout(Shell_Window(g_docWinList.recs[0].docWindow), 1);
    Menu_WindowListUpdate(1, hwnd);
    L20_ModelessAdd(0, hwnd);
    // The client's bar hides when no window holds a set of it any more.
    Toolbar_HideUnusedExternal();
}

// A minimised window hides the equation toolbar; brought back while its
// equation is still edited, it shows the bar again.
void onSize(HWND hwnd, WPARAM kind) {
    if (kind == SIZE_MINIMIZED) {
        DlgUtil_RestoreObjToolbar();
        return;
    }
    DocWnd_Layout(hwnd, 1);
    if (g_curDoc && g_edit->equation && g_screen->toolSurface &&
        DocWnd_OfDocument(g_curDoc) == hwnd)
        DlgUtil_ShowObjToolbar();
}

void onActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    DocWndRec* rec = DocWnd_Record(hwnd);
    if (LOWORD(wParam) == WA_INACTIVE) {
        // A drag in the edit window or a ruler cannot see its end now.
        if (HWND held = GetCapture(); rec && held && (held == hwnd || IsChild(hwnd, held)))
            ReleaseCapture();
        if (rec && rec->edit) Ui_ImeFlush(rec->edit, ImeFlush::Commit);
        return;
    }
    // A stale activation (another window became active since it was
    // queued) changes nothing: raising this window or giving it the keys
    // would activate it again, and two windows would hand the focus to
    // and fro.
    if (GetActiveWindow() != hwnd) return;
    // The stacking order follows the window the user or the program
    // activated; the activation list follows the stacking order. A
    // document window is no modeless dialog of the window layer: its
    // Tab, Enter and Escape are the edit window's keys. An activation that
    // arrives while a box is up (the window system's answer to an earlier
    // raise) must not lift the window over that box, nor take its keys.
    const bool boxUp = Ui_ModalDepth() > 0;
    if (!boxUp) BringWindowToTop(hwnd);
    DocWnd_ListFromZOrder(hwnd);
    if (boxUp) return;
    // The automation client that owns the document hears of it.
    if (Document* doc = Doc_OfWindow(hwnd)) {
        CurrentDocScope scope(doc);
        Dde_NotifyActivated();
    }
    // The frame shows this window's client menu, if it has one.
    Api_InstallClientMenu(hwnd);
    if (rec && rec->edit && !IsIconic(hwnd)) {
        HWND focus = GetFocus();
        if (focus != rec->edit && !IsChild(rec->edit, focus)) SetFocus(rec->edit);
    }
    PostMessage(hwnd, kMsgImeAfterActivate, 1, lParam);
}

void onSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam & 0xFFF0) {
        case SC_CLOSE:
        case 0xF400:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            return;
        case SC_KEYMENU:
            // Only when the key ran no action (the dispatcher's key-menu memo).
            if (g_docWinList.count > 0 && Shell_Window(g_docWinList.recs[0].docWindow) == hwnd &&
                Cmd_GetLastId() < 0)
                Cmd_Execute(kActActivateMenuBar, kRunWithDialog, nullptr, static_cast<int>(lParam));
            return;
        case SC_SCREENSAVE:
            if (Config_Current().EtcbSaveInterval) Cmd_Run(kActAutoSaveCheck, kRunWithDialog);
            DefWindowProc(hwnd, WM_SYSCOMMAND, wParam, lParam);
            return;
        default:
            DefWindowProc(hwnd, WM_SYSCOMMAND, wParam, lParam);
            return;
    }
}

// One dropped file: the target of a shell link, or the name itself.
void openDropped(HWND hwnd, HDROP drop, UINT index) {
    const UINT length = DragQueryFile(drop, index, nullptr, 0);
    std::string name(length + 1, '\0');
    DragQueryFile(drop, index, name.data(), length + 1);
    name.resize(length);
    std::string path = name;
    std::string target;
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lnk") == 0 &&
        DocWnd_LinkTarget(&target, name))
        path = target;
    // A name that would be cut could open another file: it is refused.
    if (path.empty() || path.size() >= kMaxDroppedPath) {
        L20_SetErrorStr(kErrNoSuchFile, path.substr(0, 255));
        return;
    }
    SetActiveWindow(hwnd);
    BringWindowToTop(hwnd);
    DocWnd_ListFromZOrder(hwnd);
    FileOpenParams open{};
    Params_SetText(open.fileName, std::filesystem::path(path).lexically_normal().string());
    Cmd_Run(kActFileOpen, kPhasePerform, &open);
}

void onDropFiles(HWND hwnd, HDROP drop) {
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = count; i-- > 0;) openDropped(hwnd, drop, i);
    DragFinish(drop);
}

LRESULT onClose(HWND hwnd) {
    Doc_MakeWindowCurrent(hwnd);
    Cmd_Run(kActFileClose, kRunWithDialog);
    return 0;
}

// The desktop session ends: the program quits as from its menu, asking to
// save changed documents; a cancelled question, or a quit that cannot run
// now, keeps the session.
LRESULT onQueryEndSession() {
    return Cmd_Run(kActQuitProgram, kRunWithDialog) != 0 && Cmd_GetLastResult() != 0 ? TRUE : 0;
}

}  // namespace

DocWndRec* DocWnd_Record(HWND window) {
    if (!IsWindow(window)) return nullptr;
    HWND top = GetAncestorTopLevel(window);
    char cls[16] = {};
    GetClassName(top, cls, sizeof cls);
    if (std::string_view(cls) != kDocClass) return nullptr;
    return reinterpret_cast<DocWndRec*>(GetWindowLongPtr(top, 0));
}

bool DocWnd_Is(HWND window) {
    char cls[16] = {};
    return IsWindow(window) && GetClassName(window, cls, sizeof cls) > 0 &&
           std::string_view(cls) == kDocClass;
}

HWND DocWnd_OfDocument(const Document* doc) {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].doc == doc) return Shell_Window(g_docWinList.recs[i].docWindow);
    return nullptr;
}

int DocWnd_CreateChildren(HWND window) {
    auto* rec = new DocWndRec;
    rec->window = window;
    storeRecord(window, rec);
    Drop_CreateForWindow(window);
    if (makeChildren(rec)) return 1;
    destroyChildren(rec);
    DocWnd_FreeRecord(window);
    return 0;
}

void DocWnd_FreeRecord(HWND window) {
    Drop_DestroyForWindow(window);
    auto* rec = reinterpret_cast<DocWndRec*>(GetWindowLongPtr(window, 0));
    SetWindowLongPtr(window, 0, 0);
    delete rec;
}

void DocWnd_DestroyChild(HWND window) {
    if (IsWindow(window)) DestroyWindow(window);
}

HWND DocWnd_CreateWindow(const std::string& title) {
    if (g_docWinList.count >= kMaxDocWindows) {
        L20_SetError(kErrTooManyWindows);
        return nullptr;
    }
    // The window's placement, bars and settings come from a few files a key
    // at a time: each is read once.
    const IniReadScope windowReads;
    int x = 0, y = 0, w = 0, h = 0, show = kShowNormal;
    DocWnd_LoadPlacement(&x, &y, &w, &h, &show);
    int zOrder = 0;
    Dde_GetClientPlacement(&x, &y, &w, &h, &show, &zOrder);
    HWND window = CreateWindowEx(WS_EX_ACCEPTFILES, kDocClass, title.c_str(), kDocStyle, x, y, w, h,
                                 g_appWnd, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    WINDOWPLACEMENT placement;
    placement.rcNormalPosition = RECT{x, y, x + w, y + h};
    placement.showCmd = show == kShowMinimized   ? SW_SHOWMINIMIZED
                        : show == kShowMaximized ? SW_SHOWMAXIMIZED
                        : show == kShowHidden    ? SW_HIDE
                                                 : SW_SHOWNORMAL;
    SetWindowPlacement(window, &placement);
    if (!IsWindow(window)) return nullptr;
    if (zOrder & 8) Ui_SetTopmost(window, TRUE);
    DocWnd_Layout(window, 1);
    UpdateWindow(window);
    if (show != kShowHidden && show != kShowMinimized) {
        SetActiveWindow(window);
        if (DocWndRec* rec = DocWnd_Record(window)) SetFocus(rec->edit);
    }
    return window;
}

void DocWnd_Paint(HWND window) {
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
}

void DocWnd_SetCaption(HWND window, const std::string& title) {
    if (!IsWindow(window)) return;
    SetWindowText(window, title.substr(0, 259).c_str());
    Menu_WindowListUpdate(2, window);
}

int DocWnd_CountNotMinimized() {
    int n = 0;
    for (int i = 0; i < g_docWinList.count; ++i) {
        HWND w = Shell_Window(g_docWinList.recs[i].docWindow);
        if (IsWindow(w) && !IsIconic(w)) ++n;
    }
    return n;
}

LRESULT DocWnd_Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DocWndRec* rec = reinterpret_cast<DocWndRec*>(GetWindowLongPtr(hwnd, 0));
    if (forwardedToEdit(message)) {
        if (message == WM_SETFOCUS && rec && rec->edit) {
            SetFocus(rec->edit);
            return 0;
        }
        return (rec && rec->edit) ? SendMessage(rec->edit, message, wParam, lParam) : 0;
    }
    if (scrollOrWheel(message)) {
        if (rec && rec->edit) SendMessage(rec->edit, message, wParam, lParam);
        return 0;
    }
    switch (message) {
        case WM_CREATE:
            return onCreate(hwnd);
        case WM_DESTROY:
            onDestroy(hwnd);
            return 0;
        case WM_NCDESTROY:
            DocWnd_FreeRecord(hwnd);
            return 0;
        case WM_SIZE:
            onSize(hwnd, wParam);
            return 0;
        case WM_ACTIVATE:
            onActivate(hwnd, wParam, lParam);
            return 0;
        case WM_PAINT:
            DocWnd_Paint(hwnd);
            return 0;
        case WM_CLOSE:
            return onClose(hwnd);
        case WM_QUERYENDSESSION:
            return onQueryEndSession();
        case WM_COMMAND:
            if (HWND child = GetDlgItem(hwnd, kIdCommandChild))
                SendMessage(child, message, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            onSysCommand(hwnd, wParam, lParam);
            return 0;
        case WM_DROPFILES:
            onDropFiles(hwnd, reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_GETMINMAXINFO:
            // Narrower, the menu bar and the status bar no longer fit.
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = kMinWindowWidth;
            return DefWindowProc(hwnd, message, wParam, lParam);
        case kMsgImeAfterActivate:
            if (rec && rec->edit && Ui_ModalDepth() == 0 && g_docWinList.count > 0 &&
                Shell_Window(g_docWinList.recs[0].docWindow) == hwnd && GetFocus() != rec->edit &&
                !IsIconic(hwnd))
                SetFocus(rec->edit);
            return 0;
        case kMsgPageButton:
            if (wParam && rec && rec->edit) {
                CurrentDocScope scope(Edit_DocumentOf(rec->edit));
                ScrollBar_HandleRequest(0,
                                        HIWORD(static_cast<std::uint64_t>(lParam)) == kIdPrevPage
                                            ? kScrollPrevPage
                                            : kScrollNextPage,
                                        0);
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
