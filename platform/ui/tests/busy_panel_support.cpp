/*
 * Lets tests press and read the busy panel's button by finding the Qt push button inside the
 * panel's host widget.
 */
#include "platform/ui/tests/busy_panel_support.h"

#include <QPushButton>
#include <QTest>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

QPushButton* buttonOf(HWND panel) {
    HostWidget* host = Ui_Widget(panel);
    // Null without a host or button; callers turn that into false or empty text.
    return host ? host->findChild<QPushButton*>() : nullptr;
}

}  // namespace

bool UiTest_ClickBusyCancel(HWND panel) {
    QPushButton* button = buttonOf(panel);
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

std::string UiTest_BusyCancelText(HWND panel) {
    QPushButton* button = buttonOf(panel);
    return button ? button->text().toStdString() : std::string();
}
