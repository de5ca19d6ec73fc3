#include "platform/ui/host_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>

#include "platform/ui/key_grab.h"
#include "platform/ui/key_translate.h"
#include "platform/ui/keys.h"
#include "platform/ui/text_drop.h"
#include "platform/ui/ui_internal.h"

namespace {

constexpr LPARAM kHitClient = 1;

WPARAM mouseState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

// A key released while another window had the keyboard (a dialog that a
// key opened) never reaches our queue: a window that becomes active takes
// the modifiers the system reports as up as released.
void releaseModifiersNowUp(UiState& ui) {
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    const std::pair<unsigned, Qt::KeyboardModifier> modifiers[] = {
        {VK_SHIFT, Qt::ShiftModifier},
        {VK_CONTROL, Qt::ControlModifier},
        {VK_MENU, Qt::AltModifier}};
    for (const auto& [vk, modifier] : modifiers)
        if (!(held & modifier)) ui.keyState[vk] &= static_cast<unsigned char>(~0x80);
}

// A modifier released while an open menu had the keyboard (its grab took
// the release) would stay down for the program, making the next letter an
// Alt+letter: a key that reports the modifier up ends it. Only when no key
// message of that modifier waits in the queue, since the state follows the
// messages taken; the modifier's own key reports the state before it.
void releaseModifiersUpIn(Qt::KeyboardModifiers held, UINT keyVk) {
    UiState& ui = Ui_State();
    const std::pair<unsigned, Qt::KeyboardModifier> modifiers[] = {
        {VK_SHIFT, Qt::ShiftModifier},
        {VK_CONTROL, Qt::ControlModifier},
        {VK_MENU, Qt::AltModifier}};
    for (const auto& [vk, modifier] : modifiers) {
        if ((held & modifier) || vk == keyVk || !(ui.keyState[vk] & 0x80)) continue;
        const unsigned key = vk;  // older clang cannot capture a structured binding
        const bool waiting = std::any_of(ui.queue.begin(), ui.queue.end(), [key](const MSG& m) {
            return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && m.wParam == key;
        });
        if (!waiting) ui.keyState[vk] &= static_cast<unsigned char>(~0x80);
    }
}

LPARAM packPoint(QPoint p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(p.x())),
                      static_cast<WORD>(static_cast<std::int16_t>(p.y())));
}

// Key input goes to the focus window when it lies in the same top-level
// window as the widget Qt chose, else to that widget's window.
HWND keyTarget(HWND widgetWindow) {
    UiState& ui = Ui_State();
    if (HWND grab = Ui_KeyGrab()) return grab;
    if (Ui_FindAlive(ui.focus) && Ui_TopLevelOf(ui.focus) == Ui_TopLevelOf(widgetWindow))
        return ui.focus;
    return widgetWindow;
}

void noteAsyncKey(UINT vk, bool down) {
    auto& state = Ui_State().asyncKeyState;
    if (vk >= state.size()) return;
    if (down)
        state[vk] |= 0x80;
    else
        state[vk] &= static_cast<unsigned char>(~0x80);
}

// The program's own cursors (numbers below the system's) that a Qt shape
// shows as they are meant; the others are drawn below.
int programCursorShape(int cursor) {
    switch (cursor) {
        case 104:  // a vertical cell border: resize left and right
            return Qt::SplitHCursor;
        case 105:  // a horizontal cell border
            return Qt::SplitVCursor;
        case 108:  // resize handles
        case 110:
            return Qt::SizeFDiagCursor;
        case 109:
        case 111:
            return Qt::SizeBDiagCursor;
        case 112:
            return Qt::SizeHorCursor;
        case 113:  // drawing tools
        case 119:
        case 120:
        case 121:
        case 124:
        case 125:
        case 126:
        case 127:
        case 128:
            return Qt::CrossCursor;
        case 114:  // a drop that moves
            return Qt::DragMoveCursor;
        case 115:  // no drop here
        case 123:  // a protected cell
            return Qt::ForbiddenCursor;
        case 116:  // a drop that copies
            return Qt::DragCopyCursor;
        case 117:  // a hyperlink
            return Qt::PointingHandCursor;
        case 118:  // move an object
        case 133:  // a selected box
        case 134:  // auto-scroll, both ways
            return Qt::SizeAllCursor;
        case 122:  // the selection tool
        case 129:  // the slide show, the pointer shown
            return Qt::ArrowCursor;
        case 135:  // auto-scroll, one way
        case 139:
        case 143:
            return Qt::SizeHorCursor;
        case 136:
        case 137:
        case 141:
            return Qt::SizeVerCursor;
        case 138:
        case 142:
            return Qt::SizeBDiagCursor;
        case 140:
        case 144:
            return Qt::SizeFDiagCursor;
        default:
            return -1;
    }
}

