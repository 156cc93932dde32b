// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace camdeck::platform {

QStringList containingFolders(const QStringList& itemPaths) {
    QStringList folders;
    for (const QString& path : itemPaths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

void revealInFileManager(const QStringList& itemPaths, UrlOpener openFolder) {
    if (itemPaths.isEmpty())
        return;
    if (!openFolder)
        openFolder = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    const auto fallback = [itemPaths, openFolder] {
        for (const QString& folder : containingFolders(itemPaths))
            openFolder(QUrl::fromLocalFile(folder));
    };

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        fallback();
        return;
    }
    QStringList uris;
    for (const QString& path : itemPaths)
        uris << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             fallback();
                         w->deleteLater();
                     });
}

} // namespace camdeck::platform
