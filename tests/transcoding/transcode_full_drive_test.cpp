// SPDX-License-Identifier: GPL-3.0-or-later
// 5: an in-place batch on a drive that fills up is all or nothing. The drive is a small tmpfs that the
// test mounts (so it runs as root, as CI does; otherwise it is skipped and says so), filled up to a
// little room after the footage is written.
#include "FootageFixture.h"
#include "transcoding/BatchJournal.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#ifdef CAMDECK_CLI

namespace camdeck {
namespace {

// A tmpfs of `megabytes` at `path` for as long as it exists.
class SmallDrive {
public:
    SmallDrive(const QString& path, int megabytes) : path_(QFile::encodeName(path)) {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
        mounted_ = ::mount("tmpfs", path_.constData(), "tmpfs", 0, options.constData()) == 0;
        error_ = mounted_ ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDrive() {
        if (mounted_) {
            ::umount2(path_.constData(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }
    const QString& error() const { return error_; }
    qint64 freeBytes() const {
        struct statvfs facts {};
        return ::statvfs(path_.constData(), &facts) == 0 ? qint64(facts.f_bavail) * qint64(facts.f_frsize)
                                                         : 0;
    }

private:
    QByteArray path_;
    bool mounted_ = false;
    QString error_;
};

// Fills the drive at `folder` until only `room` bytes are left.
void fillUpTo(const SmallDrive& drive, const QString& folder, qint64 room) {
    QFile filler(folder + "/filler.bin");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, '\0');
    while (drive.freeBytes() > room) {
        if (filler.write(block) != block.size() || !filler.flush()) {
            break;
        }
    }
}

TEST(TranscodeFullDrive, ABatchThatRunsOutOfSpacePutsEverythingBackAndSaysWhy) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small tmpfs as a full drive (CI runs as root)";
    }
    QTemporaryDir dir;
    const SmallDrive drive(dir.path() + "/drive", 16);
    if (!drive.mounted()) {
        GTEST_SKIP() << "could not mount a tmpfs: " << drive.error().toStdString();
    }
    const QString root = dir.path() + "/drive/TeslaCam";
    const QString event =
        testing::makeEvent(root + "/SavedClips", "2021-05-01_12-34-56", 1, testing::fourCameras, 2.0);
    const auto recorded = testing::checksums(event);
    fillUpTo(drive, dir.path() + "/drive", 48 * 1024);

    QProcess child;
    child.start(CAMDECK_CLI, {"transcode", root, "--video", event, "--quality", "20"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString said = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("could not be re-encoded")) << said.toStdString();
    EXPECT_TRUE(said.contains("the recorded files are back in")) << said.toStdString();
    // Everything put back: the folder exactly as recorded, nothing written left anywhere.
    EXPECT_EQ(testing::checksums(event), recorded);
    EXPECT_FALSE(QFileInfo::exists(event + "-original"));
    EXPECT_EQ(QDir(root + "/SavedClips").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"2021-05-01_12-34-56"});
}

} // namespace
} // namespace camdeck

#endif