int cursorShapeOf(int cursor) {
    switch (cursor) {
        case IDC_IBEAM:
            return Qt::IBeamCursor;
        case IDC_WAIT:
            return Qt::WaitCursor;
        case IDC_CROSS:
            return Qt::CrossCursor;
        case IDC_SIZEALL:
            return Qt::SizeAllCursor;
        case IDC_SIZENWSE:
            return Qt::SizeFDiagCursor;
        case IDC_SIZENESW:
            return Qt::SizeBDiagCursor;
        case IDC_SIZEWE:
            return Qt::SizeHorCursor;
        case IDC_SIZENS:
            return Qt::SizeVerCursor;
        case IDC_NO:
            return Qt::ForbiddenCursor;
        case IDC_HAND:
            return Qt::PointingHandCursor;
        default: {
            const int shape = programCursorShape(cursor);
            return shape >= 0 ? shape : Qt::ArrowCursor;
        }
    }
}

// An arrow drawn into a 32-pixel cursor, white with a black outline; the
// hot spot at its tip.
QCursor drawnArrow(const QPolygonF& arrow, QPoint hotSpot) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

// The cursors no Qt shape matches: the selection bar's arrow points up and
// to the right, at the line beside it; the cell selection's points down
// and to the right, into the cell.
bool drawnCursor(int cursor, QCursor* out) {
    if (Ui_FileCursor(cursor, out)) return true;
    if (cursor == 107) {
        *out = drawnArrow(
            QPolygonF({{18, 1}, {18, 17}, {14, 13}, {11, 20}, {8, 19}, {11, 12}, {6, 12}}),
            {18, 1});
        return true;
    }
    if (cursor == 106) {
        *out = drawnArrow(
            QPolygonF({{20, 20}, {4, 20}, {8, 16}, {1, 13}, {2, 10}, {9, 13}, {9, 8}}), {20, 20});
        return true;
    }
    if (cursor == 130 || cursor == 131 || cursor == 132) {
        // The table pen and the slide show's pen: a pencil leaning to the
        // right, its point at the bottom left; the eraser: a block, its
        // lower corner where it rubs.
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.2));
        if (cursor != 132) {
            p.setBrush(QColor(255, 220, 90));
            p.drawPolygon(QPolygonF({{6, 20}, {18, 8}, {23, 13}, {11, 25}}));
            p.setBrush(QColor(240, 200, 160));
            p.drawPolygon(QPolygonF({{6, 20}, {11, 25}, {2, 29}}));
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygonF({{2, 29}, {3.5, 26}, {5, 27.5}}));
            *out = QCursor(pixmap, 2, 29);
        } else {
            p.setBrush(QColor(245, 245, 245));
            p.drawPolygon(QPolygonF({{3, 22}, {15, 10}, {24, 19}, {12, 31}}));
            p.setBrush(QColor(230, 110, 120));
            p.drawPolygon(QPolygonF({{15, 10}, {20, 5}, {29, 14}, {24, 19}}));
            *out = QCursor(pixmap, 7, 27);
        }
        return true;
    }
    return false;
}

}  // namespace

void Ui_ApplyCursor(HostWidget* widget, int cursor) {
    QCursor drawn;
    if (drawnCursor(cursor, &drawn)) {
        widget->setCursor(drawn);
        return;
    }
    widget->setCursor(QCursor(static_cast<Qt::CursorShape>(cursorShapeOf(cursor))));
}

HostWidget::HostWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_KeyCompression, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void HostWidget::setImageShown(bool on) {
    imageShown_ = on;
    setAttribute(Qt::WA_OpaquePaintEvent, on);
    update();
}

