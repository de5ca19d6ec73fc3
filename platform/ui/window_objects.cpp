// Window classes and window objects: creation, destruction, extra bytes,
// properties and the window tree.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/window_placing.h"
#include "platform/ui/ui_internal.h"
#include "platform/utf8_cut.h"

namespace {

// Keeps the window classes and the window tree behind a Win32-style API, with a Qt widget backing
// the windows it creates. CreateWindowEx finds a class, enters a record in the shared state of
// Ui_State, builds the widget and then sends the creation messages, whose handlers may already
// destroy the window. A handle is the address of its record, so it is looked up in the handle set
// before use. Top-level z-order comes from serial numbers, child z-order from the parent's list,
// front first. DestroyWindow sends its messages while the records still exist and frees them last.
constexpr int kMaxExtraBytes = 4096;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Class and property names ignore case, so "Edit" matches "EDIT"; a null name matches nothing.
bool sameName(const std::string& a, const char* b) {
    return b != nullptr && strcasecmp(a.c_str(), b) == 0;
}

std::shared_ptr<WindowClass> findClass(const char* name) {
    for (const auto& c : Ui_State().classes)
        if (sameName(c->name, name)) return c;
    return nullptr;
}

void refuse(const char* what) {
    L20_SetErrorStr(Err_FromErrno(EINVAL), what);
}

// Order matters here: the window kind is assigned, so a later kind replaces an earlier one, and
// the hints are ORed in afterwards so that they survive.
Qt::WindowFlags topLevelFlags(DWORD style, DWORD exStyle, bool owned) {
    Qt::WindowFlags flags = Qt::Window;
    // An owned box or dialog stays above its owner: the window system learns
    // of the owner (WM_TRANSIENT_FOR) only for a window of the dialog kind.
    if (owned && (style & WS_POPUP) && (style & WS_CAPTION) == WS_CAPTION) flags = Qt::Dialog;
    if (exStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
    // WS_CAPTION is made of two bits, so the whole mask is compared: a popup with only WS_BORDER
    // set still counts as having no caption and goes frameless.
    if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

// Yields the parent's own list, not a copy. Windows without a parent share one static empty list,
// so nothing may be added through this reference.
std::vector<HWND>& siblingsOf(UiWindow& w) {
    static std::vector<HWND> none;
    if (UiWindow* p = Ui_Find(w.parent)) return p->children;
    return none;
}

void removeFrom(std::vector<HWND>& list, HWND hwnd) {
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// Top-level windows in z-order (the first on top).
std::vector<HWND> topLevels() {
    // Windows are walked by ascending serial and then reversed: serials 3, 5, 8 come out as 8, 5,
    // 3. The result is a snapshot, so a caller can destroy windows while looping over it.
    std::vector<std::pair<std::uint64_t, HWND>> found;
    for (auto& [serial, w] : Ui_State().windows)
        if (Ui_IsTopLevel(*w) && !w->destroying) found.emplace_back(serial, w.get());
    std::vector<HWND> out;
    for (auto it = found.rbegin(); it != found.rend(); ++it) out.push_back(it->second);
    return out;
}

// Width is 8 or 4 bytes. With 12 bytes stored, an 8-byte read at index 4 just fits, while index 5
// would end at 13 and is refused.
LONG_PTR readExtra(const std::vector<unsigned char>& bytes, int index, int width) {
    // The sign is tested before the cast: -4 as an unsigned size plus 8 wraps round to 4 and would
    // pass the range test.
    if (index < 0 || static_cast<std::size_t>(index) + width > bytes.size()) {
        refuse("window or class extra bytes: index out of range");
        return 0;
    }
    if (width == 8) {
        LONG_PTR v = 0;
        // Copied bytewise because the index need not be aligned for the type being read.
        std::memcpy(&v, bytes.data() + index, 8);
        return v;
    }
    LONG v = 0;
    std::memcpy(&v, bytes.data() + index, 4);
    return v;
}

// Returns the previous value. Zero can mean either a refused index or an old value of zero; only
// the error set by refuse tells them apart.
LONG_PTR writeExtra(std::vector<unsigned char>& bytes, int index, int width, LONG_PTR value) {
    if (index < 0 || static_cast<std::size_t>(index) + width > bytes.size()) {
        refuse("window or class extra bytes: index out of range");
        return 0;
    }
    const LONG_PTR old = readExtra(bytes, index, width);
    if (width == 8) {
        std::memcpy(bytes.data() + index, &value, 8);
    } else {
        const LONG v = static_cast<LONG>(value);
        std::memcpy(bytes.data() + index, &v, 4);
    }
    return old;
}

// Parent first, then children. The child list is read after the window's own WM_DESTROY, so
// children its handler has destroyed are no longer in it, and it is copied because later handlers
// may change it.
void sendDestroy(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    if (UiWindow* w = Ui_Find(hwnd)) {
        const std::vector<HWND> children = w->children;
        for (HWND c : children) {
            // Marked before its message goes out, so that a DestroyWindow call from the child's
            // handler finds no live window and returns at once.
            if (UiWindow* cw = Ui_Find(c)) cw->destroying = true;
            sendDestroy(c);
        }
    }
}

// Runs in the opposite order to sendDestroy. For a parent P with a child C, WM_DESTROY reaches P
// then C, and WM_NCDESTROY reaches C then P.
void sendNcDestroy(HWND hwnd) {
    if (UiWindow* w = Ui_Find(hwnd)) {
        const std::vector<HWND> children = w->children;
        for (HWND c : children) sendNcDestroy(c);
    }
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
}

// Frees the records of a window and its children, deepest first.
void freeWindow(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return;
    // A copy is needed: each nested call removes its window from this very list.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) freeWindow(c);
    UiState& ui = Ui_State();
    if (UiWindow* p = Ui_Find(w->parent)) removeFrom(p->children, hwnd);
    Ui_ForgetWindowMessages(hwnd);
    // The shared state must drop the handle before the record dies. A later record could get the
    // same address, and a leftover handle would then appear to mean the new window.
    if (ui.focus == hwnd) ui.focus = nullptr;
    if (ui.active == hwnd) ui.active = nullptr;
    if (ui.capture == hwnd) ui.capture = nullptr;
    if (ui.lastMouseWindow == hwnd) ui.lastMouseWindow = nullptr;
    if (ui.activeModeless == hwnd) ui.activeModeless = nullptr;
    ui.modeless.erase(std::remove_if(ui.modeless.begin(), ui.modeless.end(),
                                     [hwnd](const auto& e) { return e.first == hwnd; }),
                      ui.modeless.end());
    // The children's widgets are gone by now, so Qt, which deletes child widgets along with their
    // parent, cannot delete one a second time.
    delete w->widget;
    w->widget = nullptr;
    ui.handles.erase(hwnd);
    // The map owns the record, so this destroys it; w must not be used afterwards.
    ui.windows.erase(w->serial);
}

// The sizes a top-level window allows, asked of it once when it is made.
void applyTrackLimits(HWND w) {
    MINMAXINFO info;
    // QWIDGETSIZE_MAX is Qt's own value for "no maximum", so a window that leaves the field alone
    // stays unlimited.
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The handler may have destroyed the window, and its widget with it.
    if (!Ui_FindAlive(w)) return;
    // Keeps the answers within what Qt accepts as a widget size: -5 becomes 0.
    auto clamp = [](LONG v) { return static_cast<int>(std::clamp<LONG>(v, 0, QWIDGETSIZE_MAX)); };
    w->widget->setMinimumSize(clamp(info.ptMinTrackSize.x), clamp(info.ptMinTrackSize.y));
    w->widget->setMaximumSize(clamp(info.ptMaxTrackSize.x), clamp(info.ptMaxTrackSize.y));
}

}  // namespace

// Built on first use, so it is ready whichever part of the program asks first.
UiState& Ui_State() {
    static UiState state;
    return state;
}

// Only looks the address up and never dereferences it, so a handle whose window is gone may be
// passed. Windows in the middle of destruction are still found, which lets their last message
// handlers read text, extra bytes and properties.
UiWindow* Ui_Find(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    const auto& handles = Ui_State().handles;
    return handles.count(hwnd) ? hwnd : nullptr;
}

// For operations that must not touch a window once its destruction has begun.
UiWindow* Ui_FindAlive(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return (w && !w->destroying) ? w : nullptr;
}

// Judged by the current style bits, not by the parent link, so a style written through
// SetWindowLongPtr can change the answer.
bool Ui_IsTopLevel(const UiWindow& w) {
    return (w.style & WS_CHILD) == 0;
}

// Climbs until a window lacks WS_CHILD or has no valid parent. An unknown handle gives null, and a
// top-level window gives itself.
HWND Ui_TopLevelOf(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    while (w && !Ui_IsTopLevel(*w) && Ui_Find(w->parent)) w = w->parent;
    return w;
}

HostWidget* Ui_Widget(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return w ? w->widget : nullptr;
}

// A widget's size leaves out the window frame, so it serves as the client area.
QSize Ui_ClientSize(const UiWindow& w) {
    return w.widget ? w.widget->size() : QSize(0, 0);
}

// ---- Classes ------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpszClassName[0] || !wc->lpfnWndProc ||
        wc->cbClsExtra < 0 || wc->cbClsExtra > kMaxExtraBytes || wc->cbWndExtra < 0 ||
        wc->cbWndExtra > kMaxExtraBytes) {
        refuse("RegisterClass: incomplete class record");
        return 0;
    }
    // A name already taken, in whatever case, returns 0 without setting an error, unlike an
    // incomplete record.
    if (findClass(wc->lpszClassName)) return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->classExtra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
    cls->wndExtra = wc->cbWndExtra;
    cls->cursor = wc->cursor;
    cls->background = wc->background;
    UiState& ui = Ui_State();
    cls->atom = ui.nextAtom++;
    ui.classes.push_back(cls);
    return cls->atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    auto& classes = Ui_State().classes;
    auto cls = findClass(className);
    if (!cls) return FALSE;
    // Windows being destroyed still count as users until their records are freed.
    for (auto& [serial, w] : Ui_State().windows)
        if (w->cls == cls) return FALSE;  // still in use
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    auto cls = findClass(className);
    if (!cls || !out) return FALSE;
    out->style = cls->style;
    out->lpfnWndProc = cls->proc;
    out->cbClsExtra = static_cast<int>(cls->classExtra.size());
    out->cbWndExtra = cls->wndExtra;
    out->cursor = cls->cursor;
    out->background = cls->background;
    // Points into the class record rather than at a copy, so the pointer is good only as long as
    // that record lives.
    out->lpszClassName = cls->name.c_str();
    return TRUE;
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    UiWindow* w = Ui_Find(hwnd);
    return w ? readExtra(w->cls->classExtra, index, 8) : 0;
}

// The bytes belong to the class, so a value written through one window is seen by all windows of
// that class.
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    UiWindow* w = Ui_Find(hwnd);
    return w ? writeExtra(w->cls->classExtra, index, 8, value) : 0;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    UiWindow* w = Ui_Find(hwnd);
    // A negative size must stop here: the cast below would turn it into a huge buffer length.
    if (!w || size <= 0) return 0;
    return static_cast<int>(Utf8_CopyCut(w->cls->name, buffer, static_cast<std::size_t>(size)));
}

