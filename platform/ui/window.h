// The window layer: windows, the message queue, timers and modal loops,
// named as the program's original platform named them. A window is a light
// object of ours (class, procedure, child id, extra bytes, properties,
// parent and owner, z-order, enabled and visible state, focus, capture,
// text); each wraps a Qt widget for geometry and input. Texts are UTF-8.
//
// Window procedures run only from our own frames: SendMessage,
// DispatchMessage and the loops below. Qt's event handlers only turn events
// into queued messages (or copy a window's retained image to the screen),
// so an exception thrown by a procedure never crosses a Qt frame.
//
// Messages: sent ones run at once; posted and input messages are taken in
// the order they were queued; WM_QUIT comes when nothing else is queued;
// WM_PAINT is made for a window with an invalid region, and WM_TIMER for a
// due timer, only when no queued message waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/messages.h"
#include "platform/ui/types.h"

// ---- The application ----------------------------------------------------------

// Creates the Qt application object once; later calls do nothing. Answers
// false when no display can be opened.
bool Ui_Init(int argc, char** argv);
// Destroys every window and the application object.
void Ui_Shutdown();
// Name of the windowing platform ("xcb", "offscreen", ...); empty before
// Ui_Init.
std::string Ui_PlatformName();

// ---- Classes --------------------------------------------------------------------

struct WNDCLASS {
    UINT style = 0;  // CS_*
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;  // extra class bytes
    int cbWndExtra = 0;  // extra window bytes (GetWindowLongPtr)
    HINSTANCE hInstance = nullptr;
    int cursor = IDC_ARROW;            // IDC_* shown over the client area
    COLORREF background = 0xFFFFFFFF;  // filled by WM_ERASEBKGND; 0xFFFFFFFF none
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;  // compared without regard to case
};

// Answers the class atom, 0 when the name is taken or the record is bad.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
LONG_PTR GetClassLongPtr(HWND hwnd, int index);  // byte offset into the class bytes
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// ---- Creating and destroying --------------------------------------------------

// For a WS_CHILD window, `menu` carries the child id (ChildIdMenu); for
// other windows `parent` is the owner. Sends WM_NCCREATE, WM_CREATE (an
// answer of -1 destroys the window and CreateWindowEx answers null), then
// WM_SIZE and WM_MOVE. lpParam reaches WM_CREATE through CREATESTRUCT.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* lpParam);
inline HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                         int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                         void* lpParam) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, lpParam);
}
inline HMENU ChildIdMenu(int id) {
    return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id));
}

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// Destroys the window, the windows it owns and its children: WM_DESTROY
// goes to the window before its children, WM_NCDESTROY last. Its timers,
// queued messages, focus and capture go with it.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---- Messages -------------------------------------------------------------------

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window's procedure at once; 0 for a window that does not exist.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message; a null hwnd queues a message for the thread. Answers
// FALSE for a window that does not exist.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// hwnd null: any window and thread messages; a window: its messages and
// its children's. min and max 0: every message. PM_NOREMOVE leaves the
// message where it is (for WM_PAINT and WM_TIMER nothing changes).
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
// Waits for a message and takes it; answers FALSE for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
// Blocks in Qt's event loop until a message is queued, a window needs
// painting or a timer is due; an idle program uses no processor time.
BOOL WaitMessage();
// Queues WM_CHAR / WM_SYSCHAR for a key-down that types a character.
BOOL TranslateMessage(const MSG* msg);
// Runs the procedure of the message's window (or the timer procedure of a
// WM_TIMER with one) and answers its result.
LRESULT DispatchMessage(const MSG* msg);
DWORD GetMessageTime();
// The longest time between two clicks of a double click, in milliseconds,
// and setting it for this program.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);
// Milliseconds since an arbitrary start, from a monotonic clock.
DWORD GetTickCount();

// True when keyboard or mouse-button input waits in the queue, by the
// rules of the program's input-pending test: the first waiting input
// message decides; key-ups are removed and skipped; a Shift, Ctrl or Alt
// key-down or a left or right button-up answers false; mouse moves and
// messages that are not input are passed over. Qt events are taken in
// first, so input typed during a long operation is seen.
bool Ui_IsInputPending();

// ---- Timers -----------------------------------------------------------------------

// With a window: (re)starts that window's timer `id` and answers id. With
// no window: a new timer whose id the layer chooses (or the windowless
// timer `id` again) answers its id. The procedure, when given, is called
// by DispatchMessage instead of the window procedure. Intervals below 10 ms
// count as 10 ms. Timers fire in every loop that takes messages, nested
// modal loops included.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Modal loops and modeless dialogs -----------------------------------------------

