// The application's thread, for the session bus's handlers: Qt may call
// them on its D-Bus thread, while the program's receivers and Qt's own
// objects want the application's. Only platform/ includes this header.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/held_work.h"

// True on the application's thread, and before there is an application.
inline bool Bus_IsApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

// Runs work on the application's thread: at once when already there, unless
// the program is only looking whether input waits; then it is queued again
// for the next pump (Qt leaves what is posted during a pass to the next one).
template <typename Work>
void Bus_OnApplicationThread(Work work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || (Bus_IsApplicationThread() && !Platform_IsWorkHeld())) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, [work] { Bus_OnApplicationThread(work); }, Qt::QueuedConnection);
}