void Ui_RegisterBuiltinClass(const char* name, WNDPROC proc, int wndExtra) {
    // The first registration of a name wins, so repeating the call changes nothing.
    if (findClass(name)) return;
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = wndExtra;
    wc.lpszClassName = name;
    wc.background = RGB(0xF0, 0xF0, 0xF0);
    RegisterClass(&wc);
}

// ---- Creating and destroying -----------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* lpParam) {
    if (!QGuiApplication::instance()) {
        refuse("CreateWindowEx: the window layer is not initialised");
        return nullptr;
    }
    auto cls = findClass(className);
    if (!cls) {
        refuse("CreateWindowEx: window class not registered");
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    // Only a child window insists on a live parent. For a top-level window a null or dead parent
    // simply means that it has no owner.
    UiWindow* parentWindow = Ui_FindAlive(parent);
    if (child && !parentWindow) {
        refuse("CreateWindowEx: child window without a parent");
        return nullptr;
    }

    UiState& ui = Ui_State();
    auto owned = std::make_unique<UiWindow>();
    UiWindow* w = owned.get();
    w->cls = cls;
    // Each window gets its own copy of the procedure, so replacing it through GWLP_WNDPROC leaves
    // the class and its other windows alone.
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->extra.assign(static_cast<std::size_t>(cls->wndExtra), 0);
    w->text = windowName ? windowName : "";
    w->enabled = (style & WS_DISABLED) == 0;
    w->serial = ui.nextSerial++;
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries the control id: a menu value of 101 gives id 101,
        // which GetDlgItem looks for.
        w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
        // The newest child goes to the front, which is the top of the z-order.
        parentWindow->children.insert(parentWindow->children.begin(), w);
    } else if (parentWindow) {
        // The owner is always a top-level window: given a button as parent, the window containing
        // that button becomes the owner.
        w->owner = Ui_TopLevelOf(parent);
    }
    // The record must be registered before the first message, as handlers look the handle up.
    // Moving the unique_ptr does not move the record, so w stays valid.
    ui.windows.emplace(w->serial, std::move(owned));
    ui.handles.insert(w);

    if (child) {
        w->widget = new HostWidget(w, parentWindow->widget, Qt::Widget);
    } else {
        // An owned window is no Qt child of its owner: Qt would disable it
        // with the owner, and a modal box must stay usable while its owner
        // is disabled. The window system keeps it above the owner instead.
        w->widget = new HostWidget(w, nullptr, topLevelFlags(style, exStyle, w->owner != nullptr));
        if (w->owner) {
            // Asking for the id forces Qt to create the native window; until then windowHandle()
            // may be null and no transient parent could be set.
            w->widget->winId();
            if (QWindow* handle = w->widget->windowHandle()) {
                w->owner->widget->winId();
                handle->setTransientParent(w->owner->widget->windowHandle());
            }
        }
        w->widget->setWindowTitle(QString::fromStdString(w->text));
    }
    const bool defaultPos = x == CW_USEDEFAULT;
    // A default width replaces the height too: CW_USEDEFAULT by 200 becomes 640 by 480 for a
    // top-level window and 0 by 0 for a child.
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : kDefaultWidth;
        height = child ? 0 : kDefaultHeight;
    }
    if (defaultPos) {
        x = 0;
        y = 0;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    // With a default position only the size is set, leaving the placing to the window system;
    // setGeometry would ask for the point 0, 0.
    if (defaultPos && !child)
        w->widget->resize(width, height);
    else
        w->widget->setGeometry(x, y, width, height);
    w->reportedSize = w->widget->size();
    // A child's position is relative to its parent. For a top-level window geometry() gives the
    // corner inside the frame, whereas pos() would include the frame.
    w->reportedPos = child ? w->widget->pos() : w->widget->geometry().topLeft();
    Ui_NoteBackingSize(*w);
    if (!w->enabled) w->widget->setEnabled(false);
    if (exStyle & WS_EX_ACCEPTFILES) w->widget->setAcceptDrops(true);
    Ui_ApplyCursor(w->widget, cls->cursor);

    CREATESTRUCT cs;
    cs.lpCreateParams = lpParam;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
    // WM_CREATE is sent only if WM_NCCREATE returned nonzero. A zero from the first or -1 from the
    // second cancels the creation.
    if (!SendMessage(w, WM_NCCREATE, 0, csParam) || SendMessage(w, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (!Ui_FindAlive(w)) return nullptr;  // destroyed while being created
    // Comes before the size is read, because a minimum can enlarge the widget: with a minimum of
    // 800 by 600, a 640 by 480 window reports 800 by 600 in WM_SIZE.
    if (!(style & WS_CHILD)) applyTrackLimits(w);
    const QSize size = w->widget->size();
    SendMessage(w, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
    // Coordinates pass through a signed 16-bit type, so -10 travels as 0xFFF6 and reads as -10
    // again when the receiver sign-extends the word.
    SendMessage(w, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(w->reportedPos.x())),
                           static_cast<WORD>(static_cast<std::int16_t>(w->reportedPos.y()))));
    if ((style & WS_VISIBLE) && Ui_FindAlive(w)) {
        w->style &= ~WS_VISIBLE;
        ShowWindow(w, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    return Ui_FindAlive(w) ? w : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    // A window already being destroyed yields FALSE, so a handler that calls this again for the
    // same window does not start a second round.
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    UiState& ui = Ui_State();
    // The windows it owns go first.
    for (HWND owned : topLevels())
        if (owned->owner == hwnd) DestroyWindow(owned);
    // A handler of an owned window may have destroyed this one meanwhile; the caller's wish is
    // then fulfilled.
    if (!Ui_FindAlive(hwnd)) return TRUE;

    if (ui.focus && (ui.focus == hwnd || IsChild(hwnd, ui.focus))) {
        HWND lost = ui.focus;
        // Cleared before the message goes out, so the handler no longer finds the dying window
        // recorded as the focus.
        ui.focus = nullptr;
        SendMessage(lost, WM_KILLFOCUS, 0, 0);
    }
    if (ui.capture && (ui.capture == hwnd || IsChild(hwnd, ui.capture))) ReleaseCapture();
    w->destroying = true;
    if (w->widget) w->widget->hide();
    // Three separate passes: both messages reach the whole subtree before any record in it is
    // freed by freeWindow.
    sendDestroy(hwnd);
    sendNcDestroy(hwnd);
    freeWindow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Ui_FindAlive(hwnd) ? TRUE : FALSE;
}

void Ui_DestroyAllWindows() {
    // Windows that went down with their owner earlier in the loop are no longer found, so the call
    // for them does nothing.
    for (HWND top : topLevels()) DestroyWindow(top);
}

// ---- Extra bytes and properties ---------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return 0;
    // The named negative indices map to fields of the record. Anything else goes to the extra
    // bytes, where an unknown negative index is refused and gives 0.
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HWNDPARENT:
            // A child reports its parent; a window without one reports its owner.
            return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        case GWLP_ID:
            return w->id;
        case GWL_STYLE:
            return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        case GWLP_USERDATA:
            return w->userData;
        default:
            return readExtra(w->extra, index, 8);
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return 0;
    if (index >= 0) return writeExtra(w->extra, index, 8, value);
    // Read before the switch overwrites the field. For an unknown negative index this call also
    // sets the error.
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC:
            // A null procedure is ignored, so the window keeps a procedure to call; the old one is
            // still returned.
            if (value != 0) w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_ID:
            w->id = static_cast<int>(value);
            return old;
        case GWL_STYLE:
            // Changes only the record. The widget's flags and visibility stay as they are.
            w->style = static_cast<DWORD>(value);
            return old;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            return old;
        case GWLP_USERDATA:
            w->userData = value;
            return old;
        case GWLP_HWNDPARENT:
            return old;  // owners are fixed at creation
        default:
            return 0;
    }
}

// Works on 4-byte slots: with 8 extra bytes, index 4 is valid here but refused by
// GetWindowLongPtr. Results are narrowed to LONG, so read stored pointers with the Ptr variant.
LONG GetWindowLong(HWND hwnd, int index) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return 0;
    if (index < 0) return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
    return static_cast<LONG>(readExtra(w->extra, index, 4));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return 0;
    if (index < 0) return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
    return static_cast<LONG>(writeExtra(w->extra, index, 4, value));
}

