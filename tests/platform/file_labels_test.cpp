// SPDX-License-Identifier: GPL-3.0-or-later
#include "MacSidecarBytes.h"
#include "library/FlagState.h"
#include "platform/FileLabels.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace camdeck::platform {
namespace {

// A tag without a colour, as the older flag marking is.
const QString olderTag = QString::fromLatin1(olderFlagTag);

using testing::macEmptySidecar;
using testing::macMinimalSidecar;

// These tests run the label, tag, move and remove functions on real files in a temporary folder. A
// test writes through the API, then checks the result by reading it back, by looking at the "._"
// sidecar beside the item, or by listing the folder for leftovers. Bad sidecars are put there by
// hand, so that a refused write can be told from a lost file. GoogleTest builds a new fixture for
// each test, so no item or sidecar carries over from one to the next.
class FileLabels : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // WriteOnly truncates, so a second call with the same name replaces the contents; the garbage
    // test swaps its sidecars this way. A name may include a subfolder, but that folder must exist
    // already.
    QString makeFile(const QString& name, const QByteArray& bytes = "video") const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    // mkpath also creates missing parents: "event/sub" makes both folders, and the returned path
    // is that of the inner one.
    QString makeFolder(const QString& name) const {
        EXPECT_TRUE(QDir(dir_.path()).mkpath(name));
        return path(name);
    }
    // A file that cannot be opened gives the same empty array as an empty file. Where that
    // difference matters, a test opens the file itself.
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // lstat describes a link itself rather than its target. The struct starts zeroed, so a failed
    // call yields 0.
    static quint32 inode(const QString& item) {
        struct stat st {};
        ::lstat(QFile::encodeName(item).constData(), &st);
        return quint32(st.st_ino);
    }
    // Sidecar names begin with a dot, so without QDir::Hidden a leftover one would go unnoticed.
    // Sorting by name lets tests compare the whole list.
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir_;
};

TEST_F(FileLabels, SidecarPathIsBesideTheItem) {
    // None of these paths is created by the test: the answer has to come from the text alone.
    EXPECT_EQ(sidecarPath("/drive/TeslaCam/SavedClips/2021-05-01_12-34-56"),
              "/drive/TeslaCam/SavedClips/._2021-05-01_12-34-56");
    EXPECT_EQ(sidecarPath("/drive/RecentClips/a-front.mp4"), "/drive/RecentClips/._a-front.mp4");
    // A trailing slash must not move the sidecar into the folder: "event/" gives "._event" beside
    // it, not "event/._".
    EXPECT_EQ(sidecarPath("/drive/SavedClips/event/"), "/drive/SavedClips/._event");
    EXPECT_EQ(sidecarPath("clip.mp4"), "._clip.mp4");
}

TEST_F(FileLabels, TagNameIsThePartBeforeTheNewline) {
    // The cut is at the first newline, so "Two\nLines\n1" gives "Two". "\n3" and "" give empty
    // names that stay in the list, which keeps the result in step with the input.
    EXPECT_EQ(tagNames({"Red\n6", olderTag, "Two\nLines\n1", "\n3", ""}),
              (QStringList{"Red", olderTag, "Two", "", ""}));
}

TEST_F(FileLabels, ItemWithoutSidecarHasNoMetadataAndAMissingItemFails) {
    const QString file = makeFile("a-front.mp4");
    const auto metadata = readFileMetadata(file);
    // A missing sidecar is a normal answer with default values; only a missing item gives no
    // result. The assertion guards the dereferences below.
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->labelNumber, 0);
    EXPECT_TRUE(metadata->tags.isEmpty());

    QString error;
    EXPECT_FALSE(readFileMetadata(path("gone.mp4"), &error));
    EXPECT_FALSE(error.isEmpty());
    // 7 is a label that other tests write successfully, so this failure comes from the missing
    // item and not from the number.
    EXPECT_FALSE(writeLabelNumber(path("gone.mp4"), 7, &error));
    EXPECT_FALSE(writeTags(path("gone.mp4"), {"A"}, &error));
    // A failed write must not leave an orphan sidecar, which a later item of that name could pick
    // up.
    EXPECT_FALSE(QFile::exists(sidecarPath(path("gone.mp4"))));
}

TEST_F(FileLabels, WritingTheDefaultCreatesNoSidecar) {
    const QString file = makeFile("a-front.mp4");
    // Label 0 and an empty tag list are what an item without a sidecar already reads as, so both
    // calls succeed with nothing to write.
    EXPECT_TRUE(writeLabelNumber(file, 0));
    EXPECT_TRUE(writeTags(file, {}));
    EXPECT_EQ(entries(), QStringList{"a-front.mp4"});
}

