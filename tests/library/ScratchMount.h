// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small tmpfs of a test's own, which the test can then make read-only: the real file system's
// errors ("Read-only file system") without touching any other mount. Mounting needs root (or a mount
// namespace); without it, tests skip with the reason.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace camdeck::testing {

class ScratchMount {
public:
    ScratchMount() {
        const QByteArray target = QFile::encodeName(path());
        if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0777") == 0)
            mounted_ = true;
        else
            failure_ = QStringLiteral("cannot mount a tmpfs here: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ScratchMount(const ScratchMount&) = delete;
    ~ScratchMount() {
        if (mounted_)
            ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    const QString& failure() const { return failure_; }
    QString path() const { return QDir(dir_.path()).canonicalPath(); }

    bool makeReadOnly() {
        const QByteArray target = QFile::encodeName(path());
        return ::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Root passes every permission check, so a test of "Permission denied" needs another user.
    static bool permissionsApply() { return ::geteuid() != 0; }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString failure_;
};

} // namespace camdeck::testing
