// The application window, the hidden frame and the menu-bar host.
#include "shell/frame.h"

#include <cstddef>
#include <span>

#include "commands/addons_link.h"
#include "commands/dispatcher.h"
#include "files/actions/shell_link.h"
#include "interop/automation.h"
#include "interop/external_apps.h"
#include "interop/ole_container.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "objects/tables/cell_geometry.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/help.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/scroll_bar.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame_settings.h"
#include "shell/hand_over.h"
#include "shell/idle_work.h"
#include "shell/menus.h"
#include "shell/scroll_bars.h"
#include "shell/message_loop.h"
#include "shell/rulers/rulers.h"
#include "shell/shell_basics.h"
#include "shell/status_bar.h"
#include "shell/toolbars.h"
#include "shell/toolbars/drawing_bar.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "tools/add_ons.h"

HWND g_appWnd = nullptr;
HWND g_frameWnd = nullptr;

// The application window (app_window.cpp).
HWND App_CreateApplicationWindow(const char* title);

namespace {

constexpr const char* kFrameClass = "FClass";
constexpr const char* kToolHostClass = "ToolCtrl";
constexpr const char* kDocClass = "DClass";
constexpr const char* kViewClass = "VClass";
constexpr int kFramePicture = RES_BITMAP(207);
constexpr int kFullMenu = RES_MENU(415);
constexpr int kUnitsPerPixel1800 = 1800;  // layout units per inch
constexpr int kScreenDpi = 96;

// Owned by the frame and holds the menu bar control; MainWnd_MenuBarHost checks the handle before
// giving it out.
HWND g_menuBarHost = nullptr;
// The frame picture dragged with the mouse: the whole picture is its
// caption. We move it ourselves, so that a double click still reaches us
// whatever the window manager does with its own moves.
struct PictureDrag {
    bool active = false;
    POINT start{};   // screen position of the press
    POINT origin{};  // the frame's corner then
};
PictureDrag g_drag;
// The copy of the full menu last handed out by onCommand. We own it: it goes at the next request,
// at a release request or with the frame.
HMENU g_popupCopy = nullptr;
DcImage* g_framePicture = nullptr;

HMENU frameMenu() {
    return Menu_FrameMenu();
}

// Converts pixels at 96 per inch to layout units, rounding up so that a picture is not cut short:
// 64 pixels give exactly 1200 units, 1 pixel gives 19 rather than 18.75.
int toUnits(int pixels) {
    return (pixels * kUnitsPerPixel1800 + kScreenDpi - 1) / kScreenDpi;
}

// A missing bitmap leaves the pointer null, and MainWnd_PaintIcon then draws nothing.
void loadFramePicture() {
    const BitmapRes* bitmap = Res_FindBitmap(L20_CurrentResModule(), kFramePicture);
    if (!bitmap) return;
    const auto* bytes = reinterpret_cast<const std::byte*>(bitmap->png.data());
    g_framePicture = L20_DcImageFromBytes(std::span<const std::byte>(bytes, bitmap->png.size()));
}

void freeFramePicture() {
    if (g_framePicture) L20_DcImageFree(g_framePicture);
    g_framePicture = nullptr;
}

// The drag works in screen coordinates because client coordinates shift as the window itself
// moves.
POINT screenPoint(HWND hwnd, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &p);
    return p;
}

void beginPictureDrag(HWND hwnd, LPARAM lParam) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    g_drag = {true, screenPoint(hwnd, lParam), POINT{r.left, r.top}};
    // With the capture, moves and the release still arrive when the pointer leaves the small
    // frame.
    SetCapture(hwnd);
}

void followPictureDrag(HWND hwnd, LPARAM lParam) {
    if (!g_drag.active || GetCapture() != hwnd) return;
    const POINT now = screenPoint(hwnd, lParam);
    // The corner is worked out from the press each time, so rounding or skipped moves do not add
    // up. With the corner at (40, 30), a press at (100, 100) and the pointer now at (110, 95), the
    // frame goes to (50, 25).
    MoveWindow(hwnd, g_drag.origin.x + now.x - g_drag.start.x,
               g_drag.origin.y + now.y - g_drag.start.y, kFramePictureSize, kFramePictureSize,
               TRUE);
}