// How a modal loop ended.
enum class ModalEnd { Done, Quit };
// Runs our message loop until `done` answers true (checked after every
// message) or WM_QUIT arrives (which is queued again for the outer loop).
// `owner`, when given and enabled, is disabled for the duration and
// enabled again on every way out, exceptions included. `dialog`, when
// given, gets keyboard messages through IsDialogMessage first.
ModalEnd Ui_RunModalLoop(HWND owner, HWND dialog, const std::function<bool()>& done);
int Ui_ModalDepth();
// The top-level window a modal dialog or box belongs to: the owner's
// top-level window when it is shown, else the program's front window (the
// active one, else the highest shown and enabled one). A modal window that
// belonged to a hidden window or to none would not stay above the window
// the user sees, nor would that window be disabled under it.
HWND Ui_ModalOwner(HWND owner);
// The highest shown and enabled top-level window that `top` owns, directly
// or through other owned windows: the modal window that takes the keyboard
// when the window system activates a disabled `top`. Null when none.
HWND Ui_EnabledPopupOf(HWND top);

// Minimal dialog routing: a keyboard message for `dialog` or one of its
// children is taken: Escape sends WM_COMMAND IDCANCEL, Enter IDOK, Tab
// moves the focus among WS_TABSTOP children; other messages for it are
// translated and dispatched. Answers FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// Works off what waits (at most 1000 messages) while a long job runs under
// the modeless window `progress` (null: none), its keys first. A quit sets
// *cancelled and is queued again: the job stops, then the outer loop ends.
void Ui_PumpWhileBusy(HWND progress, bool* cancelled);

// The UI library's list of modeless windows: kind 1 registers `hwnd` for
// dialog-message routing, kind 0 takes it out.
void L20_ModelessAdd(int kind, HWND hwnd);
void L20_SetActiveModeless(HWND hwnd);
void L20_ClearActiveModeless(HWND hwnd);
// The first shown modeless window of that list lying over `window` on the
// screen (a find dialog over the text), with its screen rectangle; null
// when none covers it or `window` is not shown.
HWND Ui_CoveringWindow(HWND window, RECT* cover);
// The UI library's claim on a message: answers 1 when the active modeless
// window or a registered one took it through IsDialogMessage.
int L20_ModelessClaimsMessage(MSG* msg);

// ---- Window state ----------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

BOOL SetProp(HWND hwnd, const char* name, HANDLE data);
HANDLE GetProp(HWND hwnd, const char* name);
HANDLE RemoveProp(HWND hwnd, const char* name);

HWND GetParent(HWND hwnd);  // the parent of a child, the owner of another window
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND parent);
HWND GetAncestorTopLevel(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindow(const char* className, const char* windowName);
int GetClassName(HWND hwnd, char* buffer, int size);

BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // answers whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);

HWND SetFocus(HWND hwnd);  // answers the window that had the focus
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);  // cut at a character boundary
int GetWindowTextLength(HWND hwnd);
std::string Ui_WindowText(HWND hwnd);

// ---- Geometry -------------------------------------------------------------------------

// Client coordinates are logical pixels with the origin at the client
// area's top left; a top-level window's client area is its whole widget
// (the window manager's frame lies outside).
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
BOOL GetCursorPos(POINT* pt);
HWND WindowFromPoint(POINT screenPt);

// ---- Painting -----------------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// Adds to the window's invalid region (null rect: the whole client area).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an invalid region.
BOOL UpdateWindow(HWND hwnd);
// Sends WM_ERASEBKGND when the invalidation asked for it, answers the
// bounds of the invalid region in rcPaint, validates it, and gives the
// drawing layer's context on the window's retained image (null until the
// drawing layer installs its hooks, platform/ui/backing.h).
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
// Ends the context and copies the painted rectangle to the screen.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// ---- Keyboard and mouse state ----------------------------------------------------------

// Bit 15: the key is down; bit 0: toggled (Caps Lock...). The state is that
// of the messages taken from the queue so far.
short GetKeyState(int virtualKey);
// The state of the keyboard now.
short GetAsyncKeyState(int virtualKey);

// Cursors: LoadCursor(null, IDC_*) names a standard cursor; SetCursor shows
// it over the window that had the latest mouse message (or the capture).
// DefWindowProc's WM_SETCURSOR shows the class's cursor.
struct UiCursor;
using HCURSOR = UiCursor*;
HCURSOR LoadCursor(HINSTANCE instance, int cursorId);
HCURSOR SetCursor(HCURSOR cursor);
// A cursor read from an image file (a Windows cursor or icon file, or any
// image the toolkit reads); a cursor file's own hot spot, else the image's
// centre. Null when the file cannot be read. Ui_FreeFileCursor lets it go;
// a window still showing it shows the arrow.
HCURSOR Ui_LoadCursorFromFile(const std::string& path);
void Ui_FreeFileCursor(HCURSOR cursor);

// ---- The system input method -------------------------------------------------------------

// Which input a window takes: the system input method's compositions, or
// plain keys only (for the program's own Korean input automaton).
enum class ImeInput { KeysOnly, System };
void Ui_ImeSetInput(HWND hwnd, ImeInput input);
// Where the composition's window should appear (client coordinates).
void Ui_ImeSetCaretRect(HWND hwnd, const RECT& caret);
// Drops (cancel) or commits the system input method's composition.
enum class ImeFlush { Cancel, Commit };
void Ui_ImeFlush(HWND hwnd, ImeFlush how);
// The language the system input method types, as a locale name ("ko_KR");
// empty when the system names none.
std::string Ui_ImeLocaleName();

