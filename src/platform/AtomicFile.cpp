// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"

#include "platform/ConfinedFiles.h"
#include "platform/FileErrors.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace camdeck::platform {

// Written by hand rather than with QSaveFile: its error texts lose the system's reason, and Qt 6.4's
// commit() reported success after a short write (a full drive would have left a truncated sidecar).
// The bytes go to a new file beside the target (hidden like the sidecars it stands in for, created
// exclusively so that no link there is followed) and reach the drive before the rename makes it the
// file: a pulled drive keeps one or the other. A link under the target's name is replaced, never
// written through.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    const mode_t mode = ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? (existing.st_mode & 07777)
                            : 0666;
    QString temporary;
    bool written = false;
    for (int attempt = 0; attempt < 100 && !written; ++attempt) {
        temporary =
            path + QStringLiteral(".tmp") + QString::number(QRandomGenerator::global()->generate(), 16);
        written = writeNewFile(temporary, bytes, nullptr, mode);
        if (!written && errno != EEXIST)
            break;
    }
    int reason = errno;
    if (written && ::rename(QFile::encodeName(temporary).constData(), target.constData()) != 0) {
        reason = errno;
        written = false;
        ::unlink(QFile::encodeName(temporary).constData());
    }
    if (!written && error)
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Could not write %1: %2"), path, reason);
    return written;
}

} // namespace camdeck::platform