// The window menu's closing and highlighting show in the status line.
void onMenuSelect(WPARAM wParam) {
    // A high word of 0xFFFF means that the menu has closed. This undoes what onInitMenu set up:
    // the open flag and the object verbs.
    if (HIWORD(wParam) == 0xFFFF) {
        g_menuOpen = 0;
        Menu_RemoveObjectVerbs();
        View_SetStatusMessage(nullptr, 0);
        View_UpdateStatusBar();
        return;
    }
    const int id = LOWORD(wParam);
    if (id == 0xFFFF) return;
    // For a submenu the low word is a position, not a command id, so no string is looked up and
    // the status text is emptied.
    const std::string text =
        (HIWORD(wParam) & MF_POPUP) ? std::string() : L20_LoadResString(L20_CurrentResModule(), id);
    View_SetStatusMessage(text.c_str(), 0);
    View_UpdateStatusBar();
}

// Prepares the menus just before they open. It is reached both from WM_INITMENU and from the
// window query, and its verbs stay until onMenuSelect sees the menu close or the frame is
// destroyed.
void onInitMenu() {
    g_menuOpen = 1;
    Caret_Hide();
    Menu_FillObjectVerbs();
    Menu_InitPopup(0);
    Menu_SwapClientFileItem(Menu_FrameMenu());
    Ime_FlushComposition(1);
}

LRESULT onWindowQuery(WPARAM wParam, LPARAM lParam) {
    // One more than the number of document windows: three documents answer 4.
    if (wParam == 1) return g_docWinList.count + 1;
    if (wParam == 2) {
        // Each window's docked standard bar, then the floating standard,
        // drawing and equation bars.
        auto* windows = reinterpret_cast<HWND*>(lParam);
        if (!windows) return 1;
        // The caller's array must have room for 11 handles: up to 8 document bars and the 3
        // floating ones. All are cleared first, so unused slots read as null.
        for (int i = 0; i < 11; ++i) windows[i] = nullptr;
        int n = 0;
        // A window without a record takes no slot, so the floating bars follow directly after the
        // last one found: with two documents they land in slots 2 to 4.
        for (int i = 0; i < g_docWinList.count && n < 8; ++i)
            if (const DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[i].docWindow)))
                windows[n++] = Toolbar_GetControl(rec->standardBar);
        for (Bar bar : {Bar::Standard, Bar::Drawing, Bar::Equation})
            windows[n++] = Toolbar_GetControl(Toolbar_FloatingHost(bar));
        return 1;
    }
    onInitMenu();
    return 0;
}

LRESULT onCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A command id equal to the query message asks for a menu copy rather than naming a command.
    // High word 0 builds and returns a copy; another value releases it and then goes on to the
    // ordinary routing.
    if (LOWORD(wParam) == kMsgWindowQuery) {
        if (HIWORD(wParam) == 0) {
            // Only one copy exists at a time, so a handle from an earlier request is dead after
            // this.
            if (g_popupCopy) DestroyMenu(g_popupCopy);
            g_popupCopy = L20_LoadMenu(L20_CurrentResModule(), kFullMenu);
            ExtApp_AddMenuItemsToCopy(g_popupCopy);
            KeyMap_ShowMenuShortcuts(1, g_popupCopy);
            Menu_EnableForClient(g_popupCopy, 0);
            return reinterpret_cast<LRESULT>(g_popupCopy);
        }
        if (g_popupCopy) DestroyMenu(g_popupCopy);
        g_popupCopy = nullptr;
    }
    return Menu_RouteCommand(hwnd, message, wParam, lParam);
}

void onDestroy(HWND hwnd) {
    if (HMENU menu = frameMenu()) {
        // The menu is detached from the window and from the document list before it is destroyed,
        // so that neither keeps a dead handle.
        SetMenu(hwnd, nullptr);
        g_docWinList.menu = nullptr;
        DestroyMenu(menu);
    }
    if (g_popupCopy) DestroyMenu(g_popupCopy);
    g_popupCopy = nullptr;
    Menu_RemoveObjectVerbs();
    freeFramePicture();
    // The position is read while the window still exists, and is what MainWnd_CreateFrame loads
    // for the next frame.
    RECT r{};
    GetWindowRect(hwnd, &r);
    MainWnd_SaveFramePos(r.left, r.top);
    L20_ModelessAdd(0, hwnd);
    // Cleared last, so that later calls to MainWnd_Frame answer null.
    g_frameWnd = nullptr;
    g_menuBarHost = nullptr;
}