TEST_F(FileLabels, FlagOnFileAndFolderIsTheSidecarMacOSWrites) {
    const QString file = makeFile("a-front.mp4");
    const QString folder = makeFolder("2021-05-01_12-34-56");
    for (const QString& item : {file, folder}) {
        ASSERT_TRUE(writeLabelNumber(item, 7));
        // The expected bytes depend on the item's own inode number, so they are built anew for
        // each item. Hex makes a mismatch readable in the test output.
        EXPECT_EQ(contents(sidecarPath(item)).toHex(), macEmptySidecar(inode(item), 7).toHex());
        EXPECT_EQ(readFileMetadata(item)->labelNumber, 7);
    }
    // Only the sidecars beside the items: no temporary file left, nothing inside the folder.
    EXPECT_EQ(entries(),
              (QStringList{"._2021-05-01_12-34-56", "._a-front.mp4", "2021-05-01_12-34-56", "a-front.mp4"}));
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    ASSERT_TRUE(writeLabelNumber(file, 0));
    EXPECT_EQ(readFileMetadata(file)->labelNumber, 0);
    // 8 is just past the 7 accepted above and is refused.
    EXPECT_FALSE(writeLabelNumber(file, 8));
}

TEST_F(FileLabels, OlderTagRemovedKeepsOtherTagsInOrderAndTheLabel) {
    const QString file = makeFile("a-front.mp4");
    ASSERT_TRUE(writeTags(file, {"Red\n6", olderTag, "Work\n4"}));
    // Tags are stored and returned whole, including the newline and number that tagNames cuts off.
    EXPECT_EQ(readFileMetadata(file)->tags, (QStringList{"Red\n6", olderTag, "Work\n4"}));

    // writeTags replaces the whole list, so a tag is removed by writing the ones that remain.
    ASSERT_TRUE(writeTags(file, {"Red\n6", "Work\n4"}));
    // Labels and tags share one sidecar. This label write must keep the tags, and the tag write
    // further down must keep the label.
    ASSERT_TRUE(writeLabelNumber(file, 7));
    const auto metadata = readFileMetadata(file);
    EXPECT_EQ(metadata->labelNumber, 7);
    EXPECT_EQ(metadata->tags, (QStringList{"Red\n6", "Work\n4"}));

    ASSERT_TRUE(writeTags(file, {}));
    EXPECT_TRUE(readFileMetadata(file)->tags.isEmpty());
    EXPECT_EQ(readFileMetadata(file)->labelNumber, 7);
}

TEST_F(FileLabels, MinimalSidecarFromAnotherToolIsReadAndExtended) {
    const QString file = makeFile("a-front.mp4");
    // The name is the one sidecarPath gives for the video, so these bytes are read as its sidecar.
    makeFile("._a-front.mp4", macMinimalSidecar(7));
    EXPECT_EQ(readFileMetadata(file)->labelNumber, 7);
    ASSERT_TRUE(writeTags(file, {"Work"}));
    // The tag write leaves a file of exactly 4096 bytes, and the label from the bytes put there by
    // hand must still be in it.
    EXPECT_EQ(contents(sidecarPath(file)).size(), 4096);
    EXPECT_EQ(readFileMetadata(file)->labelNumber, 7);
    EXPECT_EQ(readFileMetadata(file)->tags, QStringList{"Work"});
}

// A sidecar the parser rejects may hold what a Mac keeps there in a form we do not know: it reads as no
// metadata, and writing leaves it as it is and fails, so the user learns that the flag was not written.
TEST_F(FileLabels, GarbageSidecarReadsAsNoMetadataAndIsNeverReplaced) {
    const QString file = makeFile("a-front.mp4");
    // The first sample needs its explicit length of 12 because it starts with a zero byte, where a
    // C string would end. The second is a sidecar cut to 3000 bytes, the third 5000 equal bytes.
    for (const QByteArray& garbage : {QByteArray("\x00\x05\x16\x07 garbage", 12),
                                      macEmptySidecar(1, 7).left(3000), QByteArray(5000, '\xff')}) {
        makeFile("._a-front.mp4", garbage);
        const auto metadata = readFileMetadata(file);
        ASSERT_TRUE(metadata);
        EXPECT_EQ(metadata->labelNumber, 0);
        EXPECT_TRUE(metadata->tags.isEmpty());
        QString error;
        EXPECT_FALSE(writeLabelNumber(file, 7, &error));
        // The message has to name the sidecar, not just the video, since that is the file standing
        // in the way.
        EXPECT_TRUE(error.contains(sidecarPath(file))) << error.toStdString();
        EXPECT_FALSE(writeTags(file, {"Red\n6"}));
        QFile sidecar(sidecarPath(file));
        // Opened here rather than through contents(), so that an unreadable sidecar stops the
        // test.
        ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
        EXPECT_EQ(sidecar.readAll(), garbage);
    }
    // An empty one holds nothing to lose (a copy cut short): it is replaced.
    makeFile("._a-front.mp4", QByteArray());
    ASSERT_TRUE(writeLabelNumber(file, 7));
    EXPECT_EQ(readFileMetadata(file)->labelNumber, 7);
}

