// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/EmptyFolderReason.h"

#include "library/DirectoryListing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <optional>

namespace camdeck {

namespace {

// The system's words for why a folder cannot be opened ("Permission denied"), or none.
std::optional<QString> openFailure(const QString& path) {
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (dir) {
        ::closedir(dir);
        return std::nullopt;
    }
    // errno has to be read before another call replaces the reason opendir left.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString quotedName(const QString& path) {
    // cleanPath drops a trailing slash, which would leave the file name empty: "/media/TeslaCam/"
    // gives "TeslaCam". For "/" the name is still empty, so the path itself is quoted.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return QStringLiteral("“%1”").arg(name.isEmpty() ? QDir::cleanPath(path) : name);
}

} // namespace

// The first cause that applies is returned, so the order of the checks matters. The last answer is
// given without looking for clips, so call this only for a folder already known to give no videos.
EmptyFolderReason emptyFolderReason(const QString& folder) {
    const QString unreadable =
        QCoreApplication::translate("EmptyFolderReason", "This folder could not be read");
    // Both values go in through one arg call, so a folder name containing "%2" is not taken for a
    // placeholder.
    if (const auto failure = openFailure(folder))
        return {unreadable, QCoreApplication::translate("EmptyFolderReason", "%1 could not be read: %2.")
                                .arg(quotedName(folder), *failure)};

    // The folder can still fail here after opening above, and then the message carries no system
    // reason.
    auto listing = DirectoryListing::open(folder);
    auto entries = listing ? listing->readEntries() : std::nullopt;
    if (!entries)
        return {unreadable, QCoreApplication::translate("EmptyFolderReason", "%1 could not be read.")
                                .arg(quotedName(folder))};
    // Hidden entries and links are not in the list, so a folder holding only those is called empty
    // too.
    if (entries->empty())
        return {QCoreApplication::translate("EmptyFolderReason", "No footage in this folder"),
                QCoreApplication::translate("EmptyFolderReason", "%1 is empty.").arg(quotedName(folder))};

    // Looks one level down and stops at the first folder that does not open.
    for (const DirectoryEntry& entry : *entries) {
        if (!entry.isDirectory)
            continue;
        const QString inner = folder + u'/' + entry.name;
        if (const auto failure = openFailure(inner))
            return {unreadable,
                    QCoreApplication::translate("EmptyFolderReason", "%1 in %2 could not be read: %3.")
                        .arg(quotedName(inner), quotedName(folder), *failure)};
    }
    return {QCoreApplication::translate("EmptyFolderReason", "No footage in this folder"),
            QCoreApplication::translate(
                "EmptyFolderReason",
                "%1 holds no Recent, Saved or Sentry clips. Choose the TeslaCam folder of the "
                "car's USB drive, or a folder inside it.")
                .arg(quotedName(folder))};
}

} // namespace camdeck
