// The application's thread, for the session bus's handlers: Qt may call
// them on its D-Bus thread, while the program's receivers and Qt's own
// objects want the application's. Only platform/ includes this header.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

// True on the application's thread, and before there is an application.
inline bool Bus_IsApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

// Runs work on the application's thread: at once when already there.
template <typename Work>
void Bus_OnApplicationThread(Work work) {
    if (Bus_IsApplicationThread())
        work();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::QueuedConnection);
}