TEST_F(FileLabels, SidecarThatIsAFolderIsNeitherReadNorReplaced) {
    const QString file = makeFile("a-front.mp4");
    makeFolder("._a-front.mp4");
    EXPECT_EQ(readFileMetadata(file)->labelNumber, 0);
    // The write must fail rather than clear the folder away to make room for a file.
    EXPECT_FALSE(writeLabelNumber(file, 7));
    EXPECT_TRUE(QFileInfo(sidecarPath(file)).isDir());
}

TEST_F(FileLabels, SidecarThatIsALinkIsNotFollowed) {
    QTemporaryDir outside;
    const QString target = outside.filePath("notes.txt");
    // The temporary QFile creates an empty target and closes it at the end of the statement.
    QFile(target).open(QIODevice::WriteOnly);
    const QString file = makeFile("a-front.mp4");
    ASSERT_TRUE(QFile::link(target, sidecarPath(file)));
    // An empty sidecar may normally be replaced, so the refusal here is due to the link and not to
    // what it points at. Following it would put sidecar bytes into a file outside the folder.
    EXPECT_FALSE(writeLabelNumber(file, 7));
    EXPECT_FALSE(writeTags(file, {"A"}));
    EXPECT_EQ(contents(target), QByteArray());
    EXPECT_EQ(readFileMetadata(file)->labelNumber, 0);
}

TEST_F(FileLabels, MoveCarriesTheSidecarAndNeverOverwrites) {
    const QString folder = makeFolder("2021-05-01_12-34-56");
    makeFile("2021-05-01_12-34-56/event.json", "{}");
    ASSERT_TRUE(writeLabelNumber(folder, 7));
    const QString moved = path("2021-05-01_12-34-56-original");
    ASSERT_TRUE(moveItem(folder, moved));
    // The label is looked up under the new name, so it is found only if the sidecar was renamed
    // along with the folder.
    EXPECT_EQ(readFileMetadata(moved)->labelNumber, 7);
    EXPECT_TRUE(QFile::exists(moved + "/event.json"));
    EXPECT_FALSE(QFile::exists(sidecarPath(folder)));

    const QString other = makeFile("b-front.mp4", "keep me");
    QString error;
    EXPECT_FALSE(moveItem(moved, other, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(other), "keep me");
    // A refused move leaves the source and its sidecar together at the old place, as well as the
    // target untouched.
    EXPECT_EQ(readFileMetadata(moved)->labelNumber, 7);
    EXPECT_FALSE(moveItem(path("gone"), path("elsewhere")));
}

TEST_F(FileLabels, MovedItemWithoutLabelDoesNotInheritAStaleSidecar) {
    const QString file = makeFile("a-front.mp4");
    // A sidecar with no item beside it, carrying label 7. If the move left it there, the
    // unlabelled video would turn up flagged under its new name.
    makeFile("._b-front.mp4", macEmptySidecar(1, 7));
    ASSERT_TRUE(moveItem(file, path("b-front.mp4")));
    EXPECT_EQ(readFileMetadata(path("b-front.mp4"))->labelNumber, 0);
}

TEST_F(FileLabels, RemoveTakesWholeFoldersAndTheirSidecars) {
    const QString folder = makeFolder("2021-05-01_12-34-56/sub");
    makeFile("2021-05-01_12-34-56/2021-05-01_12-30-front.mp4");
    // A hidden file in a nested folder: a removal that overlooked it could not delete the folders
    // around it.
    makeFile("2021-05-01_12-34-56/sub/.hidden");
    ASSERT_TRUE(writeLabelNumber(path("2021-05-01_12-34-56"), 7));
    const QString file = makeFile("a-front.mp4");
    ASSERT_TRUE(writeLabelNumber(file, 7));

    EXPECT_TRUE(removeItem(path("2021-05-01_12-34-56")));
    EXPECT_TRUE(removeItem(file));
    EXPECT_TRUE(entries().isEmpty());
    // Removing what is already gone counts as a failure, not as success.
    EXPECT_FALSE(removeItem(file));
}

TEST_F(FileLabels, RemovingALinkToAFolderLeavesTheTarget) {
    QTemporaryDir outside;
    QFile(outside.filePath("precious.mp4")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside.path(), path("link")));
    // Only the link goes. Descending through it would delete the video in the outside folder.
    EXPECT_TRUE(removeItem(path("link")));
    EXPECT_TRUE(QFile::exists(outside.filePath("precious.mp4")));
    EXPECT_TRUE(entries().isEmpty());
}

} // namespace
} // namespace camdeck::platform
