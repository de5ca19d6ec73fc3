// The window layer's own records, shared by its source files only.
#pragma once

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRegion>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/backing.h"
#include "platform/ui/idle_watch.h"
#include "platform/ui/window.h"

class HostWidget;
class QWidget;
class QMimeData;
class QCursor;

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    std::vector<unsigned char> classExtra;
    int wndExtra = 0;
    int cursor = IDC_ARROW;
    COLORREF background = 0xFFFFFFFF;
    ATOM atom = 0;
};

struct UiWindow {
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    std::vector<std::pair<std::string, HANDLE>> props;
    HWND parent = nullptr;       // for a child window
    HWND owner = nullptr;        // for a top-level window
    std::vector<HWND> children;  // z-order: the first is on top
    std::string text;
    HostWidget* widget = nullptr;
    QImage image;
    // The device size and pixel ratio the image is to have. The image is
    // made or resized when something draws into it or shows it, not at
    // each resize: a window laid out several times before it shows, or
    // covered by its children, fills no image for sizes nobody sees.
    QSize backingSize;
    qreal backingRatio = 1;
    // The corner of the image's content that every size since it was
    // made still held: what a resize at each size would have kept.
    QSize backingKept;
    QRegion update;
    bool erasePending = false;
    bool enabled = true;
    bool visible = false;
    bool destroying = false;
    QSize reportedSize;  // the client size last told through WM_SIZE
    QPoint reportedPos;
    int cursor = 0;  // 0: the class's
    ImeInput ime = ImeInput::KeysOnly;
    RECT imeCaret;
    bool imeComposing = false;
    std::uint64_t serial = 0;  // creation order
    HMENU menu = nullptr;      // SetMenu
    // A top-level window's normal place (frame corner, client size), as
    // the user last left it; what a maximised or minimised window returns
    // to.
    QRect normalPlace;
    // The place the program asked for, until the window manager shows the
    // window there: frame corner and client size, or the whole frame's
    // rectangle when `wantedIsFrame`. Reapplied a few times at most when
    // the window manager places the window otherwise (it does not know the
    // frame's size before it framed the window, and a restore from
    // maximised goes back to its own idea of the window's place).
    QRect wanted;
    bool wantedIsFrame = false;
    int wantedTries = 0;
    std::chrono::steady_clock::time_point wantedAsked;  // the last try
    // The widths the window manager's frame adds around the window in its
    // normal state, once known.
    QMargins normalFrame;
    // How often the window system activated or deactivated the window: a
    // test waits for the window system's answer by it.
    int activationChanges = 0;
};

struct UiTimer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    std::chrono::steady_clock::time_point due;
};

struct UiDropFiles {
    std::vector<std::string> paths;
    POINT point;
};

struct UiState {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    std::map<std::uint64_t, std::unique_ptr<UiWindow>> windows;  // by creation order
    std::unordered_set<HWND> handles;                            // the live handles
    std::uint64_t nextSerial = 1;

    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<UiTimer> timers;
    UINT_PTR nextTimerId = 0x7F00;
    void (*idleHook)() = nullptr;
    UiWakeCounts wakeCounts;
    DWORD lastMessageTime = 0;
    std::array<unsigned char, 256> keyState{};  // bit 7 down, bit 0 toggled
    std::array<unsigned char, 256> asyncKeyState{};
    // Alt was pressed and nothing else since: its release opens the menu.
    bool altAlone = false;

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND keyGrab = nullptr;  // Ui_SetKeyGrab
    HWND lastMouseWindow = nullptr;

    int modalDepth = 0;
    std::vector<std::pair<HWND, int>> modeless;
    HWND activeModeless = nullptr;

    std::map<WPARAM, ImeComposition> imeCompositions;
    WPARAM nextImeToken = 1;
    std::vector<std::unique_ptr<UiDropFiles>> drops;

    std::string language;
};

UiState& Ui_State();

// The window object behind a handle, or null when it does not exist (or is
// being destroyed, for `Alive`).
UiWindow* Ui_Find(HWND hwnd);
UiWindow* Ui_FindAlive(HWND hwnd);

// The top-level window that contains hwnd (itself for a top-level one).
HWND Ui_TopLevelOf(HWND hwnd);
bool Ui_IsTopLevel(const UiWindow& w);

// Queues a message made by the layer (input, geometry, activation) with the
// time and cursor position of now. Mouse moves replace a queued move of
// the same window.
void Ui_QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD lPrivate = 0);
// The macro recorder sees every message dispatched (macro_recorder.cpp).
void Ui_MacroTap(const MSG& msg);

// Qt's keyboard went to a face of ours (a control, a combo of a bar) by a
// click or a key: `now` holds the focus from here on. The window that had
// it hears WM_KILLFOCUS and `now` WM_SETFOCUS, both queued, so that a Qt
// handler may call this.
void Ui_NoteFocusMoved(HWND now);

// The face of a bar's button with command `id` (its combo box, its
// button), made now when the bar waits to make its faces; null when none.
QWidget* Ui_ToolbarFace(HWND toolbar, int id);

// Queues messages ahead of everything waiting, in the order given.
void Ui_QueueNext(const std::vector<MSG>& messages);

// Notes the widget's size as the one the retained image is to take.
void Ui_NoteBackingSize(UiWindow& w);
// Makes the retained image match the size noted, keeping its content.
void Ui_SyncBacking(UiWindow& w);
// Whether the window has an image at all (a window of no size has none).
bool Ui_HasBacking(const UiWindow& w);
// The colour of the parts of the image nothing has drawn.
QColor Ui_BackingFill(const UiWindow& w);
// The window's client size as the widget has it.
QSize Ui_ClientSize(const UiWindow& w);

// Messages that a destroyed window leaves behind are dropped; its timers go.
void Ui_ForgetWindowMessages(HWND hwnd);
// Keys typed ahead into a window that is going (a dialog closed by a key
// while more keys followed it) go to the window that takes the keyboard
// back: queued key messages of `from` and its children are given to `to`.
void Ui_PassQueuedKeys(HWND from, HWND to);

// Destroys every top-level window (at shutdown).
void Ui_DestroyAllWindows();

// The layer's built-in window classes (message box, help viewer).
void Ui_RegisterBuiltinClass(const char* name, WNDPROC proc, int wndExtra);

// Pointer to the widget of a window, for the layer's own windows and tests.
HostWidget* Ui_Widget(HWND hwnd);

// Dropped files: the local files among dragged data, and queuing them as
// WM_DROPFILES for a window.
std::vector<std::string> Ui_LocalFilesOf(const QMimeData* mime);
void Ui_QueueDroppedFiles(HWND hwnd, std::vector<std::string> paths, POINT point);

// Shows a cursor (IDC_*) over a widget.
void Ui_ApplyCursor(HostWidget* widget, int cursor);
// A cursor read from a file (file_cursors.cpp), by its id.
bool Ui_FileCursor(int cursor, QCursor* out);

// Remembers a top-level window's place when it is in its normal state and
// the window manager's frame around it is known.
void Ui_NoteNormalPlace(UiWindow& w);
// Asks for a top-level window's place until the window manager shows it
// there (see UiWindow::wanted).
void Ui_WantPlace(UiWindow& w, const QRect& place, bool isFrame);

// The wake-up timer of WaitMessage.
// What the program's code threw while Qt had called it (a clipboard
// render): kept, and thrown again once Qt has returned to our frames.
void Ui_DeferException(std::exception_ptr e);
void Ui_RethrowDeferred();

void Ui_CreateWakeTimer();
void Ui_DestroyWakeTimer();