LRESULT onSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a system command are used by the system itself, hence the mask. With a
    // document open, closing is passed to the first document window; only an answer whose low word
    // is 2 goes back to the caller, others become 0.
    if ((wParam & 0xFFF0) == SC_CLOSE && g_docWinList.count > 0) {
        const LRESULT answer = SendMessage(Shell_Window(g_docWinList.recs[0].docWindow),
                                           WM_SYSCOMMAND, wParam, lParam);
        if (LOWORD(static_cast<std::uint64_t>(answer)) == 2) return answer;
        return 0;
    }
    return DefWindowProc(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

ATOM registerClass(const char* name, WNDPROC proc, UINT style, int extra) {
    WNDCLASS wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.background = kButtonFace;
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

}  // namespace

ScreenSize Shell_FullScreen() {
    return {GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
}

// Stops at the first class that fails, and MainWnd_Create then gives up. The extra bytes are per
// window; a tool host keeps the pointer to its toolbar state there.
int MainWnd_RegisterClasses(HINSTANCE) {
    return registerClass(kFrameClass, &MainWnd_FrameProc, CS_DBLCLKS, 0) != 0 &&
           registerClass(kToolHostClass, &Toolbar_HostProc, CS_DBLCLKS, kToolHostExtraBytes) != 0 &&
           registerClass(kDocClass, &DocWnd_Proc, 0, 16) != 0 &&
           registerClass(kViewClass, &MainWnd_ViewClassProc, 0, 8) != 0;
}

// Builds the shell in dependency order and returns 0 at the first required step that fails. The
// window classes must be registered before the frame is made, because the frame creates its bars
// while it handles WM_CREATE.
int MainWnd_Create(HINSTANCE instance, int showCommand) {
    MainWnd_SetUiLanguage(MainWnd_DetectUiLanguage());
    g_appWnd = App_CreateApplicationWindow("Jwdw 97");
    if (!g_appWnd) return 0;
    if (!MainWnd_RegisterClasses(instance)) return 0;
    Toolbar_SetupCombos();
    if (!Ruler_RegisterClasses()) return 0;
    Ruler_InstallActions();
    if (!StatusBar_Init()) return 0;
    StatusBar_InstallEditHook();
    if (!Ui_RegisterScrollClasses()) return 0;
    ScrollBar_InstallEditHook();
    DocWnd_InstallActions();
    Toolbar_InstallActions();
    MainWnd_CreateFrame(instance, showCommand);
    // The return value above is not needed: WM_CREATE sets g_frameWnd, so a null here means that
    // no frame came up.
    if (!g_frameWnd) return 0;
    App_InstallIdleHook();
    return 1;
}

int MainWnd_CreateFrame(HINSTANCE instance, int) {
    int x = 0;
    int y = 0;
    MainWnd_LoadFramePos(&x, &y);
    // Owned by the application window, so it is destroyed along with it.
    HWND frame =
        CreateWindowEx(0, kFrameClass, "Jwdw Hide", WS_POPUP | WS_CLIPCHILDREN, x, y,
                       kFramePictureSize, kFramePictureSize, g_appWnd, nullptr, instance, nullptr);
    // The frame starts hidden, but it still receives commands, menu messages and posted work.
    if (frame) ShowWindow(frame, SW_HIDE);
    return frame ? 1 : 0;
}

// Windows go before their classes, since a class cannot be unregistered while a window of it
// exists. The IsWindow test covers a run in which endApplication has already destroyed the
// application window.
void MainWnd_Destroy() {
    App_RemoveIdleHook();
    if (IsWindow(g_appWnd)) DestroyWindow(g_appWnd);
    g_appWnd = nullptr;
    g_frameWnd = nullptr;
    g_menuBarHost = nullptr;
    for (const char* cls : {kFrameClass, kToolHostClass, kDocClass, kViewClass})
        UnregisterClass(cls, nullptr);
    StatusBar_UnregisterClass();
    Ruler_ReleaseClasses();
}

// The hub of the shell: menu, toolbar, help and second-instance messages all arrive here and are
// passed to the part that handles them. Queries return the handler's answer, and unlisted messages
// get the default handling.
LRESULT MainWnd_FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Set before anything else, so that code run during creation can already reach the
            // frame through MainWnd_Frame.
            g_frameWnd = hwnd;
            MainWnd_LoadSettings();
            g_docWinList.count = 0;
            // Without a menu resource the frame still runs; the bars stay empty.
            Menu_Load(Config_Current().MenuMode == 1 ? 1 : 0);
            // Comes after Menu_Load because the bar is built from the frame menu.
            MainWnd_CreateMenuBar(hwnd);
            loadFramePicture();
            return 0;
        case WM_DESTROY:
            onDestroy(hwnd);
            return 0;
        case WM_SETFOCUS:
            // The keys belong to the active document window when one shows.
            if (g_docWinList.count > 0) {
                HWND first = Shell_Window(g_docWinList.recs[0].docWindow);
                // A hidden or minimized document window is not given the keys.
                if (IsWindowVisible(first) && !IsIconic(first)) DocWnd_FocusFirstEdit();
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The empty pair marks the window as painted; without it WM_PAINT would keep coming.
            // The picture is drawn afterwards through a context of its own.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            MainWnd_PaintIcon(hwnd);
            return 0;
        }
        case WM_CLOSE:
            // The default handling would destroy the window at once, so it is not called; the quit
            // action runs with its dialogs and decides.
            Cmd_Run(kActQuitProgram, kRunWithDialog);
            return 0;
        case WM_LBUTTONDOWN:
            beginPictureDrag(hwnd, lParam);
            return 0;
        case WM_MOUSEMOVE:
            followPictureDrag(hwnd, lParam);
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED back
            // here. The message test below keeps that second pass from releasing again.
            g_drag.active = false;
            if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_LBUTTONDBLCLK:
            if (IsWindow(g_appWnd)) SendMessage(g_appWnd, kMsgWindowManager, kWmShowProgram, 0);
            ShowWindow(hwnd, SW_HIDE);
            return 0;
        case WM_INITMENU:
            onInitMenu();
            return 0;
        case WM_MENUSELECT:
            onMenuSelect(wParam);
            return 0;
        case WM_COMMAND:
            return onCommand(hwnd, message, wParam, lParam);
        case WM_SYSCOMMAND:
            return onSysCommand(hwnd, wParam, lParam);
        case kMsgGlobalWork:
            App_DoGlobalWork();
            return 0;
        case kMsgRunBookmarkOpen:
            // While a modal dialog is open the request is dropped, not kept for later. The
            // argument is lParam with bit 31 set: 5 goes out as 0x80000005.
            if (Ui_ModalDepth() == 0)
                Cmd_Execute(416, kPhasePerform, nullptr, static_cast<int>(lParam | 0x80000000L));
            return 0;
        case kMsgRunViewInBrowser:
            if (Ui_ModalDepth() == 0) Cmd_Execute(417, kPhasePerform, nullptr, 0);
            return 0;
        case kMsgWindowQuery:
            return onWindowQuery(wParam, lParam);
        case kMsgToolbarForward1:
            // A drawing-bar picker asks what to show as chosen.
            return g_docWinList.count > 0 ? Toolbar_OnDrawingQuery(LOWORD(wParam), lParam) : 0;
        case kMsgToolbarForward2:
            // A drawing-bar button or picker choice.
            return g_docWinList.count > 0 ? Toolbar_OnDrawingCommand(LOWORD(wParam), lParam) : 0;
        case kMsgSecondInstance:
            MainWnd_HandleSecondInstance(wParam, lParam);
            return 0;
        case kMsgContextHelp: {
            const int id = LOWORD(wParam);
            // Help belongs to the first document window, or to the frame when no document is open.
            HWND owner =
                g_docWinList.count > 0 ? Shell_Window(g_docWinList.recs[0].docWindow) : hwnd;
            L20_WinHelp(owner, Menu_HelpFile(id).c_str(), HELP_KEY, Menu_HelpKey(id).c_str());
            return 0;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Leaves the painting of a view to its parent, which gets a WM_COMMAND with the view's control id,
// notification 1000 and the device context in lParam. It must be sent, not posted: the context is
// valid only until EndPaint.
LRESULT MainWnd_ViewClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SendMessage(GetParent(hwnd), WM_COMMAND,
                MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), 1000),
                reinterpret_cast<LPARAM>(dc));
    EndPaint(hwnd, &ps);
    return 0;
}