struct ImeComposition {
    std::u16string result;   // GCS_RESULTSTR
    std::u16string preedit;  // GCS_COMPSTR
    int cursor = 0;          // GCS_CURSORPOS: in UTF-16 units of preedit
};
// The texts of a WM_IME_COMPOSITION, by its wParam. They stay readable
// until the message has been dispatched.
bool Ui_ImeGetComposition(WPARAM token, ImeComposition* out);

// ---- Dropped files -------------------------------------------------------------------------

void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. A null buffer: the length of file
// `index`'s path in bytes. Otherwise copies the UTF-8 path, cut at a
// character boundary to size - 1 bytes, and answers the bytes copied.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* pt);  // client coordinates of the drop
void DragFinish(HDROP drop);
// For tests: files dropped on a window as the window system drops them
// (a queued WM_DROPFILES).
void Ui_DropFiles(HWND hwnd, std::vector<std::string> paths);

// ---- Screen, placement and simple faces ----------------------------------------------------

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXFULLSCREEN = 16;  // the primary screen's work area
inline constexpr int SM_CYFULLSCREEN = 17;
int GetSystemMetrics(int index);
// The work area (screen less panels) of the screen that holds the window,
// or of the primary screen for a null or unknown window; screen
// coordinates.
RECT Ui_WorkAreaAt(HWND hwnd);
// Moves a top-level window that reaches past the work area of its screen
// back inside it; one larger than the area keeps its top left corner in.
void Ui_KeepOnScreen(HWND hwnd);
// The same for a rectangle not yet given to a window (a window shown
// already may take its new place late): moved inside the work area of the
// screen that holds its centre, or of the primary screen when none does.
RECT Ui_KeepRectOnScreen(const RECT& r);
// The height of a line of the interface font, in pixels.
int Ui_FontHeight();
// The lines one notch of the mouse wheel scrolls, as the desktop sets it.
int Ui_WheelScrollLines();
// Shows a top-level window over the whole screen that holds `near` (its
// own when null), without the window manager's frame; FALSE puts it back
// in its normal place. A queued WM_SIZE tells the new size.
BOOL Ui_SetFullScreen(HWND hwnd, HWND near, BOOL on);
// Shows (TRUE) or hides the mouse pointer over every window of the
// program; calls count, and the pointer shows while the count is at or
// above 0. Answers the new count.
int ShowCursor(BOOL show);

// System colours by their numbers, from the desktop's palette: the window
// background, its text, and the face, shadow (the grey between pages),
// text and highlight of buttons.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
// The colour of a system number (0x00BBGGRR); 0 for a number without one.
// Before the window layer is up, the classic colours.
COLORREF GetSysColor(int index);

// A top-level window's normal (restored) rectangle in screen coordinates,
// and how it is shown: SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or
// SW_HIDE.
struct WINDOWPLACEMENT {
    UINT showCmd = SW_SHOWNORMAL;
    RECT rcNormalPosition;
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Moves the normal rectangle and shows the window as showCmd asks.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
// Shows a top-level window in its normal state with its frame, title bar
// and borders included, covering `frame` (screen coordinates). Where the
// window manager has not framed the window yet, the layer completes the
// placement once it has.
BOOL Ui_SetFramePlacement(HWND hwnd, const RECT& frame);
// Reserves the top `height` pixels of the screen for a top-level window
// (a bar docked across the top), across its own width: the window manager
// keeps other windows' maximised and new places below it, and the work
// area shrinks by it. 0 gives the room back. Only X11 window managers take
// it; elsewhere nothing happens.
void Ui_SetTopStrut(HWND top, int height);
// Shows or hides the visible top-level windows that `owner` owns.
BOOL ShowOwnedPopups(HWND owner, BOOL show);

// Texts drawn into a window's retained image in the interface font, each
// in its box (client coordinates), with a sunken edge when asked; the rest
// of the window keeps what was drawn before. A bold text is drawn twice,
// one pixel apart.
struct UiTextBox {
    RECT box;
    std::string text;  // UTF-8
    bool sunken = false;
    bool bold = false;
};
void Ui_DrawTextBoxes(HWND hwnd, const std::vector<UiTextBox>& boxes);
// For tests: the window as the screen shows it, children and Qt faces
// (menu bars, controls) included, saved as a PNG file.
bool Ui_SaveWindowPicture(HWND hwnd, const std::string& path);
// For tests: the colour (0x00RRGGBB) of a pixel of that picture, -1 outside.
long Ui_WindowPixel(HWND hwnd, int x, int y);
// For tests: the colours of a rectangle of that picture (window
// coordinates), row by row; -1 for pixels outside it.
std::vector<long> Ui_WindowPixels(HWND hwnd, const RECT& area);

// The desktop's warning sound, for a key a control refuses; nothing before
// the window layer is up.
void MessageBeep(UINT type);
