#include "transcoding/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace camdeck {

void postToMainThread(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void runOnMainThreadAndWait(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::BlockingQueuedConnection);
}

} // namespace camdeck