bool HostWidget::event(QEvent* event) {
    // Keys typed in a window of ours are the program's: Qt's shortcuts (the
    // access keys of a menu bar) never take them first. Native content
    // (the layer's own boxes) keeps Qt's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && !nativeContent_ &&
        QApplication::focusWidget() == this) {
        event->accept();
        return true;
    }
    // Tab and Shift+Tab are keys like any other: Qt would move its own focus.
    if (event->type() == QEvent::KeyPress && !nativeContent_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

bool HostWidget::focusNextPrevChild(bool next) {
    return nativeContent_ && QWidget::focusNextPrevChild(next);
}

void HostWidget::paintEvent(QPaintEvent* event) {
    UiWindow* w = Ui_Find(hwnd_);
    if (!w || !Ui_HasBacking(*w) || !imageShown_) return;
    QPainter painter(this);
    UiWakeCounts& counts = Ui_State().wakeCounts;
    ++counts.paints;
    // Nothing has drawn into a window that has no image yet: it shows its
    // background, without an image made for it.
    if (w->image.isNull()) {
        for (const QRect& r : event->region()) {
            painter.fillRect(r, Ui_BackingFill(*w));
            counts.paintedPixels += static_cast<std::uint64_t>(r.width()) * r.height();
        }
        return;
    }
    Ui_SyncBacking(*w);
    const qreal ratio = w->image.devicePixelRatio();
    for (const QRect& r : event->region()) {
        const QRectF source(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
        painter.drawImage(QRectF(r), w->image, source);
        counts.paintedPixels += static_cast<std::uint64_t>(r.width()) * r.height();
    }
}

void HostWidget::resizeEvent(QResizeEvent*) {
    UiWindow* w = Ui_FindAlive(hwnd_);
    if (!w) return;
    const QSize old = Ui_HasBacking(*w) ? w->reportedSize : QSize();
    Ui_NoteBackingSize(*w);
    if (isWindow()) Ui_NoteNormalPlace(*w);
    const QSize now = size();
    if (now == w->reportedSize) return;
    w->reportedSize = now;
    const WPARAM kind = isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Ui_QueueInput(hwnd_, WM_SIZE, kind,
                  MAKELPARAM(static_cast<WORD>(now.width()), static_cast<WORD>(now.height())));
    // Newly uncovered parts need painting; the whole window for classes
    // that ask for it.
    const bool all = (w->cls->style & (CS_HREDRAW | CS_VREDRAW)) != 0 || !old.isValid();
    QRegion fresh = all ? QRegion(QRect(QPoint(0, 0), now))
                        : QRegion(QRect(QPoint(0, 0), now)) - QRegion(QRect(QPoint(0, 0), old));
    if (!fresh.isEmpty()) {
        w->update += fresh;
        w->erasePending = true;
    }
}

void HostWidget::moveEvent(QMoveEvent*) {
    UiWindow* w = Ui_FindAlive(hwnd_);
    if (!w) return;
    if (isWindow()) Ui_NoteNormalPlace(*w);
    const QPoint now = isWindow() ? geometry().topLeft() : pos();
    if (now == w->reportedPos) return;
    w->reportedPos = now;
    Ui_QueueInput(hwnd_, WM_MOVE, 0,
                  MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(now.x())),
                             static_cast<WORD>(static_cast<std::int16_t>(now.y()))));
}

void HostWidget::closeEvent(QCloseEvent* event) {
    // The window decides: DefWindowProc destroys it on WM_CLOSE.
    event->ignore();
    if (Ui_FindAlive(hwnd_)) Ui_QueueInput(hwnd_, WM_CLOSE, 0, 0);
}

