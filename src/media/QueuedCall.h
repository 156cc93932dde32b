// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work handed from one thread to another's event loop: `task` runs later on the thread of `receiver`,
// as with QMetaObject::invokeMethod(receiver, task, Qt::QueuedConnection), and not at all when the
// receiver is gone first.
//
// The hand-over goes through a lock of our own as well as through Qt's event queue. Qt's queue is
// locked inside Qt, which ThreadSanitizer does not see (Qt is not built with it); our lock it sees, so
// everything the caller wrote before the call is known to happen before the task runs, and before the
// task is destroyed. The lock is held only while the call is queued and for a moment before the task
// runs.

#include <functional>

class QObject;

namespace camdeck::media {

void postQueued(QObject* receiver, std::function<void()> task);

} // namespace camdeck::media
