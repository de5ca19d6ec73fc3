/*
 * Plays the system input method for a test: builds one Qt event from the preedit, cursor and
 * commit text and delivers it to the window's widget before returning.
 */
#include "platform/ui/tests/input_method_events.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QList>
#include <QWidget>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

void UiTest_SendInputMethodEvent(HWND hwnd, const std::u16string& preedit, int cursor,
                                 const std::u16string& commit) {
    // A dead handle, or a window without a widget, gets no event and no error.
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !w->widget) return;
    // The length of 1 makes the cursor visible; Qt hides a cursor of length 0.
    const QList<QInputMethodEvent::Attribute> attributes = {
        {QInputMethodEvent::Cursor, cursor, 1, QVariant()}};
    QInputMethodEvent event(QString::fromStdU16String(preedit), attributes);
    event.setCommitString(QString::fromStdU16String(commit));
    QCoreApplication::sendEvent(w->widget, &event);
}