void HostWidget::changeEvent(QEvent* event) {
    UiWindow* w = Ui_FindAlive(hwnd_);
    if (w && isWindow()) {
        UiState& ui = Ui_State();
        if (event->type() == QEvent::ActivationChange) {
            ++w->activationChanges;
            // A window disabled under a modal dialog or box hands the
            // activation to it, as a click on the window or the window
            // manager's focus change would otherwise leave the keyboard
            // with a window that takes no keys.
            HWND popup = (isActiveWindow() && !w->enabled) ? Ui_EnabledPopupOf(hwnd_) : nullptr;
            if (popup && popup->widget) {
                popup->widget->raise();
                popup->widget->activateWindow();
            } else if (isActiveWindow() && ui.active != hwnd_) {
                releaseModifiersNowUp(ui);
                HWND previous = ui.active;
                ui.active = hwnd_;
                if (Ui_FindAlive(previous))
                    Ui_QueueInput(previous, WM_ACTIVATE, WA_INACTIVE,
                                  reinterpret_cast<LPARAM>(hwnd_));
                Ui_QueueInput(hwnd_, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
            } else if (!isActiveWindow() && ui.active == hwnd_) {
                ui.active = nullptr;
                Ui_QueueInput(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
            }
        } else if (event->type() == QEvent::WindowStateChange) {
            if (isMinimized()) Ui_QueueInput(hwnd_, WM_SIZE, SIZE_MINIMIZED, 0);
            Ui_NoteNormalPlace(*w);
        }
    }
    QWidget::changeEvent(event);
}

void HostWidget::queueKey(QKeyEvent* event, bool release) {
    event->accept();
    if (!Ui_FindAlive(hwnd_)) return;
    QtKeyInput in;
    in.key = event->key();
    in.modifiers = event->modifiers();
    in.nativeScanCode = event->nativeScanCode();
    in.native = Ui_NativeKeysOfPlatform();
    in.text = event->text();
    in.release = release;
    in.autoRepeat = event->isAutoRepeat();
    const KeyTranslation key = Ui_TranslateKey(in);
    if (key.message == 0) return;
    noteAsyncKey(key.virtualKey, !release);
    releaseModifiersUpIn(event->modifiers(), key.virtualKey);
    Ui_QueueInput(keyTarget(hwnd_), key.message, key.virtualKey, key.keyData, key.typed);
}

void HostWidget::keyPressEvent(QKeyEvent* event) {
    queueKey(event, false);
}
void HostWidget::keyReleaseEvent(QKeyEvent* event) {
    queueKey(event, true);
}

namespace {
// The event's point in the target's client area. Qt's own local point and
// the widgets' places are the ones to trust: the native window of a
// frameless pop-up (a picker shown under a button) can keep, in Qt's
// record, the place it had before the window manager mapped it, so mapping
// the global point through that window put every point off by the
// pop-up's place on the screen.
QPoint clientPointOf(const QMouseEvent* event, QWidget* self, QWidget* target) {
    const QPoint local = event->position().toPoint();
    if (target == self) return local;
    QWidget* top = self->window();
    if (target->window() == top) return target->mapFrom(top, self->mapTo(top, local));
    QWidget* targetTop = target->window();
    const QPoint inTargetTop = event->globalPosition().toPoint() - targetTop->geometry().topLeft();
    return target == targetTop ? inTargetTop : target->mapFrom(targetTop, inTargetTop);
}
}  // namespace

void HostWidget::queueMouse(QMouseEvent* event, UINT message) {
    event->accept();
    UiState& ui = Ui_State();
    HWND target = Ui_FindAlive(ui.capture) ? ui.capture : hwnd_;
    UiWindow* t = Ui_FindAlive(target);
    if (!t || !t->widget) return;
    const QPoint global = event->globalPosition().toPoint();
    const QPoint client = clientPointOf(event, this, t->widget);
    const WPARAM state = mouseState(event->buttons(), event->modifiers());
    const LPARAM where = packPoint(client);
    ui.lastMouseWindow = target;
    if (message == WM_MOUSEMOVE && !ui.queue.empty()) {
        MSG& last = ui.queue.back();
        if (last.message == WM_MOUSEMOVE && last.hwnd == target) {
            last.wParam = state;
            last.lParam = where;
            last.time = GetTickCount();
            last.pt = POINT{global.x(), global.y()};
            return;
        }
    }
    if (target != ui.capture)
        Ui_QueueInput(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                      MAKELPARAM(kHitClient, static_cast<WORD>(message)));
    Ui_QueueInput(target, message, state, where);
}

namespace {
UINT buttonMessage(Qt::MouseButton button, UINT left, UINT right, UINT middle) {
    switch (button) {
        case Qt::LeftButton:
            return left;
        case Qt::RightButton:
            return right;
        case Qt::MiddleButton:
            return middle;
        default:
            return 0;
    }
}
}  // namespace

void HostWidget::mousePressEvent(QMouseEvent* event) {
    if (UINT m = buttonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN)) {
        noteAsyncKey(event->button() == Qt::LeftButton    ? 1
                     : event->button() == Qt::RightButton ? 2
                                                          : 4,
                     true);
        queueMouse(event, m);
    }
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (UINT m = buttonMessage(event->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP)) {
        noteAsyncKey(event->button() == Qt::LeftButton    ? 1
                     : event->button() == Qt::RightButton ? 2
                                                          : 4,
                     false);
        queueMouse(event, m);
    }
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    UiWindow* w = Ui_FindAlive(hwnd_);
    const bool dbl = w && (w->cls->style & CS_DBLCLKS) != 0;
    UINT m =
        dbl ? buttonMessage(event->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK)
            : buttonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
    if (m) queueMouse(event, m);
}

void HostWidget::mouseMoveEvent(QMouseEvent* event) {
    queueMouse(event, WM_MOUSEMOVE);
}

void HostWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0 || !Ui_FindAlive(hwnd_)) return;
    const QPoint global = event->globalPosition().toPoint();
    const WPARAM state = mouseState(event->buttons(), event->modifiers());
    Ui_QueueInput(
        keyTarget(hwnd_), WM_MOUSEWHEEL,
        MAKEWPARAM(static_cast<WORD>(state), static_cast<WORD>(static_cast<std::int16_t>(delta))),
        packPoint(global));
}

