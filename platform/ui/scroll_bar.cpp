/*
 * Wraps a Qt scroll bar and a Qt tool button as two window classes, each window keeping its state
 * behind a pointer in its own extra bytes. In the scroll bar, Qt signals only queue an action and
 * post a message; the window procedure then takes one action and sends it to the parent. The
 * parent answers through the L20 setters, which store the value in program units and redraw the Qt
 * bar with its signals blocked, so nothing echoes back. The button skips the queue and posts its
 * click straight to the parent.
 */
#include "platform/ui/scroll_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <deque>

#include "platform/ui/host_widget.h"
#include "platform/ui/png_image.h"
#include "platform/ui/ui_internal.h"

namespace {

// Posted to the bar itself by the toolkit's signals: one user action
// waits (wParam the SB_* code).
constexpr UINT kMsgBarAction = WM_USER + 0x3A1;
// The largest range the toolkit's bar is given; beyond it, positions are
// divided by a scale.
constexpr std::int64_t kQtRangeLimit = std::int64_t{1} << 30;

// Places and sizes here are in the program's units; only the Qt bar behind face holds scaled ones.
// L20 calls work without a face: they then just store and answer values.
struct Bar {
    QPointer<QScrollBar> face;
    std::int64_t maximum = 0;
    std::int64_t page = 0;
    std::int64_t position = 0;
    // Program units per Qt unit, never below 1, so dividing by it needs no check.
    std::int64_t scale = 1;
    // The dragged place while the parent is told of it.
    std::int64_t reportedPlace = 0;
    bool reporting = false;
    // A drag move waits in the queue: further moves only update the place.
    bool trackWaiting = false;
    std::int64_t trackPlace = 0;
    std::deque<std::pair<WORD, std::int64_t>> waiting;  // actions and their places
};

// The class name is checked before the cast, because another class may keep something else in its
// extra bytes. After WM_NCDESTROY the slot is zero, so late callers get null.
Bar* barOf(HWND hwnd) {
    char cls[32] = {};
    if (!IsWindow(hwnd) || GetClassName(hwnd, cls, sizeof cls) <= 0 ||
        std::string_view(cls) != kScrollBarClass)
        return nullptr;
    return reinterpret_cast<Bar*>(GetWindowLongPtr(hwnd, 0));
}

// The division drops the remainder: with scale 3, place 10 becomes 3, and fromQt gives back 9.
// Clamping comes before the cast so that the result fits an int.
int toQt(const Bar& bar, std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v / bar.scale, 0, kQtRangeLimit));
}

std::int64_t fromQt(const Bar& bar, int v) {
    return std::int64_t{v} * bar.scale;
}

// Gives the toolkit's bar the values in its own scale, telling no one.
void showValues(Bar& bar) {
    if (!bar.face) return;
    // Without this, setRange and setValue could emit valueChanged, and the program's own change
    // would be queued as a user action.
    const QSignalBlocker quiet(bar.face);
    // Keeps the scaled maximum below the limit: a maximum of 2^30 - 1 gives scale 1, and 2^30
    // gives scale 2.
    bar.scale = bar.maximum / kQtRangeLimit + 1;
    // The last place at which a page still fits: maximum 99 with page 10 gives 90. A page larger
    // than the whole range gives 0, leaving nothing to scroll.
    const std::int64_t last = std::max<std::int64_t>(bar.maximum - bar.page + 1, 0);
    bar.face->setRange(0, toQt(bar, last));
    bar.face->setPageStep(std::max(toQt(bar, bar.page), 1));
    bar.face->setSingleStep(std::max(toQt(bar, bar.page / 10), 1));
    // Setting the value during a drag would pull the thumb from under the mouse. The position
    // stays stored and is shown once the thumb is let go.
    if (!bar.face->isSliderDown()) bar.face->setValue(toQt(bar, bar.position));
}

void queueAction(HWND hwnd, Bar& bar, WORD code, std::int64_t place) {
    if (code == SB_THUMBTRACK) {
        bar.trackPlace = place;
        // Nothing is posted here, which keeps one message for each entry. Moves to 5, 8 and 12
        // before delivery leave one entry, with trackPlace at 12.
        if (bar.trackWaiting) return;
        bar.trackWaiting = true;
    }
    bar.waiting.emplace_back(code, place);
    PostMessage(hwnd, kMsgBarAction, 0, 0);
}

// The wheel turned over the bar scrolls the view as it does over the
// text: the window that types gets it.
class WheelToWindow : public QObject {
  public:
    explicit WheelToWindow(QWidget* host) : QObject(host), host_(host) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !host_) return false;
        QCoreApplication::sendEvent(host_, event);
        // Consuming the event keeps the Qt bar from also scrolling itself.
        return true;
    }

  private:
    QPointer<QWidget> host_;
};

