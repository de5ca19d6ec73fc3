// Visible and enabled state, focus, activation, capture, geometry,
// cursors, the input method's settings, dropped files and DefWindowProc.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ui/host_widget.h"
#include "platform/ui/key_grab.h"
#include "platform/ui/key_state.h"
#include "platform/ui/keys.h"
#include "platform/ui/session.h"
#include "platform/ui/ui_internal.h"
#include "platform/utf8_cut.h"

namespace {

// Asks Qt's own focus widget, not ui.focus. QInputMethod works on Qt's focus object, so an update,
// commit or reset made for any other window would reach the wrong one.
bool isFocusWidgetOf(const UiWindow& w) {
    return w.widget && QApplication::focusWidget() == w.widget;
}

// Width goes in the low word and height in the high word, each cut to 16 bits: 800 by 600 packs to
// 0x02580320.
LPARAM packSize(QSize s) {
    return MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height()));
}

// The coordinates pass through a signed 16-bit type so that negative positions survive: (-5, 10)
// packs to 0x000AFFFB, and the reader must sign-extend each word to get -5 back.
LPARAM packPos(QPoint p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(p.x())),
                      static_cast<WORD>(static_cast<std::int16_t>(p.y())));
}

// A tool window (a floating bar) stays above the windows it belongs to. Its
// owner may be a window never on the screen (the frame behind the document
// windows): a window manager keeps a window above a hidden window it is
// transient for no better than above none. Such a window is made transient
// for the program's whole group instead (the root window, ICCCM's old
// convention that window managers keep), so that it stays above every
// document window; a visible owner stays its parent. Only X11 has groups.
void keepToolAboveItsOwner(UiWindow& w) {
    if (!w.owner || w.widget->windowType() != Qt::Tool) return;
    const UiWindow* owner = Ui_FindAlive(w.owner);
    if (owner && owner->visible) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (!screen.rem) return;
    const auto window = static_cast<xcb_window_t>(w.widget->winId());
    const xcb_window_t root = screen.data->root;
    // Replacing the property overwrites whatever transient parent the window was mapped with,
    // which is why ShowWindow calls this after show() and not before.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &root);
    // xcb only buffers the request; the flush sends it now rather than with some later call.
    xcb_flush(connection);
}

// Waits for the server's reply, so each call costs a round trip. The 0 argument lets the server
// create an unknown name, so XCB_ATOM_NONE is the answer when the request itself failed.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // xcb allocates the reply with malloc and leaves it to the caller to free; free accepts the
    // null of a failed request.
    std::free(reply);
    return atom;
}

}  // namespace

// ---- Visible and enabled ------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command) {
    // The result is the earlier visibility, not success: showing a hidden window returns FALSE.
    // Flag and style change before WM_SHOWWINDOW goes out, so a handler that calls IsWindowVisible
    // sees the new state. The handler may also destroy the window, so the handle is looked up
    // again before the widget is touched.
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    const bool was = w->visible;
    if (command == SW_HIDE) {
        if (!was) return FALSE;
        w->visible = false;
        w->style &= ~WS_VISIBLE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (Ui_FindAlive(hwnd)) w->widget->hide();
        return TRUE;
    }
    QWidget* widget = w->widget;
    // The attribute stays on the widget, so every show sets it afresh; otherwise one SW_SHOWNA
    // would keep a later SW_SHOW from activating the window.
    widget->setAttribute(Qt::WA_ShowWithoutActivating,
                         command == SW_SHOWNA || command == SW_SHOWNOACTIVATE);
    if (!was) {
        w->visible = true;
        w->style |= WS_VISIBLE;
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!Ui_FindAlive(hwnd)) return FALSE;
    }
    if (Ui_IsTopLevel(*w)) {
        switch (command) {
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
                widget->showMinimized();
                break;
            case SW_SHOWMAXIMIZED:
                widget->showMaximized();
                break;
            case SW_RESTORE:
            case SW_SHOWNORMAL:
                widget->showNormal();
                break;
            default:
                widget->show();
                break;
        }
        // After the show: Qt names the transient parent when it maps.
        keepToolAboveItsOwner(*w);
    } else {
        widget->show();
    }
    // Only a window that was hidden is repainted whole, background included; a repeated show
    // leaves its contents alone.
    if (!was) InvalidateRect(hwnd, nullptr, TRUE);
    return was ? TRUE : FALSE;
}