void HostWidget::inputMethodEvent(QInputMethodEvent* event) {
    UiWindow* w = Ui_FindAlive(hwnd_);
    if (!w || w->ime != ImeInput::System) {
        event->ignore();
        return;
    }
    event->accept();
    UiState& ui = Ui_State();
    ImeComposition comp;
    comp.result = event->commitString().toStdU16String();
    comp.preedit = event->preeditString().toStdU16String();
    comp.cursor = static_cast<int>(comp.preedit.size());
    for (const auto& a : event->attributes())
        if (a.type == QInputMethodEvent::Cursor) comp.cursor = a.start;

    const bool hadComposition = w->imeComposing;
    if (!w->imeComposing && (!comp.preedit.empty() || !comp.result.empty())) {
        w->imeComposing = true;
        Ui_QueueInput(hwnd_, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    LPARAM flags = 0;
    if (!comp.result.empty()) flags |= GCS_RESULTSTR;
    if (!comp.preedit.empty() || hadComposition) flags |= GCS_COMPSTR | GCS_CURSORPOS;
    if (flags != 0) {
        // Compositions nobody dispatched are dropped from the oldest on, so
        // the store stays small.
        constexpr std::size_t kMaxKept = 64;
        while (ui.imeCompositions.size() >= kMaxKept)
            ui.imeCompositions.erase(ui.imeCompositions.begin());
        const WPARAM token = ui.nextImeToken++;
        ui.imeCompositions.emplace(token, std::move(comp));
        Ui_QueueInput(hwnd_, WM_IME_COMPOSITION, token, flags);
    }
    if (w->imeComposing && event->preeditString().isEmpty()) {
        w->imeComposing = false;
        Ui_QueueInput(hwnd_, WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

QVariant HostWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    UiWindow* w = Ui_FindAlive(hwnd_);
    switch (query) {
        case Qt::ImEnabled:
            return w && w->ime == ImeInput::System;
        case Qt::ImCursorRectangle:
            if (w)
                return QRect(w->imeCaret.left, w->imeCaret.top,
                             w->imeCaret.right - w->imeCaret.left,
                             w->imeCaret.bottom - w->imeCaret.top);
            return QRect();
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        default:
            return QWidget::inputMethodQuery(query);
    }
}

namespace {

// A drop in the window's own text format: the drop answers "move".
bool offersOwnText(HWND hwnd, const QMimeData* data) {
    const std::string format = Ui_TextDropFormat(hwnd);
    return !format.empty() && data && data->hasFormat(QString::fromStdString(format));
}

}  // namespace

void HostWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (offersOwnText(hwnd_, event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (!Ui_LocalFilesOf(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void HostWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (offersOwnText(hwnd_, event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (!Ui_LocalFilesOf(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void HostWidget::dropEvent(QDropEvent* event) {
    if (offersOwnText(hwnd_, event->mimeData())) {
        const QByteArray bytes =
            event->mimeData()->data(QString::fromStdString(Ui_TextDropFormat(hwnd_)));
        const QPoint screen = mapToGlobal(event->position().toPoint());
        event->setDropAction(Qt::MoveAction);
        event->accept();
        Ui_DeliverTextDrop(hwnd_, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           POINT{screen.x(), screen.y()});
        return;
    }
    std::vector<std::string> files = Ui_LocalFilesOf(event->mimeData());
    if (files.empty() || !Ui_FindAlive(hwnd_)) return;
    event->acceptProposedAction();
    const QPoint p = event->position().toPoint();
    Ui_QueueDroppedFiles(hwnd_, std::move(files), POINT{p.x(), p.y()});
}
