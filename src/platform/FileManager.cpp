// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace camdeck::platform {

// Shows items in the desktop's file manager, with a fallback chain that runs through callbacks.
// The request goes out over D-Bus; if the bus is absent or the call fails, the desktop's folder
// opener is looked up, and then either each containing folder is opened or the caller is told that
// nothing can show them. The outside steps of the fallback come from RevealOptions, with defaults
// filled in first.
QStringList containingFolders(const QStringList& itemPaths) {
    QStringList folders;
    for (const QString& path : itemPaths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

bool isFileManagerOpener(const QString& desktopId) {
    const QString id = desktopId.trimmed();
    return !id.isEmpty() && id != QLatin1StringView(camdeckDesktopId);
}

void queryDesktopFolderOpener(std::function<void(const QString& desktopId)> answer) {
    auto* process = new QProcess;
    // The process is the context object of both connections and deletes itself later, since it
    // must not be destroyed while its own signal is being handled.
    QObject::connect(process, &QProcess::finished, process, [process, answer](int exitCode) {
        // A failed query gives an empty id, which isFileManagerOpener treats as no opener.
        const QString id =
            exitCode == 0 ? QString::fromUtf8(process->readAllStandardOutput()).trimmed() : QString();
        process->deleteLater();
        answer(id);
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answer](QProcess::ProcessError error) {
                         // Only a failed start is answered here, because finished is not emitted
                         // then. Answering other errors too could call `answer` twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         answer(QString());
                     });
    process->start(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
}

void revealInFileManager(const QStringList& itemPaths, RevealOptions options) {
    if (itemPaths.isEmpty())
        return;
    if (!options.openFolder)
        options.openFolder = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!options.noFileManager)
        options.noFileManager = [] {};
    if (!options.folderOpener)
        options.folderOpener = queryDesktopFolderOpener;
    // Captures copies, as it may run after this function has returned. The defaults above must be
    // set before this copy is made, or it would call empty functions.
    const auto fallback = [itemPaths, options] {
        options.folderOpener([itemPaths, options](const QString& desktopId) {
            if (!isFileManagerOpener(desktopId)) {
                options.noFileManager();
                return;
            }
            for (const QString& folder : containingFolders(itemPaths))
                options.openFolder(QUrl::fromLocalFile(folder));
        });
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
    // ShowItems takes the URIs and a startup id; the id is left empty.
    call << uris << QString();
    // Without a reply in 5000 ms the call ends as an error, which starts the fallback.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             fallback();
                         w->deleteLater();
                     });
}

} // namespace camdeck::platform
