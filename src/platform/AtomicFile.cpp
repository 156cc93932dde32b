// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camdeck::platform {

namespace {

// A new file beside `target`, hidden like the sidecars it stands in for; never one that exists.
int createTemporary(const QByteArray& target, QByteArray* temporary, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = ENOSPC;
            return false;
        }
        written += count;
    }
    return true;
}

} // namespace

// Written by hand rather than with QSaveFile: its error texts lose the system's reason, and Qt 6.4's
// commit() reported success after a short write (a full drive would have left a truncated sidecar).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    const mode_t mode = ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 07777) : 0666;
    QByteArray temporary;
    const int fd = createTemporary(target, &temporary, mode);
    bool written = fd >= 0;
    int reason = errno;
    if (written) {
        // The data reaches the drive before the rename makes it the file: a pulled drive keeps one or the
        // other.
        written = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
        reason = errno;
        if (::close(fd) != 0 && written) {
            written = false;
            reason = errno;
        }
        if (written && ::rename(temporary.constData(), target.constData()) != 0) {
            written = false;
            reason = errno;
        }
    }
    if (!written) {
        if (fd >= 0)
            ::unlink(temporary.constData());
        if (error)
            *error = QStringLiteral("Could not write %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(reason)));
    }
    return written;
}

} // namespace camdeck::platform