void MainWnd_PaintIcon(HWND frame) {
    if (!g_framePicture) return;
    HDC dc = L20_DcCreate(frame, 0);
    if (!dc) return;
    int w = 0;
    int h = 0;
    L20_DcImageSize(g_framePicture, &w, &h);
    // The image size is in pixels and the drawing context takes layout units, so both sides are
    // converted.
    L20_DcDrawImage(dc, g_framePicture, DcRect{0, 0, toUnits(w), toUnits(h)});
    L20_DcDestroy(dc);
}

// Makes the host and the menu bar inside it, places them by the saved state, then creates the
// other toolbars. A failure returns 0 before those are made.
int MainWnd_CreateMenuBar(HWND frame) {
    ToolbarState& state = Toolbar_State(Bar::Menu);
    // A state of 0 means that nothing was set for this bar.
    if (state.state == 0) state.state = kBarDefaultState;
    g_menuBarHost = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kToolHostClass, "PMB",
                                   WS_POPUP | WS_CLIPSIBLINGS, 0, 0, 0, 0, frame, nullptr, nullptr,
                                   nullptr);
    if (!g_menuBarHost) return 0;
    // The host gets a pointer to the shared state, not a copy, so the state must outlive the
    // window.
    SetWindowLongPtr(g_menuBarHost, kHostLongState, reinterpret_cast<LONG_PTR>(&state));
    HWND bar = L20_CreateMenuBar(g_menuBarHost, state.menuControlId, frameMenu(), frame);
    if (!bar) return 0;
    const SIZE extent = L20_MenuBarExtent(bar, 0);
    // Floating is tested first and wins if both bits are set. The bar sits 18 pixels down, under
    // the host's caption strip: an extent of 300 by 20 gives a host of 302 by 39. With neither bit
    // set the host stays hidden at zero size.
    if (state.state & kBarFloating) {
        MoveWindow(g_menuBarHost, state.x, state.y, extent.cx + 2, extent.cy + 19, TRUE);
        MoveWindow(bar, 0, 18, extent.cx, extent.cy, TRUE);
        ShowWindow(g_menuBarHost, SW_SHOWNA);
    } else if (state.state & kBarTopDocked) {
        const int width = Shell_FullScreen().width;
        MoveWindow(g_menuBarHost, 0, 0, width, extent.cy + 2, TRUE);
        // The first 18 pixels are left free at the left: on a screen 1024 wide the bar takes 1006.
        MoveWindow(bar, 18, 0, width - 18, extent.cy, TRUE);
        ShowWindow(g_menuBarHost, SW_SHOWNA);
    }
    // The toolbars come with their own part.
    return Toolbar_CreateAll(frame);
}