void makeFace(HWND hwnd, Bar& bar, bool vertical) {
    HostWidget* host = Ui_Widget(hwnd);
    if (!host) return;
    host->setImageShown(false);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* face = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, host);
    face->setFocusPolicy(Qt::NoFocus);
    // The thumb follows the mouse, but the value only changes when the
    // program sets it.
    face->setTracking(false);
    face->installEventFilter(new WheelToWindow(host));
    layout->addWidget(face);
    bar.face = face;
    // Only queued messages leave these handlers: no window procedure runs
    // from the toolkit's frames.
    QObject::connect(face, &QScrollBar::actionTriggered, face, [hwnd, face](int action) {
        // The handler holds the window handle and looks the state up each time, since the Bar is
        // deleted with its window.
        Bar* b = barOf(hwnd);
        if (!b) return;
        // Serves as the mark for "nothing to report"; it is never queued.
        WORD code = SB_ENDSCROLL;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = SB_BOTTOM;
                break;
            default:
                break;  // the end of a drag: its release reports it
        }
        // The toolkit does not move the thumb itself: the program does.
        // A thumb let go stands where the program last put the bar, which
        // it may have moved while the thumb was held.
        {
            // Qt emits actionTriggered after moving the slider position but before the value takes
            // it over. Putting the slider position back makes that later step change nothing, so
            // an arrow click is not reported a second time through valueChanged.
            const QSignalBlocker quiet(face);
            face->setValue(toQt(*b, b->position));
            face->setSliderPosition(face->value());
        }
        if (code != SB_ENDSCROLL) queueAction(hwnd, *b, code, b->position);
    });
    QObject::connect(face, &QScrollBar::sliderMoved, face, [hwnd](int place) {
        if (Bar* b = barOf(hwnd)) queueAction(hwnd, *b, SB_THUMBTRACK, fromQt(*b, place));
    });
    QObject::connect(face, &QScrollBar::sliderReleased, face, [hwnd, face] {
        // The slider position must be read now: Qt triggers the drag's closing action after this
        // signal, and the handler above then puts the thumb back.
        if (Bar* b = barOf(hwnd))
            queueAction(hwnd, *b, SB_THUMBPOSITION, fromQt(*b, face->sliderPosition()));
    });
    // The toolkit's own "scroll here" sets the value directly: a thumb
    // placed there and let go.
    QObject::connect(face, &QScrollBar::valueChanged, face, [hwnd](int value) {
        Bar* b = barOf(hwnd);
        if (!b) return;
        queueAction(hwnd, *b, SB_THUMBTRACK, fromQt(*b, value));
        queueAction(hwnd, *b, SB_THUMBPOSITION, fromQt(*b, value));
    });
}

// Tells the parent of the oldest waiting action.
void report(HWND hwnd, Bar& bar) {
    if (bar.waiting.empty()) return;
    auto [code, place] = bar.waiting.front();
    // Removed before the parent is told, because its answer may run code that queues or reports
    // further actions.
    bar.waiting.pop_front();
    if (code == SB_THUMBTRACK) {
        // The entry's own place dates from the first waiting move; the newest one is reported
        // instead. Clearing the flag lets the next move queue a new entry.
        place = bar.trackPlace;
        bar.trackWaiting = false;
    }
    const UINT message = (GetWindowLong(hwnd, GWL_STYLE) & kScrollBarVertical) ? WM_VSCROLL
                                                                                : WM_HSCROLL;
    bar.reportedPlace = place;
    // Only thumb codes carry a place the parent has to read. For arrows and pages L20_GetScrollPos
    // goes on answering the stored position, from which the program works out the new one.
    bar.reporting = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    SendMessage(GetParent(hwnd), message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(hwnd));
    // The parent may have destroyed the bar while answering, so the state is looked up again
    // instead of using the reference.
    if (Bar* still = barOf(hwnd)) still->reporting = false;
}

LRESULT barProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            auto* bar = new Bar;
            // Stored before the face is made, because the signal handlers find the Bar through
            // this slot.
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(bar));
            makeFace(hwnd, *bar, (GetWindowLong(hwnd, GWL_STYLE) & kScrollBarVertical) != 0);
            showValues(*bar);
            return 0;
        }
        case WM_NCDESTROY:
            delete reinterpret_cast<Bar*>(GetWindowLongPtr(hwnd, 0));
            // Zeroed so that barOf answers null instead of the deleted Bar.
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        case kMsgBarAction:
            if (Bar* bar = barOf(hwnd)) report(hwnd, *bar);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// ---- Page buttons -------------------------------------------------------------------------

struct MarkButton {
    QPointer<QToolButton> face;
    // Message posted on a click; 0 means that clicks are not reported.
    UINT notify = 0;
};

