#include "platform/ui/tests/toolbar_support.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QToolButton>

#include "platform/ui/host_widget.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_internal.h"

namespace {

QToolButton* buttonOf(HWND toolbar, int index) {
    HostWidget* host = Ui_Widget(toolbar);
    if (!host || index < 0) return nullptr;
    Ui_ToolbarMakeFaces(toolbar);
    const auto buttons = host->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    return index < buttons.size() ? buttons[index] : nullptr;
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
    QApplication::sendEvent(button, &rest);
    QToolTip::hideText();
    return button->toolTip().toStdString();
}

bool UiTest_ToolButtonDown(HWND toolbar, int index) {
    QToolButton* button = buttonOf(toolbar, index);
    return button && button->isDown();
}