// Brings the check marks in line with the current state, so the menu must be loaded first. A bar
// counts as shown when its hidden bit is clear, whether it is docked or floating.
void MainWnd_InitMenuChecks() {
    auto shown = [](Bar bar) { return (Toolbar_State(bar).state & kBarHidden) == 0; };
    MainWnd_CheckMenuItem(shown(Bar::Standard), 17150);
    MainWnd_CheckMenuItem(shown(Bar::Drawing), 17160);
    MainWnd_CheckMenuItem(shown(Bar::Table), 17182);
    MainWnd_CheckMenuItem(shown(Bar::Formatting), 17170);
    MainWnd_CheckMenuItem(shown(Bar::Internet), 17180);
    MainWnd_CheckMenuItem(Tbl_GetDrawPenMode(), 16122);
    MainWnd_CheckMenuItem(Tbl_GetEraserMode(), 16123);
    MainWnd_CheckMenuItem(Spell_GetAutoTextFlag(0), 15016);
    // The flag numbers do not follow the menu order: flag 2 belongs to 15017 and flag 1 to 15018.
    MainWnd_CheckMenuItem(Spell_GetAutoTextFlag(2), 15017);
    MainWnd_CheckMenuItem(Spell_GetAutoTextFlag(1), 15018);
    MainWnd_CheckMenuItem(Ui_QuickCorrectToggle(), 15019);
    Menu_ResetEnableCache();
    Menu_FillRecentFiles();
}

