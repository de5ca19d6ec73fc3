/*
 * Reaches the Qt buttons and combos behind a toolbar's window handle, so that callers can click,
 * read and measure them without Qt types. Buttons are picked by their order among the bar's direct
 * children, combos by command id, and both are looked up afresh on each call. When the face is
 * missing, the answer is false, 0, an empty string or an empty rectangle. The pointer helpers take
 * screen points instead and act on whichever widget lies there.
 */
#include "platform/ui/tests/toolbar_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "platform/ui/host_widget.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_internal.h"

namespace {

QToolButton* buttonOf(HWND toolbar, int index) {
    HostWidget* host = Ui_Widget(toolbar);
    if (!host || index < 0) return nullptr;
    // A bar may not have made its faces yet, so they are made before the search. The index counts
    // QToolButton children only: a combo at the front of the bar takes no number here.
    Ui_ToolbarMakeFaces(toolbar);
    const auto buttons = host->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    return index < buttons.size() ? buttons[index] : nullptr;
}

QComboBox* comboOf(HWND toolbar, int id) {
    // The cast gives null both for an unknown id and for a face that is not a combo.
    return qobject_cast<QComboBox*>(Ui_ToolbarFace(toolbar, id));
}

}  // namespace

bool UiTest_ClickToolButton(HWND toolbar, int index) {
    QToolButton* button = buttonOf(toolbar, index);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

std::string UiTest_ToolButtonFace(HWND toolbar, int index) {
    QToolButton* button = buttonOf(toolbar, index);
    return button ? button->text().toStdString() : std::string();
}

std::string UiTest_ToolButtonTip(HWND toolbar, int index) {
    QToolButton* button = buttonOf(toolbar, index);
    if (!button) return {};
    // The tip as it shows: the pointer rests on the button.
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    // The event goes through the button's tooltip handling first, so a text supplied on demand is
    // in place when toolTip() is read below. The tip window itself is then hidden, so it does not
    // stay over later tests.
    QApplication::sendEvent(button, &rest);
    QToolTip::hideText();
    return button->toolTip().toStdString();
}

bool UiTest_ToolButtonDown(HWND toolbar, int index) {
    QToolButton* button = buttonOf(toolbar, index);
    return button && button->isDown();
}

bool UiTest_ComboListShown(HWND toolbar, int id) {
    QComboBox* box = comboOf(toolbar, id);
    return box && box->view()->isVisible();
}

int UiTest_ComboListWidth(HWND toolbar, int id) {
    QComboBox* box = comboOf(toolbar, id);
    // The view sits inside a pop-up window of its own; that window's width includes the frame
    // around the list.
    return box && box->view()->isVisible() ? box->view()->window()->width() : 0;
}

int UiTest_ComboWidestItem(HWND toolbar, int id) {
    QComboBox* box = comboOf(toolbar, id);
    if (!box) return 0;
    const QFontMetrics metrics(box->view()->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    return widest;
}

bool UiTest_ComboHasKeyboard(HWND toolbar, int id) {
    QComboBox* box = comboOf(toolbar, id);
    QWidget* focus = QApplication::focusWidget();
    // lineEdit() is null for a combo that is not editable. Since focus is already known to be
    // non-null, that null cannot match.
    return box && focus && (focus == box || focus == static_cast<QWidget*>(box->lineEdit()));
}

RECT UiTest_ComboRect(HWND toolbar, int id) {
    QComboBox* box = comboOf(toolbar, id);
    if (!box) return RECT{};
    const QPoint at = box->mapToGlobal(QPoint(0, 0));
    // Right and bottom lie one past the last pixel, as RECT has them.
    return RECT{at.x(), at.y(), at.x() + box->width(), at.y() + box->height()};
}

bool UiTest_MovePointer(POINT screen) {
    const QPoint at(screen.x, screen.y);
    QCursor::setPos(at);
    QWidget* under = QApplication::widgetAt(at);
    if (!under) return false;
    // QTest takes the point in the widget's own coordinates, hence the mapping back from the
    // screen.
    QTest::mouseMove(under, under->mapFromGlobal(at));
    return true;
}

bool UiTest_ShowsCursorAt(POINT screen, int cursorId) {
    const QWidget* under = QApplication::widgetAt(QPoint(screen.x, screen.y));
    if (!under) return false;
    // An id without a case below, IDC_ARROW among them, is compared with the arrow.
    Qt::CursorShape want = Qt::ArrowCursor;
    switch (cursorId) {
        case IDC_SIZEWE:
            want = Qt::SizeHorCursor;
            break;
        case IDC_SIZENS:
            want = Qt::SizeVerCursor;
            break;
        case IDC_SIZENWSE:
            want = Qt::SizeFDiagCursor;
            break;
        default:
            break;
    }
    // A widget with no cursor of its own answers its parent's, so an inherited shape counts too.
    return under->cursor().shape() == want;
}
