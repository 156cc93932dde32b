// SPDX-License-Identifier: GPL-3.0-or-later
// The list's damaged marker: which camera files of a video are missing, empty or without an index.
#include "library/FootageDamage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// Builds an MP4 box: a big-endian 32-bit size that includes the 8-byte header, a type, then
// filler. box("ftyp", 16) is 24 bytes long and says so. The type must have four characters, or the
// header would change length.
QByteArray box(const char* type, int payload) {
    QByteArray bytes(8, '\0');
    qToBigEndian<quint32>(quint32(8 + payload), bytes.data());
    bytes.replace(4, 4, type);
    return bytes + QByteArray(payload, '\x11');
}

// A box whose size is written in the 64-bit field.
QByteArray largeBox(const char* type, int payload) {
    QByteArray bytes(16, '\0');
    // A 32-bit size of 1 says that the real size follows the type as a 64-bit number. The header
    // is then 16 bytes, so a payload of 200 is recorded as 216.
    qToBigEndian<quint32>(1, bytes.data());
    bytes.replace(4, 4, type);
    qToBigEndian<quint64>(quint64(16 + payload), bytes.data() + 8);
    return bytes + QByteArray(payload, '\x22');
}

// The box really is 48 bytes long, header included, whatever size it claims. This lets a case
// state a size that is too large, too small or zero.
QByteArray sizeClaim(const char* type, quint32 claimed) {
    QByteArray bytes(8, '\0');
    qToBigEndian<quint32>(claimed, bytes.data());
    bytes.replace(4, 4, type);
    return bytes + QByteArray(40, '\x33');
}

// The index box, moov, comes last, so a recording that stops early lacks it. cutOff ends exactly
// on a box boundary: each of its boxes is complete, and just the absence of moov gives it away.
const QByteArray whole = box("ftyp", 16) + box("mdat", 300) + box("moov", 40);
const QByteArray cutOff = box("ftyp", 16) + box("mdat", 300);

// Opening with WriteOnly truncates, so an earlier file at the path is replaced. The QFile closes
// on return, which puts the bytes on disk before a caller reads them. A failing ASSERT here leaves
// this helper, not the calling test.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(FootageDamage, ReadsWhetherAFileIsAWholeMovieFromItsTopLevelBoxes) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        // No value means that the file is a whole movie.
        std::optional<FileProblem> expected;
    };
    // moov may come before or after the media. A claimed size of 0 means the box runs to the end
    // of the file, so no moov can follow it; a size of 3 is less than the 8-byte header and cannot
    // lead to a next box.
    const std::vector<Case> cases{
        {"whole", whole, std::nullopt},
        {"index first", box("ftyp", 16) + box("moov", 40) + box("mdat", 300), std::nullopt},
        {"a 64-bit media box", box("ftyp", 16) + largeBox("mdat", 200) + box("moov", 8), std::nullopt},
        {"cut off before its index", cutOff, FileProblem::damaged},
        {"empty", {}, FileProblem::empty},
        {"not a movie", QByteArray(4096, '\x5a'), FileProblem::damaged},
        {"a size past the end", box("ftyp", 16) + sizeClaim("mdat", 0x7fffffff), FileProblem::damaged},
        {"a size shorter than its header", box("ftyp", 16) + sizeClaim("mdat", 3), FileProblem::damaged},
        {"a last box running to the end", box("ftyp", 16) + sizeClaim("mdat", 0), FileProblem::damaged},
        {"a header cut in two", box("ftyp", 16) + QByteArray("\0\0", 2), FileProblem::damaged},
    };
    for (const Case& c : cases) {
        // Files are named after their case, and the link check below uses whole.mp4 from this
        // loop.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".mp4");
        write(path, c.bytes);
        EXPECT_EQ(cameraFileProblem(path), c.expected) << c.name;
    }
    EXPECT_EQ(cameraFileProblem(dir.filePath("none.mp4")), FileProblem::missing);
    // A link is never taken for a camera file, nor read.
    ASSERT_TRUE(QFile::link(dir.filePath("whole.mp4"), dir.filePath("link.mp4")));
    // The target is a whole movie, so following the link would have given no problem at all.
    EXPECT_EQ(cameraFileProblem(dir.filePath("link.mp4")), FileProblem::missing);
}

// Two minutes: the second has an empty back file, no left file and a right file cut off; the pillar
// cameras recorded nothing in this video, so their files are not missing.
TEST(FootageDamage, NamesTheCamerasAndMinutesOfTheFilesThatAreNotWhole) {
    QTemporaryDir dir;
    const MinuteList minutes{
        {QDateTime(QDate(2021, 5, 1), QTime(10, 15)), QDateTime(QDate(2021, 5, 1), QTime(10, 16))},
        secondsFormatIndex};
    // The first minute is complete for the four classic cameras, which marks them as cameras that
    // record in this video.
    for (const Camera camera : classicCameras)
        write(cameraFilePath(dir.path(), minutes.minutes[0], minutes.formatIndex, camera), whole);
    write(cameraFilePath(dir.path(), minutes.minutes[1], minutes.formatIndex, Camera::front), whole);
    write(cameraFilePath(dir.path(), minutes.minutes[1], minutes.formatIndex, Camera::back), {});
    write(cameraFilePath(dir.path(), minutes.minutes[1], minutes.formatIndex, Camera::right), cutOff);

    const std::vector<DamagedCameraFile> damaged = findDamagedFiles(dir.path(), minutes);
    // The entries come out as left, right, back, an order that differs from the one in which the
    // files were written. The ASSERT guards the indexing below.
    ASSERT_EQ(damaged.size(), 3u);
    EXPECT_EQ(damaged[0].camera, Camera::left);
    EXPECT_EQ(damaged[0].problem, FileProblem::missing);
    EXPECT_EQ(damaged[1].camera, Camera::right);
    EXPECT_EQ(damaged[1].problem, FileProblem::damaged);
    EXPECT_EQ(damaged[2].camera, Camera::back);
    EXPECT_EQ(damaged[2].problem, FileProblem::empty);
    for (const DamagedCameraFile& file : damaged)
        EXPECT_EQ(file.minute, minutes.minutes[1]);
    // One line per camera, with the minute as hours and minutes and the problem in parentheses.
    EXPECT_EQ(damagedFilesText(damaged), "Damaged or missing camera files:\n"
                                         "left_repeater: 10:16 (missing)\n"
                                         "right_repeater: 10:16 (damaged)\n"
                                         "back: 10:16 (empty)");

    // Writes whole files over the empty and the cut-off one and adds the missing left file. The
    // pillar cameras still have no files in either minute, and nothing may be reported for them.
    for (const Camera camera : classicCameras)
        write(cameraFilePath(dir.path(), minutes.minutes[1], minutes.formatIndex, camera), whole);
    EXPECT_TRUE(findDamagedFiles(dir.path(), minutes).empty());
    EXPECT_TRUE(damagedFilesText({}).isEmpty());
}

} // namespace
} // namespace camdeck