BOOL SetProp(HWND hwnd, const char* name, HANDLE data) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w || !name || !name[0]) return FALSE;
    for (auto& [key, value] : w->props) {
        if (sameName(key, name)) {
            // Overwriting in place keeps one entry per name, with the spelling first used.
            value = data;
            return TRUE;
        }
    }
    w->props.emplace_back(name, data);
    return TRUE;
}

// Null means either that there is no such property or that null was stored under it.
HANDLE GetProp(HWND hwnd, const char* name) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return nullptr;
    for (auto& [key, value] : w->props)
        if (sameName(key, name)) return value;
    return nullptr;
}

HANDLE RemoveProp(HWND hwnd, const char* name) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it) {
        if (sameName(it->first, name)) {
            // Taken out first, because erasing invalidates the iterator.
            HANDLE value = it->second;
            w->props.erase(it);
            return value;
        }
    }
    return nullptr;
}

// ---- The tree ----------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent;
    // Only a popup reports its owner here. For another owned top-level window this is null, though
    // GetWindow with GW_OWNER still names the owner.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    UiWindow* w = Ui_FindAlive(child);
    UiWindow* p = Ui_FindAlive(newParent);
    // Moving a window under itself or one of its descendants would close a loop in the parent
    // links, and the climb in IsChild might never end.
    if (!w || !p || Ui_IsTopLevel(*w) || w == p || IsChild(child, newParent)) return nullptr;
    HWND old = w->parent;
    if (UiWindow* o = Ui_Find(old)) removeFrom(o->children, child);
    w->parent = p;
    p->children.insert(p->children.begin(), w);
    // Qt hides a widget when its parent changes, so the visibility is noted first and restored
    // afterwards.
    const bool shown = w->widget->isVisible();
    w->widget->setParent(p->widget);
    if (shown) w->widget->show();
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    const std::vector<HWND> siblings = Ui_IsTopLevel(*w) ? topLevels() : siblingsOf(*w);
    if (siblings.empty()) return nullptr;
    // A top-level window being destroyed is missing from the list. The next and previous relations
    // then give null, while first and last still answer.
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            // Next means lower in z-order: in the order A, B, C, the next of B is C and the
            // previous is A.
            return (it != siblings.end() && it + 1 != siblings.end()) ? *(it + 1) : nullptr;
        case GW_HWNDPREV:
            return (it != siblings.end() && it != siblings.begin()) ? *(it - 1) : nullptr;
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND parent) {
    if (!parent) {
        auto tops = topLevels();
        return tops.empty() ? nullptr : tops.front();
    }
    return GetWindow(parent, GW_CHILD);
}

