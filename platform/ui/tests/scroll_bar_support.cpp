/*
 * Finds the QScrollBar behind a window handle and plays mouse and wheel events on it, aimed at
 * rectangles computed by the widget's own style. The face is looked up anew on each call, so no Qt
 * pointer outlives a call. Events go straight to the widget and are handled before the helper
 * returns. A drag leaves the left button held and keeps its last point in a file-wide variable,
 * which the release reads, so a release belongs after a drag on the same bar.
 */
#include "platform/ui/tests/scroll_bar_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cmath>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

QScrollBar* faceOf(HWND bar) {
    HostWidget* host = Ui_Widget(bar);
    return host ? host->findChild<QScrollBar*>() : nullptr;
}

// Copies the bar's state into a style option by hand, since QScrollBar's own initStyleOption is
// protected. The rectangle returned is in the face's coordinates.
QRect partRect(QScrollBar* face, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(face);
    option.subControls = QStyle::SC_All;
    option.orientation = face->orientation();
    option.minimum = face->minimum();
    option.maximum = face->maximum();
    // The style places the thumb by sliderPosition, which can differ from value while the thumb is
    // held.
    option.sliderPosition = face->sliderPosition();
    option.sliderValue = face->value();
    option.singleStep = face->singleStep();
    option.pageStep = face->pageStep();
    option.upsideDown = face->invertedAppearance();
    if (face->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return face->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, face);
}

QStyle::SubControl subControl(UiScrollPart part) {
    switch (part) {
        case UiScrollPart::LineUp:
            return QStyle::SC_ScrollBarSubLine;
        case UiScrollPart::LineDown:
            return QStyle::SC_ScrollBarAddLine;
        case UiScrollPart::PageUp:
            return QStyle::SC_ScrollBarSubPage;
        case UiScrollPart::PageDown:
            return QStyle::SC_ScrollBarAddPage;
        case UiScrollPart::Thumb:
            return QStyle::SC_ScrollBarSlider;
    }
    return QStyle::SC_ScrollBarSlider;
}

void send(QScrollBar* face, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // Qt gives a move no button of its own; what is down travels in `held`. A release names the
    // left button but no longer holds it.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(face->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(face, &event);
}

QPoint g_grabbedAt;

}  // namespace

RECT UiTest_ScrollBarPart(HWND bar, UiScrollPart part) {
    QScrollBar* face = faceOf(bar);
    if (!face) return RECT{};
    const QRect r = partRect(face, subControl(part)).translated(face->pos());
    // QRect's right and bottom are the last pixel inside, RECT's lie one past it: left 0 and width
    // 16 give right() 15 and a RECT right of 16. A null QRect (right -1) becomes all zeros.
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

bool UiTest_ClickScrollBar(HWND bar, UiScrollPart part) {
    QScrollBar* face = faceOf(bar);
    if (!face) return false;
    const QRect r = partRect(face, subControl(part));
    if (r.isEmpty()) return false;
    send(face, QEvent::MouseButtonPress, r.center(), Qt::LeftButton);
    send(face, QEvent::MouseButtonRelease, r.center(), Qt::NoButton);
    return true;
}

bool UiTest_DragThumb(HWND bar, double fraction, int steps) {
    QScrollBar* face = faceOf(bar);
    if (!face || steps < 1) return false;
    const QRect thumb = partRect(face, QStyle::SC_ScrollBarSlider);
    const QRect groove = partRect(face, QStyle::SC_ScrollBarGroove);
    if (thumb.isEmpty()) return false;
    const bool vertical = face->orientation() == Qt::Vertical;
    const QPoint start = thumb.center();
    const int room = vertical ? groove.height() - thumb.height() : groove.width() - thumb.width();
    const int offset = vertical ? thumb.top() - groove.top() : thumb.left() - groove.left();
    // The pointer travels the wanted place less the thumb's present one. With a groove of 268, a
    // thumb of 28 and an offset of 60, room is 240 and fraction 0.5 gives 120 - 60 = 60.
    const int target = static_cast<int>(std::lround(fraction * room)) - offset;
    send(face, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on target: 60 in 4 steps
        // gives 15, 30, 45, 60.
        const int d = target * i / steps;
        g_grabbedAt = vertical ? start + QPoint(0, d) : start + QPoint(d, 0);
        send(face, QEvent::MouseMove, g_grabbedAt, Qt::LeftButton);
    }
    return true;
}

bool UiTest_ReleaseThumb(HWND bar) {
    QScrollBar* face = faceOf(bar);
    // Without a thumb held there is nothing to release, and g_grabbedAt may be left from an
    // earlier drag.
    if (!face || !face->isSliderDown()) return false;
    send(face, QEvent::MouseButtonRelease, g_grabbedAt, Qt::NoButton);
    return true;
}

bool UiTest_WheelOverScrollBar(HWND bar, int notches) {
    QScrollBar* face = faceOf(bar);
    if (!face) return false;
    const QPoint at = face->rect().center();
    // One notch is 120 units of angle delta, so -1 gives -120.
    QWheelEvent event(QPointF(at), QPointF(face->mapToGlobal(at)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(face, &event);
    return true;
}
