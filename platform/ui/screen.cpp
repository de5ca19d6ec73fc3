// Screen metrics, window placement, owned pop-ups, window drags, and the
// simple text faces some windows draw into their retained image.
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

// Answers Win32 questions about screens, places, colours and pixels from Qt's screens, widgets and
// palette. Placement is a loop with the window manager: Ui_WantPlace records a wish,
// Ui_NoteNormalPlace compares it with the real place and asks again until it fits or the tries run
// out, then stores the normal place GetWindowPlacement answers with. The frame margins learned on
// the way let Ui_SetFramePlacement turn an outer rectangle into a client size. Text boxes are
// drawn into the backing image, while the pixel readers work on a fresh grab of the widget.
QScreen* screenOf(HWND hwnd) {
    UiWindow* w = Ui_FindAlive(Ui_TopLevelOf(hwnd));
    if (w && w->widget && w->widget->screen()) return w->widget->screen();
    return QGuiApplication::primaryScreen();
}

RECT toRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The grab renders the widget with its children, so windows lying over it don't show. The image is
// in device pixels and null when there is no live widget.
QImage pictureOf(HWND hwnd) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !w->widget) return {};
    return w->widget->grab().toImage();
}

}  // namespace

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 0;
    switch (index) {
        case SM_CXSCREEN:
            return screen->geometry().width();
        case SM_CYSCREEN:
            return screen->geometry().height();
        case SM_CXFULLSCREEN:
            return screen->availableGeometry().width();
        case SM_CYFULLSCREEN:
            return screen->availableGeometry().height();
        case SM_CYCAPTION:
            // The window manager draws captions; this is its usual height.
            return QFontMetrics(QApplication::font()).height() + 8;
        default:
            return 0;
    }
}

RECT Ui_WorkAreaAt(HWND hwnd) {
    QScreen* screen = screenOf(hwnd);
    return screen ? toRect(screen->availableGeometry()) : RECT{0, 0, 1024, 768};
}

BOOL Ui_SetFullScreen(HWND hwnd, HWND near, BOOL on) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !w->widget || !Ui_IsTopLevel(*w)) return FALSE;
    QWidget* widget = w->widget;
    // Leaving only restores the normal state; `visible` and the style stay as they are.
    if (!on) {
        widget->showNormal();
        return TRUE;
    }
    // `near` picks the screen, so a window can go full screen where another one stands.
    if (QScreen* screen = screenOf(near ? near : hwnd)) {
        widget->setGeometry(screen->geometry());
        // The native handle exists only once the widget has been created as a window; before that
        // the geometry alone picks the screen.
        if (QWindow* handle = widget->windowHandle()) handle->setScreen(screen);
    }
    // The widget is shown directly here, so the window's own flags have to be brought in step by
    // hand.
    w->visible = true;
    w->style |= WS_VISIBLE;
    widget->showFullScreen();
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

namespace {
int g_cursorShown = 0;  // below 0: the pointer is hidden
}  // namespace