HWND GetAncestorTopLevel(HWND hwnd) {
    return Ui_TopLevelOf(hwnd);
}

BOOL IsChild(HWND parent, HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    if (!Ui_Find(parent) || !w) return FALSE;
    // Counts descendants at any depth. A window is not its own child, and ownership plays no part.
    for (HWND p = w->parent; p; p = p->parent)
        if (p == parent) return TRUE;
    return FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
    UiWindow* w = Ui_Find(parent);
    if (!w) return nullptr;
    // Looks at direct children only; if ids repeat, the one highest in z-order wins.
    for (HWND c : w->children)
        if (c->id == id && !c->destroying) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return (w && !Ui_IsTopLevel(*w)) ? w->id : 0;
}

HWND FindWindow(const char* className, const char* windowName) {
    // Goes from the top of the z-order down. A null argument matches anything; the class name
    // ignores case, but the title must match exactly.
    for (HWND top : topLevels()) {
        if (className && !sameName(top->cls->name, className)) continue;
        if (windowName && top->text != windowName) continue;
        return top;
    }
    return nullptr;
}

BOOL BringWindowToTop(HWND hwnd) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    if (UiWindow* p = Ui_Find(w->parent)) {
        removeFrom(p->children, hwnd);
        p->children.insert(p->children.begin(), hwnd);
    } else {
        // Top-level z-order follows creation order; a raised window moves
        // to the end of that order.
        UiState& ui = Ui_State();
        // The serial is the map key, so the node is taken out and given a new key without moving
        // the record, and handles stay valid. With serials 1, 2, 3 and 4 next, raising 1 leaves 2,
        // 3, 4, listed from the top as 4, 3, 2. Field and key must agree, as freeWindow erases by
        // the field.
        auto node = ui.windows.extract(w->serial);
        w->serial = ui.nextSerial++;
        node.key() = w->serial;
        ui.windows.insert(std::move(node));
    }
    w->widget->raise();
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        if (after == HWND_TOP) {
            BringWindowToTop(hwnd);
        } else if (after == HWND_BOTTOM) {
            if (UiWindow* p = Ui_Find(w->parent)) {
                removeFrom(p->children, hwnd);
                p->children.push_back(hwnd);
            }
            w->widget->lower();
        }
    }
    // With both flags set there is nothing to place. With one, the missing half is filled in from
    // the current state so that MoveWindow gets a full rectangle.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        const QRect r = w->widget->geometry();
        if (flags & SWP_NOMOVE) {
            x = w->reportedPos.x();
            y = w->reportedPos.y();
        }
        if (flags & SWP_NOSIZE) {
            width = r.width();
            height = r.height();
        }
        MoveWindow(hwnd, x, y, width, height, TRUE);
    }
    // Showing comes after the move, so the window appears at its new place.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

