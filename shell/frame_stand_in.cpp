// The frame until its own issue lands: an application window of class
// "FClass" with the program's title. It answers the shell's own messages
// (idle work and the second start's hand-over) and quits when closed.
// Until document windows come, it can host one edit window with an empty
// document filling its client area, so that the program can be typed in;
// further documents get plain top-level windows of class "JwdDocStandIn"
// holding an edit window each.
#include "files/actions/file_seams.h"
#include "shell/hand_over.h"
#include "shell/idle_work.h"
#include "shell/message_loop.h"
#include "shell/seams.h"

namespace {

// Set once creation has succeeded and cleared when the window goes; frameProc also uses it to tell
// whether a destroyed frame should end the program.
HWND g_frame = nullptr;
// Null means the frame is free to host a document, and createDocWindow decides by this.
HWND g_hostedEdit = nullptr;
constexpr int kFrameWidth = 900;
constexpr int kFrameHeight = 640;
constexpr int kDocWidth = 760;
constexpr int kDocHeight = 520;
constexpr const char* kDocClass = "JwdDocStandIn";
constexpr const char* kFrameTitle = "Jwdw 97";

// The edit window that fills a window's client area.
HWND editChild(HWND hwnd) {
    // A document window has the edit window as its only child, so the first child is the right
    // one; the frame's is kept in g_hostedEdit.
    return hwnd == g_frame ? g_hostedEdit : GetWindow(hwnd, GW_CHILD);
}

void fitChild(HWND hwnd, LPARAM size) {
    // WM_SIZE packs the width in the low word and the height in the high word: 0x020802F8 is 760 x
    // 520. A size message that comes before the edit window exists does nothing.
    if (HWND edit = editChild(hwnd))
        MoveWindow(edit, 0, 0, LOWORD(static_cast<std::uint64_t>(size)),
                   HIWORD(static_cast<std::uint64_t>(size)), TRUE);
}

// Closing a window is the file actions' work: the frame quits, a document
// window closes its document.
void runOnDocumentOf(HWND hwnd, int action) {
    // Cmd_Run is given no window or document, so the document of the window being closed is made
    // current first.
    if (HWND edit = editChild(hwnd))
        if (Document* doc = Edit_DocumentOf(edit)) Doc_SetCurrent(doc);
    Cmd_Run(action, kRunWithDialog);
}

LRESULT docProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            fitChild(hwnd, lParam);
            return 0;
        case WM_SETFOCUS:
            if (HWND edit = editChild(hwnd)) SetFocus(edit);
            return 0;
        case WM_ACTIVATE:
            // The low word is 0 when the window is being deactivated; only a gain of activation is
            // passed on.
            if (LOWORD(static_cast<std::uint64_t>(wParam)) != 0) DocWin_Activate(hwnd);
            return 0;
        case WM_CLOSE:
            // Not passed to DefWindowProc, which would destroy the window at once. The window goes
            // when the file actions call destroyDocWindow.
            runOnDocumentOf(hwnd, kActFileClose);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

HWND makeDocWindow(const std::string& title) {
    WNDCLASS wc;
    // The class is registered with the first document window and found again by the later ones.
    if (!GetClassInfo(nullptr, kDocClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = &docProc;
        wc.background = kButtonFace;
        wc.lpszClassName = kDocClass;
        if (RegisterClass(&wc) == 0) return nullptr;
    }
    // Without WS_CHILD the frame becomes the owner and not the parent: the window has its own
    // place on the screen but is destroyed along with the frame.
    HWND window =
        CreateWindowEx(0, kDocClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                       CW_USEDEFAULT, kDocWidth, kDocHeight, g_frame, nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    RECT rc{};
    GetClientRect(window, &rc);
    HWND edit = CreateWindowEx(0, "JwdMainEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right,
                               rc.bottom, window, nullptr, nullptr, nullptr);
    if (!edit) {
        DestroyWindow(window);
        return nullptr;
    }
    // The document is the one the new edit window already holds. If registration fails, destroying
    // the outer window takes the edit window with it.
    if (!DocWin_Register({window, edit, nullptr, Edit_DocumentOf(edit)})) {
        DestroyWindow(window);
        return nullptr;
    }
    // Shown only after registration, because showing can send WM_ACTIVATE, and docProc then calls
    // DocWin_Activate for this window.
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(edit);
    return window;
}

// The model's new document windows: the frame hosts the first.
void* createDocWindow(const std::string& title) {
    if (!g_frame) return nullptr;
    // The first document goes into the frame and the second into a window of its own. Once the
    // frame's document is closed, the next new one goes into the frame again.
    if (!g_hostedEdit) return MainWnd_HostEmptyDocument() ? g_frame : nullptr;
    return makeDocWindow(title);
}

void setDocTitle(void* window, const std::string& title) {
    HWND hwnd = static_cast<HWND>(window);
    // The frame keeps the program's name in front, as in "Jwdw 97 - title"; a document window
    // shows the title alone.
    if (hwnd == g_frame)
        SetWindowText(hwnd, (std::string(kFrameTitle) + " - " + title).c_str());
    else if (IsWindow(hwnd))
        SetWindowText(hwnd, title.c_str());
}

void destroyDocWindow(Document* doc) {
    for (int i = 0; i < g_docWinList.count; ++i) {
        const DocWinRec rec = g_docWinList.recs[i];
        if (rec.doc != doc) continue;
        HWND window = Shell_Window(rec.docWindow);
        if (window == g_frame) {
            HWND edit = g_hostedEdit;
            // Cleared before the edit window is destroyed, so that focus and size messages
            // arriving meanwhile no longer reach for it. The frame itself stays open and can host
            // another document.
            g_hostedEdit = nullptr;
            DestroyWindow(edit);
            SetWindowText(g_frame, kFrameTitle);
        } else {
            DestroyWindow(window);
        }
        return;
    }
}

void activateDocWindow(Document* doc) {
    for (int i = 0; i < g_docWinList.count; ++i) {
        const DocWinRec& rec = g_docWinList.recs[i];
        if (rec.doc != doc) continue;
        HWND window = Shell_Window(rec.docWindow);
        DocWin_Activate(rec.docWindow);
        if (window) BringWindowToTop(window);
        break;
    }
    // Runs even when no window record matches, so the document becomes current in either case.
    Doc_SetCurrent(doc);
}

LRESULT frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kMsgGlobalWork:
            App_DoGlobalWork();
            return 0;
        case kMsgSecondInstance:
            MainWnd_HandleSecondInstance(wParam, lParam);
            return 0;
        case WM_SIZE:
            fitChild(hwnd, lParam);
            return 0;
        case WM_SETFOCUS:
            if (g_hostedEdit) SetFocus(g_hostedEdit);
            return 0;
        case WM_CLOSE:
            runOnDocumentOf(hwnd, kActQuitProgram);
            return 0;
        case WM_DESTROY:
            if (g_hostedEdit) {
                DocWin_Unregister(hwnd);
                g_hostedEdit = nullptr;
            }
            // The quit message is posted only while g_frame still names this window.
            // MainWnd_Destroy clears it beforehand, so that path posts none.
            if (hwnd == g_frame) {
                g_frame = nullptr;
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// Returns 0 when the class or the window can't be made. Messages sent during creation reach
// frameProc while g_frame is still null.
int MainWnd_Create(HINSTANCE instance, int showCommand) {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &frameProc;
    wc.hInstance = instance;
    wc.background = kButtonFace;
    wc.lpszClassName = "FClass";
    if (RegisterClass(&wc) == 0) return 0;
    g_frame =
        CreateWindowEx(0, "FClass", kFrameTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                       kFrameWidth, kFrameHeight, nullptr, nullptr, instance, nullptr);
    if (!g_frame) return 0;
    ShowWindow(g_frame, showCommand);
    App_StartSecondTimer();
    return 1;
}

void MainWnd_Destroy() {
    App_StopSecondTimer();
    if (g_frame) {
        HWND frame = g_frame;
        // Cleared first so that WM_DESTROY doesn't post a quit message.
        g_frame = nullptr;
        DestroyWindow(frame);
    }
    // Comes last, since a class can't be unregistered while a window of it exists.
    UnregisterClass("FClass", nullptr);
}

int MainWnd_HostEmptyDocument() {
    // Returns 0 as well when the frame already holds a document; it hosts one at a time.
    if (!g_frame || g_hostedEdit) return 0;
    RECT rc{};
    GetClientRect(g_frame, &rc);
    g_hostedEdit =
        CreateWindowEx(0, "JwdMainEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right - rc.left,
                       rc.bottom - rc.top, g_frame, nullptr, nullptr, nullptr);
    if (!g_hostedEdit) return 0;
    Document* doc = Edit_DocumentOf(g_hostedEdit);
    DocWin_Register({g_frame, g_hostedEdit, nullptr, doc});
    Doc_SetCurrent(doc);
    SetFocus(g_hostedEdit);
    return 1;
}

HWND MainWnd_Frame() {
    return g_frame;
}
HWND MainWnd_AppWindow() {
    // The frame and the application window are one and the same here.
    return g_frame;
}

void MainWnd_ShowApplication() {
    if (!g_frame) return;
    // SW_SHOWNORMAL also brings the frame back from the minimized state, before it is activated
    // and raised.
    ShowWindow(g_frame, SW_SHOWNORMAL);
    SetActiveWindow(g_frame);
    BringWindowToTop(g_frame);
}

// Has to run before the model or the file actions ask for a document window, as they reach the
// functions above only through these hooks.
void MainWnd_InstallFileHooks() {
    Model_SetHook(&ModelHooks::docWndCreate, &createDocWindow);
    Model_SetHook(&ModelHooks::docWndSetTitle, &setDocTitle);
    Files_SetHook(&FileHooks::destroyWindow, &destroyDocWindow);
    Files_SetHook(&FileHooks::activateWindow, &activateDocWindow);
    Files_SetHook(&FileHooks::destroyApplication, [] {
        // g_frame is left set here, so WM_DESTROY posts the quit message that ends the message
        // loop.
        if (g_frame) DestroyWindow(g_frame);
    });
}