// A window counts as visible only when its own flag and those of all its ancestors are set, so a
// shown child of a hidden parent gives FALSE. An unknown handle skips the loop, and the last
// lookup turns that into FALSE.
BOOL IsWindowVisible(HWND hwnd) {
    for (UiWindow* w = Ui_Find(hwnd); w; w = Ui_Find(w->parent))
        if (!w->visible) return FALSE;
    return Ui_Find(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return (w && w->widget && w->widget->isMinimized()) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return (w && w->widget && w->widget->isMaximized()) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    // Returns whether the window was disabled before the call, so a caller can restore that state
    // later. A call that changes nothing sends no messages.
    const bool wasDisabled = !w->enabled;
    const bool on = enable != FALSE;
    if (w->enabled != on) {
        w->enabled = on;
        if (on)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        w->widget->setEnabled(on);
        // When disabling, WM_CANCELMODE comes before WM_ENABLE so that the window can end a drag
        // or other mode first. Its handler may destroy the window, hence the lookup before the
        // next message.
        if (!on) SendMessage(hwnd, WM_CANCELMODE, 0, 0);
        if (Ui_FindAlive(hwnd)) SendMessage(hwnd, WM_ENABLE, on ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return (w && w->enabled) ? TRUE : FALSE;
}

// ---- Focus, activation, capture -----------------------------------------------

HWND SetFocus(HWND hwnd) {
    UiState& ui = Ui_State();
    HWND previous = Ui_FindAlive(ui.focus) ? ui.focus : nullptr;
    if (hwnd && !Ui_FindAlive(hwnd)) return nullptr;
    if (hwnd == previous) return previous;
    // Recorded before any message or Qt call: GetFocus inside the WM_KILLFOCUS handler already
    // answers the new window, and a Ui_NoteFocusMoved for the same window finds nothing to report.
    ui.focus = hwnd;
    if (previous) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the target. In that case
    // this call stops, or it would take the focus back from the newer choice and send a
    // WM_SETFOCUS that no longer holds.
    if (!hwnd || ui.focus != hwnd || !Ui_FindAlive(hwnd)) return previous;
    QWidget* widget = hwnd->widget;
    widget->setFocus(Qt::OtherFocusReason);
    QWidget* top = widget->window();
    if (top->isVisible() && !top->isActiveWindow()) top->activateWindow();
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

// Counterpart of SetFocus for a focus that has already moved in Qt: it brings the record up to
// date and queues both messages instead of sending them, the loss before the gain. A window that
// is not alive, or already has the focus on record, changes nothing.
void Ui_NoteFocusMoved(HWND now) {
    UiState& ui = Ui_State();
    if (ui.focus == now || !Ui_FindAlive(now)) return;
    HWND previous = Ui_FindAlive(ui.focus) ? ui.focus : nullptr;
    ui.focus = now;
    if (previous) Ui_QueueInput(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(now), 0);
    Ui_QueueInput(now, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

// The record can outlive its window, so it is checked on each read and a dead handle becomes null.
// GetActiveWindow, GetCapture and Ui_KeyGrab do the same.
HWND GetFocus() {
    HWND focus = Ui_State().focus;
    return Ui_FindAlive(focus) ? focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    UiState& ui = Ui_State();
    // Only asks Qt to activate the top-level window around hwnd. ui.active is not written here, so
    // GetActiveWindow may still give the old window right after this call. A null result means
    // either failure or no previous active window.
    HWND previous = ui.active;
    UiWindow* w = Ui_FindAlive(Ui_TopLevelOf(hwnd));
    if (!w) return nullptr;
    w->widget->activateWindow();
    return Ui_FindAlive(previous) ? previous : nullptr;
}

HWND GetActiveWindow() {
    HWND active = Ui_State().active;
    return Ui_FindAlive(active) ? active : nullptr;
}

HWND SetCapture(HWND hwnd) {
    UiState& ui = Ui_State();
    HWND previous = Ui_FindAlive(ui.capture) ? ui.capture : nullptr;
    // A dead or null target leaves the capture where it is; ReleaseCapture is the way to give it
    // up.
    if (!Ui_FindAlive(hwnd)) return previous;
    ui.capture = hwnd;
    // The new holder is already on record here, so GetCapture in the loser's handler answers the
    // winner. Capturing again for the same window sends nothing.
    if (previous && previous != hwnd)
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

// Stores the handle unchecked and tells no window; null ends the grab. Ui_KeyGrab filters out a
// window that has died since.
void Ui_SetKeyGrab(HWND hwnd) {
    Ui_State().keyGrab = hwnd;
}

HWND Ui_KeyGrab() {
    UiState& ui = Ui_State();
    return Ui_FindAlive(ui.keyGrab) ? ui.keyGrab : nullptr;
}

BOOL ReleaseCapture() {
    UiState& ui = Ui_State();
    HWND previous = ui.capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder and
    // does not recurse. The zero lParam says that no window takes over.
    ui.capture = nullptr;
    if (Ui_Find(previous)) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    HWND capture = Ui_State().capture;
    return Ui_FindAlive(capture) ? capture : nullptr;
}

// ---- Geometry --------------------------------------------------------------------

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w || !rect) return FALSE;
    const QSize s = Ui_ClientSize(*w);
    *rect = RECT{0, 0, s.width(), s.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w || !w->widget || !rect) return FALSE;
    // A top-level window is measured with its frame, a child by its client area mapped to the
    // screen. The right and bottom edges are computed from width and height because QRect::right()
    // is inclusive: left 10 and width 100 give right() 109, while RECT needs 110.
    QRect r;
    if (Ui_IsTopLevel(*w))
        r = w->widget->frameGeometry();
    else
        r = QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    // Negative sizes become 0, so -5 by 30 is stored and reported as 0 by 30.
    const QSize size(std::max(width, 0), std::max(height, 0));
    const QPoint pos(x, y);
    const bool resized = size != w->reportedSize;
    const bool moved = pos != w->reportedPos;
    // The records change first, so that the resize and move events Qt sends
    // from inside the calls below find nothing new to report.
    w->reportedSize = size;
    w->reportedPos = pos;
    if (Ui_IsTopLevel(*w)) {
        w->widget->move(pos);
        w->widget->resize(size);
        Ui_WantPlace(*w, QRect(pos, size), false);
    } else {
        w->widget->setGeometry(QRect(pos, size));
    }
    Ui_NoteBackingSize(*w);
    // WM_SIZE precedes WM_MOVE, and each is sent only if its value changed. Either handler may
    // destroy the window, so every later step looks it up again.
    if (resized) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, packSize(size));
    if (moved && Ui_FindAlive(hwnd)) SendMessage(hwnd, WM_MOVE, 0, packPos(pos));
    if (repaint && Ui_FindAlive(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w || !w->widget || !pt) return FALSE;
    // The point is converted in place; on failure the caller's values stay as they were.
    const QPoint g = w->widget->mapToGlobal(QPoint(pt->x, pt->y));
    *pt = POINT{g.x(), g.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w || !w->widget || !pt) return FALSE;
    const QPoint c = w->widget->mapFromGlobal(QPoint(pt->x, pt->y));
    *pt = POINT{c.x(), c.y()};
    return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    const QPoint p = QCursor::pos();
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}

HWND WindowFromPoint(POINT screenPt) {
    // The widget under the point may be a plain Qt one inside a host, so the search climbs to the
    // nearest HostWidget. If that host's window is dead the answer is null, not the window of an
    // outer host.
    for (QWidget* widget = QApplication::widgetAt(QPoint(screenPt.x, screenPt.y)); widget;
         widget = widget->parentWidget()) {
        if (auto* host = dynamic_cast<HostWidget*>(widget)) return Ui_FindAlive(host->hwnd());
    }
    return nullptr;
}

// ---- Keyboard state and cursors ----------------------------------------------------

short GetKeyState(int virtualKey) {
    // In keyState bit 0x80 means down and bit 1 means toggled. The down bit moves to the top of
    // the short, so a held key reads as negative: 0x81 becomes 0x8001. The mask keeps any key code
    // inside the 256 entries.
    const unsigned char s = Ui_State().keyState[static_cast<unsigned>(virtualKey) & 0xFF];
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

// Drops only the down bit and keeps the toggle bit. The general codes and the left and right ones
// are cleared together so that they cannot disagree. asyncKeyState is left alone.
void Key_ClearModifierState() {
    auto& state = Ui_State().keyState;
    for (const unsigned vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL,
                              VK_RCONTROL, VK_LMENU, VK_RMENU})
        state[vk] &= static_cast<unsigned char>(~0x80);
}

short GetAsyncKeyState(int virtualKey) {
    // Shift, Control and Alt are asked of the system at the time of the call, without regard to
    // side. Codes for one side, such as VK_LSHIFT, fall to the default case and come from
    // asyncKeyState. Unlike GetKeyState, the result carries no toggle bit.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (virtualKey) {
        case VK_SHIFT:
            down = mods & Qt::ShiftModifier;
            break;
        case VK_CONTROL:
            down = mods & Qt::ControlModifier;
            break;
        case VK_MENU:
            down = mods & Qt::AltModifier;
            break;
        case 1:
            down = buttons & Qt::LeftButton;
            break;
        case 2:
            down = buttons & Qt::RightButton;
            break;
        case 4:
            down = buttons & Qt::MiddleButton;
            break;
        default:
            down = (Ui_State().asyncKeyState[static_cast<unsigned>(virtualKey) & 0xFF] & 0x80) != 0;
    }
    return static_cast<short>(down ? 0x8000 : 0);
}

// The handle is the cursor id itself, which SetCursor casts back. Nothing is loaded, so there is
// nothing to free.
HCURSOR LoadCursor(HINSTANCE, int cursorId) {
    return reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(cursorId));
}

HCURSOR SetCursor(HCURSOR cursor) {
    UiState& ui = Ui_State();
    // The call names no window, so the capture holder is meant, or else the last window the mouse
    // was in.
    HWND target = Ui_FindAlive(ui.capture) ? ui.capture : ui.lastMouseWindow;
    UiWindow* w = Ui_FindAlive(target);
    if (!w) return nullptr;
    // A nonzero w->cursor overrides the class cursor, and a null handle returns to the class
    // cursor instead of hiding the pointer. The value returned is the cursor that was in effect,
    // so passing it back later makes it an override even if it came from the class.
    const int previous = w->cursor ? w->cursor : w->cls->cursor;
    w->cursor = static_cast<int>(reinterpret_cast<std::intptr_t>(cursor));
    Ui_ApplyCursor(w->widget, w->cursor ? w->cursor : w->cls->cursor);
    return LoadCursor(nullptr, previous);
}

// ---- The system input method ------------------------------------------------------

void Ui_ImeSetInput(HWND hwnd, ImeInput input) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return;
    w->ime = input;
    w->widget->setAttribute(Qt::WA_InputMethodEnabled, input == ImeInput::System);
    // Changing the attribute does not by itself reach an input method already at work; the update
    // makes it ask again.
    if (isFocusWidgetOf(*w)) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void Ui_ImeSetCaretRect(HWND hwnd, const RECT& caret) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return;
    // Kept even without focus, and stored before the update, which makes the input method query
    // the caret rectangle again.
    w->imeCaret = caret;
    if (isFocusWidgetOf(*w)) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

std::string Ui_ImeLocaleName() {
    const QInputMethod* method = QGuiApplication::inputMethod();
    if (!method) return {};
    const QLocale locale = method->locale();
    // Qt answers the C locale when the system names no language.
    if (locale.language() == QLocale::C) return {};
    return locale.name().toStdString();
}

void Ui_ImeFlush(HWND hwnd, ImeFlush how) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return;
    // Commit enters the pending text as if typed; the other way drops it. Qt has a single input
    // method for the program, so only the window with Qt's focus may touch it.
    if (isFocusWidgetOf(*w)) {
        if (how == ImeFlush::Commit)
            QGuiApplication::inputMethod()->commit();
        else
            QGuiApplication::inputMethod()->reset();
    }
    if (how == ImeFlush::Cancel && w->imeComposing) {
        // A reset ends the preedit without telling us: end it ourselves.
        UiState& ui = Ui_State();
        // The message carries a token, not text; Ui_ImeGetComposition finds the text under it.
        // Here an empty composition is stored, so the window sees its preedit become empty and
        // then end. GCS_RESULTSTR is absent, so DefWindowProc makes no characters from it.
        const WPARAM token = ui.nextImeToken++;
        ui.imeCompositions.emplace(token, ImeComposition{});
        w->imeComposing = false;
        Ui_QueueInput(hwnd, WM_IME_COMPOSITION, token, GCS_COMPSTR | GCS_CURSORPOS);
        Ui_QueueInput(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

// The entry stays in the store, so one token can be read several times. A null out only tests
// whether the token is known.
bool Ui_ImeGetComposition(WPARAM token, ImeComposition* out) {
    const auto& store = Ui_State().imeCompositions;
    auto it = store.find(token);
    if (it == store.end()) return false;
    if (out) *out = it->second;
    return true;
}

// ---- Dropped files -------------------------------------------------------------------

namespace {
// Compares the handle as an address without reading through it, so a handle already finished is
// simply not found.
UiDropFiles* findDrop(HDROP drop) {
    for (const auto& d : Ui_State().drops)
        if (d.get() == drop) return d.get();
    return nullptr;
}
}  // namespace

std::vector<std::string> Ui_LocalFilesOf(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls()) return files;
    // Web addresses and other URLs that are not local are skipped, so the list can be empty even
    // when the drop had URLs.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    return files;
}

void Ui_QueueDroppedFiles(HWND hwnd, std::vector<std::string> paths, POINT point) {
    auto drop = std::make_unique<UiDropFiles>();
    drop->paths = std::move(paths);
    drop->point = point;
    // ui.drops owns the record and the message carries its bare address. The address stays valid
    // as the list grows, because only the unique_ptr moves, not the object. The record lives until
    // DragFinish is called for it, so the receiver has to call that.
    HDROP handle = drop.get();
    Ui_State().drops.push_back(std::move(drop));
    Ui_QueueInput(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
}

void Ui_DropFiles(HWND hwnd, std::vector<std::string> paths) {
    Ui_QueueDroppedFiles(hwnd, std::move(paths), POINT{});
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return;
    if (accept)
        w->exStyle |= WS_EX_ACCEPTFILES;
    else
        w->exStyle &= ~WS_EX_ACCEPTFILES;
    w->widget->setAcceptDrops(accept != FALSE);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    UiDropFiles* d = findDrop(drop);
    if (!d) return 0;
    // This index asks for the number of files. With a null buffer the answer is the path's length
    // in bytes, without a terminator; an index past the end gives 0.
    if (index == 0xFFFFFFFF) return static_cast<UINT>(d->paths.size());
    if (index >= d->paths.size()) return 0;
    const std::string& path = d->paths[index];
    if (!buffer) return static_cast<UINT>(path.size());
    return static_cast<UINT>(Utf8_CopyCut(path, buffer, size));
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
    UiDropFiles* d = findDrop(drop);
    if (!d || !pt) return FALSE;
    *pt = d->point;
    return TRUE;
}

void DragFinish(HDROP drop) {
    auto& drops = Ui_State().drops;
    // Erasing the unique_ptr frees the paths. An unknown handle, or one finished before, matches
    // nothing and does no harm.
    drops.erase(std::remove_if(drops.begin(), drops.end(),
                               [drop](const auto& d) { return d.get() == drop; }),
                drops.end());
}

// ---- Default processing --------------------------------------------------------------

namespace {

LRESULT eraseBackground(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    // The result tells whether the background is taken care of: 0 when the class has no colour or
    // the window has no backing.
    if (!w || w->cls->background == 0xFFFFFFFF || !Ui_HasBacking(*w)) return 0;
    // An image not made yet will be all background when it is.
    if (w->image.isNull()) return 1;
    Ui_SyncBacking(*w);
    const COLORREF c = w->cls->background;
    QPainter painter(&w->image);
    // Source mode writes the colour over the old pixels, alpha included, instead of blending with
    // them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Only the part waiting for a repaint is filled; with none waiting, the whole client area is.
    const QRegion area =
        w->update.isEmpty() ? QRegion(QRect(QPoint(0, 0), Ui_ClientSize(*w))) : w->update;
    // A COLORREF holds red in its lowest byte: 0x00102030 is red 0x30, green 0x20, blue 0x10.
    for (const QRect& r : area)
        painter.fillRect(r, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    return 1;
}

MSG queuedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    return m;
}

LRESULT defaultSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return FALSE;
    // The parent is asked first and can settle the cursor by returning nonzero. If it too ends up
    // here, the question climbs to the top; each ancestor then declines, because wParam names the
    // child under the mouse and not itself, and the child applies its own cursor.
    if (UiWindow* parent = Ui_Find(w->parent))
        if (SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    UiWindow* under = Ui_FindAlive(reinterpret_cast<HWND>(wParam));
    if (LOWORD(static_cast<std::uint64_t>(lParam)) != HTCLIENT || under != w) return FALSE;
    Ui_ApplyCursor(w->widget, w->cursor ? w->cursor : w->cls->cursor);
    return TRUE;
}

// The letter a key-down with Alt types for the menu bar's access keys;
// -1 for other keys.
LPARAM keyMenuLetter(WPARAM vk, LPARAM keyData) {
    if (!(keyData & KF_ALTDOWN_BIT)) return -1;
    // Letters come out in lower case whatever the Shift state: VK_A + 2 gives 'c'. Digits map the
    // same way, VK_0 + 7 to '7'.
    if (vk >= VK_A && vk < VK_A + 26) return static_cast<LPARAM>('a' + (vk - VK_A));
    if (vk >= VK_0 && vk < VK_0 + 10) return static_cast<LPARAM>('0' + (vk - VK_0));
    return -1;
}

// Keyboard access to the menu bar is the top-level window's to decide.
LRESULT askForMenu(HWND hwnd, LPARAM letter) {
    // -1 means the key is no access key and nothing is sent. 0 is a valid request: Alt pressed
    // alone, with no letter.
    if (letter < 0) return 0;
    HWND top = Ui_TopLevelOf(hwnd);
    if (IsWindow(top)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, letter);
    return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return 0;
    switch (message) {
        // A zero answer would refuse the window's creation or the end of the session.
        case WM_NCCREATE:
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of the command are not part of it, so 0xF063 still matches
            // SC_CLOSE, 0xF060. WM_CLOSE goes through the window's own procedure, which can then
            // refuse to close.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_SYSKEYDOWN:
            return askForMenu(hwnd, keyMenuLetter(wParam, lParam));
        case WM_SYSKEYUP:
            if (wParam == VK_MENU && Ui_State().altAlone) {
                // Cleared before the request goes out, so one press of Alt asks for the menu once,
                // even if the handler processes further keys.
                Ui_State().altAlone = false;
                return askForMenu(hwnd, 0);
            }
            return 0;
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            w->text = text ? text : "";
            if (Ui_IsTopLevel(*w) && w->widget)
                w->widget->setWindowTitle(QString::fromStdString(w->text));
            return TRUE;
        }
        case WM_GETTEXT:
            return static_cast<LRESULT>(
                Utf8_CopyCut(w->text, reinterpret_cast<char*>(lParam), wParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        // Painting nothing still marks the area as painted; without the pair WM_PAINT would keep
        // coming back.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return eraseBackground(hwnd);
        case WM_ACTIVATE:
            // A stale activation (another window became active since it was
            // queued) must not pull the focus back.
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd) && GetActiveWindow() == hwnd) {
                HWND focus = GetFocus();
                // Focus already on the window or inside it stays put, so a child edited before
                // keeps it when its window is activated again.
                if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
            }
            return 0;
        case WM_SETCURSOR:
            return defaultSetCursor(hwnd, wParam, lParam);
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Unhandled wheel and context menu messages climb from parent to parent until one is
            // handled or the top is reached.
            if (Ui_Find(w->parent)) return SendMessage(w->parent, message, wParam, lParam);
            return 0;
        case WM_IME_COMPOSITION:
            if (lParam & GCS_RESULTSTR) {
                ImeComposition comp;
                std::vector<MSG> chars;
                // One WM_IME_CHAR is made per UTF-16 unit, so U+1F600 arrives as two, 0xD83D and
                // 0xDE00. They are handed over in a single call, in text order.
                if (Ui_ImeGetComposition(wParam, &comp))
                    for (char16_t unit : comp.result)
                        chars.push_back(queuedMessage(hwnd, WM_IME_CHAR, unit, 1));
                Ui_QueueNext(chars);
            }
            return 0;
        case WM_IME_CHAR:
            // A window that handles WM_IME_CHAR itself therefore gets no WM_CHAR for the same
            // unit.
            Ui_QueueNext({queuedMessage(hwnd, WM_CHAR, wParam, lParam)});
            return 0;
        default:
            return 0;
    }
}

// Calls the procedure directly, without looking up the window; a subclass uses it to pass on what
// it does not handle.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// ---- Room at the top of the screen ---------------------------------------------

void Ui_SetTopStrut(HWND top, int height) {
    UiWindow* w = Ui_FindAlive(top);
    // Reserves height pixels at the top of the screen through window manager properties; a height
    // of 0 or less gives the room back. Outside X11 nothing happens.
    if (!w || !w->widget || !Ui_IsTopLevel(*w)) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t partial = internAtom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t plain = internAtom(connection, "_NET_WM_STRUT");
    if (partial == XCB_ATOM_NONE || plain == XCB_ATOM_NONE) return;
    const auto window = static_cast<xcb_window_t>(w->widget->winId());
    if (height <= 0) {
        xcb_delete_property(connection, window, partial);
        xcb_delete_property(connection, window, plain);
    } else {
        // left, right, top, bottom, then each side's start and end: the top
        // one runs along the window's own width.
        const QRect g = w->widget->frameGeometry();
        // A bar at left 0, 1920 wide and 30 high, gives 30 as the third value and 0 to 1919 as the
        // top range. The end is inclusive, as QRect::right() is. A left edge off the screen counts
        // as 0.
        const auto x0 = static_cast<std::uint32_t>(std::max(g.left(), 0));
        const auto x1 = static_cast<std::uint32_t>(std::max(g.right(), g.left()));
        const std::uint32_t values[12] = {0, 0, static_cast<std::uint32_t>(height), 0, 0, 0,
                                          0, 0, x0, x1, 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, partial,
                            XCB_ATOM_CARDINAL, 32, 12, values);
        // The older property takes just the first four values and serves window managers that do
        // not know the partial one.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, plain, XCB_ATOM_CARDINAL,
                            32, 4, values);
    }
    xcb_flush(connection);
}