// Does nothing when there is no frame menu.
void MainWnd_CheckMenuItem(int checked, UINT id) {
    if (HMENU menu = frameMenu()) CheckMenuItem(menu, id, checked ? MF_CHECKED : MF_UNCHECKED);
}

// Checks the handle on each call, so that callers get null rather than the handle of a destroyed
// window. The next two functions do the same.
HWND MainWnd_Frame() {
    return IsWindow(g_frameWnd) ? g_frameWnd : nullptr;
}

HWND MainWnd_AppWindow() {
    return IsWindow(g_appWnd) ? g_appWnd : nullptr;
}

HWND MainWnd_MenuBarHost() {
    return IsWindow(g_menuBarHost) ? g_menuBarHost : nullptr;
}

HWND MainWnd_MenuBarControl() {
    return MainWnd_MenuBarHost() ? GetDlgItem(g_menuBarHost, Toolbar_State(Bar::Menu).menuControlId)
                                 : nullptr;
}

// Does from code what a double click on the frame picture does.
void MainWnd_ShowApplication() {
    if (IsWindow(g_appWnd)) SendMessage(g_appWnd, kMsgWindowManager, kWmShowProgram, 0);
    if (HWND frame = MainWnd_Frame()) ShowWindow(frame, SW_HIDE);
}

// ---- The file actions' calls ---------------------------------------------------------------

namespace {

// The file actions' calls on the frame and the document windows.
class FrameWindows final : public DocumentWindows {
  public:
    void activate(Document* doc) override {
        Doc_SetCurrent(doc);
        DocWnd_ActivateCurrent();
        // Set again because activating windows can change the current document; the caller can
        // rely on doc being current on return.
        Doc_SetCurrent(doc);
    }

    // The edit window destroys its document with it; a document without a
    // window goes on its own.
    void destroy(Document* doc) override {
        for (int i = 0; i < g_docWinList.count; ++i) {
            // A copy, because destroying the window can change the list being walked; for the same
            // reason the loop returns straight afterwards.
            const DocWinRec rec = g_docWinList.recs[i];
            if (rec.doc == doc && rec.docWindow) {
                DestroyWindow(static_cast<HWND>(rec.docWindow));
                return;
            }
        }
        // The window list lets go of the document first, so that it holds no pointer to freed
        // memory.
        DocWin_ForgetDocument(doc);
        Doc_Destroy(doc);
    }

    void relayoutCurrent() override {
        HWND window = DocWnd_OfDocument(g_curDoc);
        if (!IsWindow(window)) return;
        // Restored before the layout, which would otherwise work from the minimized size.
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        DocWnd_Layout(window, 1);
    }

    void saveFrameSettings() override { MainWnd_SaveSettings(); }
    void saveToolbarLayouts() override { Toolbar_SaveRestoreLayouts(1); }

    void endApplication() override {
        // Refused first, so that a second start does not hand its files to a program that is
        // ending. PostQuitMessage only queues the quit; the message loop ends after this call has
        // returned.
        App_RefuseHandOvers();
        if (IsWindow(g_appWnd)) DestroyWindow(g_appWnd);
        PostQuitMessage(0);
    }
};
// Lives for the whole run, because the hook is given its address.
FrameWindows g_frameWindows;

}  // namespace

// Must run before a file action needs the frame or a document window.
void MainWnd_InstallFileHooks() {
    g_documentWindows.install(&g_frameWindows);
}