MarkButton* buttonOf(HWND hwnd) {
    char cls[32] = {};
    if (!IsWindow(hwnd) || GetClassName(hwnd, cls, sizeof cls) <= 0 ||
        std::string_view(cls) != kMarkButtonClass)
        return nullptr;
    return reinterpret_cast<MarkButton*>(GetWindowLongPtr(hwnd, 0));
}

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            auto* button = new MarkButton;
            // Stored before the host check, so that WM_NCDESTROY frees it even when no face was
            // made.
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(button));
            HostWidget* host = Ui_Widget(hwnd);
            if (!host) return 0;
            host->setImageShown(false);
            auto* layout = new QHBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
            button->face = new QToolButton(host);
            button->face->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(button->face);
            QObject::connect(button->face.data(), &QToolButton::clicked, button->face.data(),
                             [hwnd] {
                                 MarkButton* b = buttonOf(hwnd);
                                 // Posted, not sent, so the parent's procedure does not run inside
                                 // Qt's click handling. A button with id 12 arrives with lParam
                                 // 0x000C0000.
                                 if (b && b->notify)
                                     PostMessage(GetParent(hwnd), b->notify, 1,
                                                 MAKELPARAM(0, static_cast<WORD>(
                                                                   GetDlgCtrlID(hwnd))));
                             });
            return 0;
        }
        case WM_NCDESTROY:
            delete reinterpret_cast<MarkButton*>(GetWindowLongPtr(hwnd, 0));
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

bool Ui_RegisterScrollClasses() {
    // The extra bytes hold one pointer, the state both procedures keep at offset 0.
    Ui_RegisterBuiltinClass(kScrollBarClass, barProc, sizeof(void*));
    Ui_RegisterBuiltinClass(kMarkButtonClass, buttonProc, sizeof(void*));
    WNDCLASS wc;
    // Success is judged by looking both classes up afterwards.
    return GetClassInfo(nullptr, kScrollBarClass, &wc) &&
           GetClassInfo(nullptr, kMarkButtonClass, &wc);
}

int L20_SetScrollRange(HWND hwnd, int, std::int64_t minimum, std::int64_t maximum, BOOL) {
    Bar* bar = barOf(hwnd);
    if (!bar) return 0;
    // A negative minimum widens the range and a positive one is ignored: -5 to 10 stores 15, while
    // 5 to 10 stores 10.
    bar->maximum = std::max<std::int64_t>(maximum - std::min<std::int64_t>(minimum, 0), 0);
    showValues(*bar);
    return 1;
}

int L20_SetScrollPage(HWND hwnd, int, std::int64_t page, BOOL) {
    Bar* bar = barOf(hwnd);
    if (!bar) return 0;
    bar->page = std::max<std::int64_t>(page, 0);
    showValues(*bar);
    return 1;
}

std::int64_t L20_SetScrollPos(HWND hwnd, int, std::int64_t position, BOOL) {
    Bar* bar = barOf(hwnd);
    if (!bar) return 0;
    const std::int64_t old = bar->position;
    // Only negative positions are corrected. With the last place at 90, a position of 500 shows
    // the thumb at 90 but is still answered as 500.
    bar->position = std::max<std::int64_t>(position, 0);
    showValues(*bar);
    return old;
}

std::int64_t L20_GetScrollPos(HWND hwnd, int) {
    Bar* bar = barOf(hwnd);
    if (!bar) return 0;
    // Comes before the live thumb, which may have moved on since: the parent must read the place
    // that belongs to the message it is handling.
    if (bar->reporting) return bar->reportedPlace;
    if (bar->face && bar->face->isSliderDown()) return fromQt(*bar, bar->face->sliderPosition());
    return bar->position;
}

std::int64_t L20_GetScrollMax(HWND hwnd, int) {
    Bar* bar = barOf(hwnd);
    return bar ? bar->maximum : 0;
}

std::int64_t L20_GetScrollPage(HWND hwnd, int) {
    Bar* bar = barOf(hwnd);
    return bar ? bar->page : 0;
}

bool Ui_ScrollBarDragging(HWND hwnd) {
    Bar* bar = barOf(hwnd);
    return bar && bar->face && bar->face->isSliderDown();
}

void Ui_MarkButtonSetImage(HWND hwnd, std::span<const std::byte> png) {
    MarkButton* button = buttonOf(hwnd);
    if (!button || !button->face) return;
    QImage image;
    // Bytes that do not decode leave the earlier picture in place.
    if (!Ui_DecodePng(png, &image)) return;
    const QPixmap picture = QPixmap::fromImage(image);
    button->face->setIcon(QIcon(picture));
    button->face->setIconSize(picture.size());
}

void Ui_MarkButtonSetNotify(HWND hwnd, UINT notifyMessage) {
    if (MarkButton* button = buttonOf(hwnd)) button->notify = notifyMessage;
}
