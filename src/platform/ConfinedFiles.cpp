// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ConfinedFiles.h"

#include "platform/FileErrors.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camdeck::platform {

namespace {

// Reads, creates, compares and removes files by acting on the named item itself rather than on
// what a link points to. Reads open the file first and then check type and size on the open
// descriptor, so the file examined is the file read. New files go through one exclusive create,
// and a failed write removes what it made. The read and write loops carry on after short transfers
// and interrupted calls. Descriptor closes the handles of the reading functions on every return
// path.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    // Each descriptor has one owner; a copy would close the same number twice, perhaps after the
    // system had given it to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// lstat describes a link instead of its target, so a link fails both the regular-file and the
// directory test. Any lstat failure gives nullopt.
std::optional<struct stat> statItem(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// O_NONBLOCK: a named pipe put there must not make the open wait for a writer.
int openForReading(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// True only when all `count` bytes arrived. read may return fewer than asked, so the loop
// continues from `done`; an end of file before that counts as failure.
bool readFully(int fd, char* into, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, into + done, size_t(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool writeFully(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write that returns 0 sets no errno, so a reason is supplied here for the caller to
            // report.
            if (count == 0)
                errno = ENOSPC;
            return false;
        }
        written += count;
    }
    return true;
}

// O_EXCL makes the open fail with EEXIST when anything has the name, which rules out truncating an
// existing file. The process umask still narrows `mode`.
int createExclusively(const QString& path, mode_t mode = 0666) {
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  mode);
}

} // namespace

bool isRegularFile(const QString& path) {
    const auto info = statItem(path);
    return info && S_ISREG(info->st_mode);
}

bool isRealDirectory(const QString& path) {
    const auto info = statItem(path);
    return info && S_ISDIR(info->st_mode);
}

bool itemExists(const QString& path) {
    return statItem(path).has_value();
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error) {
    const Descriptor file{openForReading(path)};
    if (file.fd < 0) {
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot read %1: %2"), path, errno);
        return std::nullopt;
    }
    struct stat info {};
    // Checked on the descriptor, not the path: the name could be given to another item between a
    // check and the open.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error)
            *error =
                fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "%1 is not a regular file")).arg(path);
        return std::nullopt;
    }
    // Tested before the buffer is allocated, so the bound also limits the memory used.
    if (info.st_size > maxBytes) {
        if (error)
            *error = fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "%1 is larger than %2 bytes"))
                         .arg(path)
                         .arg(maxBytes);
        return std::nullopt;
    }
    // The size is a claim until read: a file that grows meanwhile is still cut at the bound.
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    if (!readFully(file.fd, bytes.data(), info.st_size)) {
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot read %1: %2"), path,
                       errno == 0 ? EIO : errno);
        return std::nullopt;
    }
    return bytes;
}

bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error, mode_t mode) {
    const int fd = createExclusively(path, mode);
    if (fd < 0) {
        // Saved at once because building the message may change errno, which the caller is
        // promised.
        const int reason = errno;
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot write %1: %2"), path, reason);
        errno = reason;
        return false;
    }
    // The sync runs only after a complete write, and brings out disk errors that write itself did
    // not report.
    bool written = writeFully(fd, bytes) && ::fdatasync(fd) == 0;
    int reason = errno;
    // close can report a late write error. It counts only when the earlier steps succeeded, so the
    // first reason is the one kept.
    if (::close(fd) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) {
        ::unlink(QFile::encodeName(path).constData());
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot write %1: %2"), path, reason);
        errno = reason;
    }
    return written;
}

bool createNewFile(const QString& path, QString* error) {
    const int fd = createExclusively(path);
    if (fd < 0) {
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot create %1: %2"), path, errno);
        return false;
    }
    ::close(fd);
    return true;
}

bool removeFile(const QString& path) {
    const auto info = statItem(path);
    if (!info)
        return true;
    if (S_ISDIR(info->st_mode))
        return false;
    // ENOENT means the file vanished after the check above, which leaves the name free as wanted.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

bool haveSameContents(const QString& first, const QString& second) {
    const Descriptor a{openForReading(first)};
    const Descriptor b{openForReading(second)};
    struct stat infoA {};
    struct stat infoB {};
    // Files of different sizes are told apart here without reading them. Two empty files skip the
    // loop below and compare equal.
    if (a.fd < 0 || b.fd < 0 || ::fstat(a.fd, &infoA) != 0 || ::fstat(b.fd, &infoB) != 0 ||
        !S_ISREG(infoA.st_mode) || !S_ISREG(infoB.st_mode) || infoA.st_size != infoB.st_size)
        return false;
    std::array<char, 64 * 1024> bufferA{};
    std::array<char, 64 * 1024> bufferB{};
    for (qint64 left = infoA.st_size; left > 0;) {
        // A file of 150000 bytes is compared in chunks of 65536, 65536 and 18928.
        const qint64 chunk = std::min<qint64>(left, qint64(bufferA.size()));
        if (!readFully(a.fd, bufferA.data(), chunk) || !readFully(b.fd, bufferB.data(), chunk) ||
            std::memcmp(bufferA.data(), bufferB.data(), size_t(chunk)) != 0)
            return false;
        left -= chunk;
    }
    return true;
}

} // namespace camdeck::platform