// Hides and shows are counted: two hides give -1 and -2, and one show gives -1, still hidden. Qt
// stacks override cursors, so one is pushed only on the step from 0 to -1 and popped only on the
// step back.
int ShowCursor(BOOL show) {
    const int before = g_cursorShown;
    g_cursorShown += show ? 1 : -1;
    if (before >= 0 && g_cursorShown < 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (before < 0 && g_cursorShown >= 0)
        QGuiApplication::restoreOverrideCursor();
    return g_cursorShown;
}

namespace {

// The rectangle moved inside the area; one larger than the area keeps its
// top left corner in.
RECT movedInto(const RECT& r, const RECT& area) {
    // The near edge is applied last and wins. In an area of 0 to 1024, 900 to 1100 starts at
    // min(900, 824) = 824; a width of 1200 gives -176, which max lifts to 0.
    const auto inside = [](LONG from, LONG to, LONG areaFrom, LONG areaTo) {
        return std::max(areaFrom, std::min(from, areaTo - (to - from)));
    };
    const LONG left = inside(r.left, r.right, area.left, area.right);
    const LONG top = inside(r.top, r.bottom, area.top, area.bottom);
    return RECT{left, top, left + (r.right - r.left), top + (r.bottom - r.top)};
}

}  // namespace

RECT Ui_KeepRectOnScreen(const RECT& r) {
    // The screen that holds the rectangle's centre; a place on a screen that
    // went away comes back onto the primary one.
    const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Null when the centre lies on no screen.
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return movedInto(r, screen ? toRect(screen->availableGeometry()) : RECT{0, 0, 1024, 768});
}

void Ui_KeepOnScreen(HWND hwnd) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return;
    // Measured against the screen the window is on now, not the one under its centre as in
    // Ui_KeepRectOnScreen.
    const RECT moved = movedInto(r, Ui_WorkAreaAt(hwnd));
    if (moved.left != r.left || moved.top != r.top)
        SetWindowPos(hwnd, nullptr, moved.left, moved.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Ui_FontHeight() {
    return QFontMetrics(QApplication::font()).height();
}

int Ui_WheelScrollLines() {
    return QCoreApplication::instance() ? QApplication::wheelScrollLines() : 3;
}

namespace {

bool inNormalState(const QWidget* widget) {
    return widget->isVisible() && !widget->isMaximized() && !widget->isMinimized() &&
           !widget->isFullScreen();
}

// Both rectangles have inclusive edges, so the plain differences are the widths: a frame at
// (100,100) round a client at (104,130) gives left 4 and top 30.
QMargins frameAround(const QWidget* widget) {
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// Bounds the asking, so a window manager that insists on another place gets its way in the end.
constexpr int kMaxPlacementTries = 8;
constexpr std::chrono::milliseconds kPlacementAnswerTime{1000};

// Zero margins can mean that the frame hasn't been told yet or that there is none; only the
// frameless flag tells the two apart.
bool frameKnown(const QWidget* widget, const QMargins& frame) {
    return !frame.isNull() || (widget->windowFlags() & Qt::FramelessWindowHint);
}

// The normal frame of a window, or of another window of the same kind when
// this one was never seen in its normal state (the same window manager
// frames both alike).
QMargins knownFrame(const UiWindow& w) {
    // Its own frame comes first. With no match among the other windows the margins are zero, and
    // callers then treat the outer size as the client size.
    if (!w.normalFrame.isNull()) return w.normalFrame;
    for (auto& [serial, other] : Ui_State().windows)
        if (Ui_IsTopLevel(*other) && other->widget && !other->normalFrame.isNull() &&
            other->widget->windowFlags() == w.widget->windowFlags())
            return other->normalFrame;
    return {};
}

// The frame corner and client size a wanted place stands for.
QRect wantedCornerAndSize(const UiWindow& w, const QMargins& frame) {
    // The corner is the frame's in both cases, only the size differs: an 800 x 600 frame with
    // margins 4, 30, 4, 4 holds a client of 792 x 566. A frame larger than the place gives 0, not
    // a negative size.
    if (!w.wantedIsFrame) return w.wanted;
    return QRect(w.wanted.topLeft(), w.wanted.size().shrunkBy(frame).expandedTo(QSize(0, 0)));
}

}  // namespace

// Does nothing while the window is hidden, maximised, minimised or full screen, so the last normal
// place survives those states.
void Ui_NoteNormalPlace(UiWindow& w) {
    QWidget* widget = w.widget;
    if (!widget || !Ui_IsTopLevel(w) || !inNormalState(widget)) return;
    // Until the window manager has told its frame, Qt takes the frame's
    // corner for the client's: such a place would move the window by the
    // title bar's height at every restore.
    const QMargins frame = frameAround(widget);
    if (!frameKnown(widget, frame)) return;
    w.normalFrame = frame;
    // pos() is the frame's corner and size() the client's size, the same mix that
    // wantedCornerAndSize returns.
    const QRect now(widget->pos(), widget->size());
    if (w.wanted.isValid()) {
        const QRect target = wantedCornerAndSize(w, frame);
        if (now != target && w.wantedTries < kMaxPlacementTries) {
            // The window manager answers a try in its own time: the next
            // try waits for it.
            const auto at = std::chrono::steady_clock::now();
            // The first try goes out at once. Returning here leaves `normalPlace` alone, so a
            // place still in transit isn't taken for the user's choice.
            if (w.wantedTries > 0 && at - w.wantedAsked < kPlacementAnswerTime) return;
            w.wantedAsked = at;
            ++w.wantedTries;
            widget->move(target.topLeft());
            widget->resize(target.size());
            return;  // the window manager answers with more events
        }
        // Reached when the place fits or all tries are used; either way the wish is dropped and
        // the present place becomes the normal one.
        w.wanted = QRect();
        w.wantedIsFrame = false;
        w.wantedTries = 0;
    }
    w.normalPlace = now;
}

void Ui_WantPlace(UiWindow& w, const QRect& place, bool isFrame) {
    w.wanted = place;
    w.wantedIsFrame = isFrame;
    // A new wish gets its full number of tries. `wantedAsked` can stay, since it isn't read before
    // the first try.
    w.wantedTries = 0;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !placement || !Ui_IsTopLevel(*w)) return FALSE;
    QWidget* widget = w->widget;
    // The rectangle MoveWindow takes: the frame's corner and the client
    // size. A maximised or minimised window answers the normal place it
    // returns to: where the program put it, or the user left it.
    Ui_NoteNormalPlace(*w);
    // A wish still open goes before the last place seen, so a caller that reads back early gets
    // what was asked for. The widget's present place is the last resort.
    QRect normal = w->wanted.isValid() ? wantedCornerAndSize(*w, knownFrame(*w)) : w->normalPlace;
    if (!normal.isValid()) normal = QRect(widget->pos(), widget->size());
    placement->rcNormalPosition = toRect(normal);
    // Hidden goes first: a window both hidden and minimised answers SW_HIDE.
    placement->showCmd = !w->visible             ? SW_HIDE
                         : widget->isMinimized() ? SW_SHOWMINIMIZED
                         : widget->isMaximized() ? SW_SHOWMAXIMIZED
                                                 : SW_SHOWNORMAL;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !placement || !Ui_IsTopLevel(*w)) return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // Restored first, so that the move applies to the normal state.
    if (w->widget->isMaximized() || w->widget->isMinimized()) w->widget->showNormal();
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // Moving may run handlers that destroy the window, so it is looked up again before use.
    if (!Ui_FindAlive(hwnd)) return FALSE;
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL Ui_SetFramePlacement(HWND hwnd, const RECT& frame) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !Ui_IsTopLevel(*w)) return FALSE;
    if (w->widget->isMaximized() || w->widget->isMinimized()) w->widget->showNormal();
    // While no frame is known the margins are zero and the client starts too large by the frame;
    // the wish set below lets Ui_NoteNormalPlace correct that once the frame is told.
    const QMargins m = knownFrame(*w);
    MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left - m.left() - m.right(),
               frame.bottom - frame.top - m.top() - m.bottom(), TRUE);
    if (!Ui_FindAlive(hwnd)) return FALSE;
    // Recorded after MoveWindow, so the frame rectangle is the wish that stands when the window is
    // shown.
    Ui_WantPlace(
        *w, QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top), true);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return TRUE;
}

