// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/MainThread.h"

#include "media/QueuedCall.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace camdeck {

void postToMainThread(std::function<void()> task) {
    media::postQueued(QCoreApplication::instance(), std::move(task));
}

void runOnMainThreadAndWait(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so the task runs in place.
    if (QThread::currentThread() == app->thread()) {
        task();
        return;
    }
    // The caller must hold no lock the main thread needs, or neither continues.
    QMetaObject::invokeMethod(app, std::move(task), Qt::BlockingQueuedConnection);
}

} // namespace camdeck