// ---- Text ----------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!Ui_FindAlive(hwnd)) return FALSE;
    // The text travels as a message, so the window's own procedure decides what to do with it;
    // null is sent as an empty string.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                        : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!Ui_Find(hwnd) || !buffer || size <= 0) return 0;
    // Terminated beforehand, so the caller gets an empty string even if the handler writes
    // nothing.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!Ui_Find(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Reads the stored text without sending a message, so a procedure that answers WM_GETTEXT in its
// own way is not consulted.
std::string Ui_WindowText(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return w ? w->text : std::string();
}

BOOL Ui_SetTopmost(HWND hwnd, BOOL on) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !w->widget->isWindow()) return FALSE;
    if (on) w->exStyle |= WS_EX_TOPMOST;
    else w->exStyle &= ~WS_EX_TOPMOST;
    // The flag is touched only when it really changes, which spares the window a needless hide and
    // show.
    if (w->widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != (on != FALSE)) {
        // Changing a window's flags hides it: it is shown again as it was.
        const bool visible = w->widget->isVisible();
        w->widget->setWindowFlag(Qt::WindowStaysOnTopHint, on != FALSE);
        if (visible) w->widget->show();
    }
    return TRUE;
}

// Wayland gives clients no means of choosing the screen position of their top-level windows.
bool Ui_CanPlaceWindows() {
    return QGuiApplication::platformName() != QLatin1String("wayland");
}