BOOL ShowOwnedPopups(HWND owner, BOOL show) {
    if (!Ui_FindAlive(owner)) return FALSE;
    // Collected first, because showing a window may run handlers that change the window list under
    // the loop. Only direct pop-ups are taken, not those owned by other pop-ups.
    std::vector<HWND> owned;
    for (auto& [serial, w] : Ui_State().windows)
        if (Ui_IsTopLevel(*w) && !w->destroying && w->owner == owner) owned.push_back(w.get());
    for (HWND hwnd : owned) ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

COLORREF GetSysColor(int index) {
    // Without a desktop (drawing for a file in a program that shows no
    // window) the classic colours stand.
    if (!QCoreApplication::instance()) {
        switch (index) {
            case COLOR_WINDOW:
                return 0xFFFFFF;
            case COLOR_WINDOWTEXT:
                return 0x000000;
            case COLOR_BTNFACE:
                return 0xC0C0C0;
            case COLOR_BTNSHADOW:
                return 0x808080;
            case COLOR_BTNTEXT:
                return 0x000000;
            case COLOR_BTNHIGHLIGHT:
                return 0xFFFFFF;
            default:
                return 0;
        }
    }
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
        case COLOR_WINDOW:
            colour = palette.color(QPalette::Base);
            break;
        case COLOR_WINDOWTEXT:
            colour = palette.color(QPalette::Text);
            break;
        case COLOR_BTNFACE:
            colour = palette.color(QPalette::Button);
            break;
        case COLOR_BTNSHADOW:
            colour = palette.color(QPalette::Dark);
            break;
        case COLOR_BTNTEXT:
            colour = palette.color(QPalette::ButtonText);
            break;
        case COLOR_BTNHIGHLIGHT:
            colour = palette.color(QPalette::Light);
            break;
        default:
            return 0;
    }
    // A COLORREF has red in the lowest byte: red 0x12, green 0x34, blue 0x56 gives 0x563412.
    return static_cast<COLORREF>(colour.red()) | static_cast<COLORREF>(colour.green()) << 8 |
           static_cast<COLORREF>(colour.blue()) << 16;
}

void Ui_DrawTextBoxes(HWND hwnd, const std::vector<UiTextBox>& boxes) {
    QImage* image = Ui_BackingImage(hwnd);
    if (!image || image->isNull()) return;
    QPainter painter(image);
    painter.setFont(QApplication::font());
    const QPalette palette = QApplication::palette();
    RECT dirty{};
    bool any = false;
    for (const UiTextBox& b : boxes) {
        const QRect r(b.box.left, b.box.top, b.box.right - b.box.left, b.box.bottom - b.box.top);
        if (r.isEmpty()) continue;
        painter.fillRect(r, palette.color(QPalette::Window));
        // Dark at the top and left, light at the bottom and right, makes the box look pressed in.
        if (b.sunken) {
            painter.setPen(palette.color(QPalette::Dark));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(palette.color(QPalette::Light));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        }
        painter.setPen(palette.color(QPalette::WindowText));
        // Four pixels of room at each side; text wider than what is left ends in an ellipsis.
        const QRect inner = r.adjusted(4, 0, -4, 0);
        const QString text = painter.fontMetrics().elidedText(QString::fromStdString(b.text),
                                                              Qt::ElideRight, inner.width());
        painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, text);
        // Bold is the same text drawn again one pixel to the right, so the font and the measured
        // width stay the same.
        if (b.bold)
            painter.drawText(inner.translated(1, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        // The first box replaces the zero rectangle; joining with it would stretch the dirty area
        // to the window's corner at (0,0).
        dirty = any ? RECT{std::min(dirty.left, b.box.left), std::min(dirty.top, b.box.top),
                           std::max(dirty.right, b.box.right), std::max(dirty.bottom, b.box.bottom)}
                    : b.box;
        any = true;
    }
    // The painter has to let go of the image before the widget may read it.
    painter.end();
    if (any) Ui_FlushBacking(hwnd, dirty);
}

bool Ui_SaveWindowPicture(HWND hwnd, const std::string& path) {
    const QImage picture = pictureOf(hwnd);
    return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
}

// Takes logical coordinates and scales them: at a ratio of 1.5, x = 3 reads device column 4. The
// result is 0xRRGGBB, with red on top unlike a COLORREF, or -1 outside the picture.
long Ui_WindowPixel(HWND hwnd, int x, int y) {
    const QImage picture = pictureOf(hwnd);
    if (picture.isNull() || x < 0 || y < 0) return -1;
    const qreal ratio = picture.devicePixelRatio();
    const QPoint p(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    if (!picture.rect().contains(p)) return -1;
    return static_cast<long>(picture.pixel(p) & 0xFFFFFF);
}

// Row by row from one grab, so all values show the same moment. Points outside give -1 and keep
// their slot: (x, y) is at (y - top) * width + (x - left).
std::vector<long> Ui_WindowPixels(HWND hwnd, const RECT& area) {
    const QImage picture = pictureOf(hwnd);
    const qreal ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    std::vector<long> out;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const QPoint p(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
            out.push_back(!picture.isNull() && picture.rect().contains(p)
                              ? static_cast<long>(picture.pixel(p) & 0xFFFFFF)
                              : -1);
        }
    return out;
}
