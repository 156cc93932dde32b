// SPDX-License-Identifier: GPL-3.0-or-later
// A generated TeslaCam folder: layout and names, event files, damage, flags and the frame codes
// that count on across the minutes of a recording.

#include "OutsideReader.h"
#include "make-footage/FrameCode.h"
#include "make-footage/SampleFootage.h"
#include "make-footage/TeslaCamTree.h"
#include "platform/FileLabels.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace camdeck::footage {
namespace {

// Builds TeslaCam folders from recipes and checks what lands on disk: names, lengths, frame codes,
// damage, event files and labels. local and recording make the short recipes. GeneratedTree builds
// one tree before its first test, and its tests only read that tree through path(), each asserting
// result_->ok first. The TeslaCamTree tests build trees of their own for other settings, the
// SampleFootage tests look at ready-made recipes and encrypted clips, and the command test runs
// the generator as a separate process.
QDateTime local(int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2021, 5, day), QTime(hour, minute, second));
}

// lastSeconds is the length of the final minute's files. With minutes = 1 the only minute is also
// the last, so it sets the length of the whole recording.
RecordingRecipe recording(QDateTime start, int minutes, double lastSeconds) {
    RecordingRecipe recipe;
    recipe.start = start;
    recipe.minutes = minutes;
    recipe.lastMinuteSeconds = lastSeconds;
    return recipe;
}

QStringList relativeEntries(const QString& root) {
    QStringList entries;
    // Hidden is needed to list the "._" sidecars, whose names start with a dot.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted before it is compared. A folder comes
    // before its contents, and "._" comes before digits.
    entries.sort();
    return entries;
}

// Reads the code of the first decoded frame. It gives -2 when nothing could be decoded, which
// keeps that apart from the -1 that decodeFrameIndex gives for a frame without a code. The size is
// fixed at 160x120, the size GeneratedTree asks for.
std::int64_t firstFrameCode(const QString& path) {
    const auto frames = testing::decodeFrames(path, {160, 120, false, false, 1});
    if (frames.empty())
        return -2;
    return decodeFrameIndex(reinterpret_cast<const std::uint8_t*>(frames.front().constData()), 160, 120, 160);
}

// One tree for the suite's tests (CTest runs each in a process of its own, so it stays small).
class GeneratedTree : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A failed build is not reported here but by the
    // ASSERT_TRUE(result_->ok) at the start of each test.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        TreeRecipe recipe;
        recipe.root = dir_->path();
        recipe.width = 160;
        recipe.height = 120;

        // Two minutes, 12:00 and 12:01. Only the last gets the 0.5 seconds passed here; the one
        // before it gets minuteSeconds, set to 1.0 below.
        RecordingRecipe drive = recording(local(1, 12, 0), 2, 0.5);
        drive.minuteSeconds = 1.0;
        drive.flagged = true;
        // The minute in a fault counts from zero, so 1 is the 12:01 file. zeroBytes still creates
        // the file, unlike missing below, which leaves the name out of the folder.
        drive.faults = {{1, kBackCamera, FileFault::zeroBytes}};
        RecordingRecipe later = recording(local(1, 12, 10), 1, 0.5);
        later.faults = {{0, kRightCamera, FileFault::missing}};
        recipe.recent = {drive, later};

        EventRecipe saved;
        saved.kind = EventKind::saved;
        saved.recording = recording(local(1, 13, 0, 5), 1, 0.5);
        saved.recording.flagged = true;
        // The optional has to hold an EventJson before its fields can be set through the arrow.
        saved.json = EventJson{};
        saved.json->timestamp = "2021-05-01T13:00:04";
        // The markup in the city checks that the text reaches event.json and comes back unchanged.
        saved.json->city = "Springfield <b>";
        saved.json->est_lat = "37.5";
        saved.json->est_lon = "-122.25";
        saved.json->reason = "user_interaction_honk";
        EventRecipe sentry;
        sentry.kind = EventKind::sentry;
        sentry.recording = recording(local(2, 2, 3, 4), 1, 0.5);
        sentry.recording.faults = {{0, kFrontCamera, FileFault::cutOff}, {0, kLeftCamera, FileFault::stub}};
        // JSON that breaks off after a key. These bytes are to be written as they are, which a
        // structured EventJson could not express.
        sentry.rawJson = QByteArray("{\"city\": ");
        sentry.thumb = false;
        recipe.events = {saved, sentry};

        result_ = new TreeResult(buildTeslaCamTree(recipe));
    }
    static void TearDownTestSuite() {
        // path() reads result_, so it may be used only between set-up and this point. Resetting
        // dir_ then deletes the tree from disk.
        delete result_;
        dir_.reset();
    }
    static QString path(const QString& relative) { return result_->teslaCam + u'/' + relative; }

    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline TreeResult* result_ = nullptr;
};

TEST_F(GeneratedTree, LaysOutFoldersAndNamesAsTheCarDoes) {
    ASSERT_TRUE(result_->ok) << result_->error.toStdString();
    // Two sidecars appear: one beside the flagged recording's first front file, and one beside the
    // flagged event's folder rather than in it. The 12-10 right repeater is absent because of its
    // fault, and the Sentry event has no thumb.png because its recipe turned that off.
    const QStringList expected{
        "RecentClips",
        "RecentClips/._2021-05-01_12-00-front.mp4",
        "RecentClips/2021-05-01_12-00-back.mp4",
        "RecentClips/2021-05-01_12-00-front.mp4",
        "RecentClips/2021-05-01_12-00-left_repeater.mp4",
        "RecentClips/2021-05-01_12-00-right_repeater.mp4",
        "RecentClips/2021-05-01_12-01-back.mp4",
        "RecentClips/2021-05-01_12-01-front.mp4",
        "RecentClips/2021-05-01_12-01-left_repeater.mp4",
        "RecentClips/2021-05-01_12-01-right_repeater.mp4",
        "RecentClips/2021-05-01_12-10-back.mp4",
        "RecentClips/2021-05-01_12-10-front.mp4",
        "RecentClips/2021-05-01_12-10-left_repeater.mp4",
        "SavedClips",
        "SavedClips/._2021-05-01_13-00-05",
        "SavedClips/2021-05-01_13-00-05",
        "SavedClips/2021-05-01_13-00-05/2021-05-01_13-00-05-back.mp4",
        "SavedClips/2021-05-01_13-00-05/2021-05-01_13-00-05-front.mp4",
        "SavedClips/2021-05-01_13-00-05/2021-05-01_13-00-05-left_repeater.mp4",
        "SavedClips/2021-05-01_13-00-05/2021-05-01_13-00-05-right_repeater.mp4",
        "SavedClips/2021-05-01_13-00-05/event.json",
        "SavedClips/2021-05-01_13-00-05/thumb.png",
        "SentryClips",
        "SentryClips/2021-05-02_02-03-04",
        "SentryClips/2021-05-02_02-03-04/2021-05-02_02-03-04-back.mp4",
        "SentryClips/2021-05-02_02-03-04/2021-05-02_02-03-04-front.mp4",
        "SentryClips/2021-05-02_02-03-04/2021-05-02_02-03-04-left_repeater.mp4",
        "SentryClips/2021-05-02_02-03-04/2021-05-02_02-03-04-right_repeater.mp4",
        "SentryClips/2021-05-02_02-03-04/event.json",
    };
    EXPECT_EQ(relativeEntries(result_->teslaCam), expected);
    // Camera files only: 4 + 4 + 3 in RecentClips, 4 in the Saved event and 4 in the Sentry event
    // make 19. Empty, cut and stub files count; sidecars, event.json and thumb.png do not.
    EXPECT_EQ(result_->files.size(), 19);
    EXPECT_EQ(result_->eventFolders,
              QStringList({path("SavedClips/2021-05-01_13-00-05"), path("SentryClips/2021-05-02_02-03-04")}));
}

TEST_F(GeneratedTree, MinutesHoldTheirLengthAndFrameCodesCountOn) {
    ASSERT_TRUE(result_->ok);
    const testing::Probe full = testing::probe(path("RecentClips/2021-05-01_12-00-left_repeater.mp4"));
    ASSERT_TRUE(full.ok);
    // ffprobe gives nb_frames as a JSON string, hence the comparison with text. One second holds
    // 36 frames, so the half second of the last minute below holds 18.
    EXPECT_EQ(full.stream.value("nb_frames").toString(), "36");
    const testing::Probe last = testing::probe(path("RecentClips/2021-05-01_12-01-front.mp4"));
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(last.stream.value("nb_frames").toString(), "18");

    EXPECT_EQ(firstFrameCode(path("RecentClips/2021-05-01_12-00-front.mp4")), 0);
    // The second minute goes on where the 36 frames of the first, numbered 0 to 35, ended. The
    // 12:10 recording is a separate one and starts at 0 again.
    EXPECT_EQ(firstFrameCode(path("RecentClips/2021-05-01_12-01-front.mp4")), 36);
    EXPECT_EQ(firstFrameCode(path("RecentClips/2021-05-01_12-10-front.mp4")), 0);
}

TEST_F(GeneratedTree, DamagedFilesAreAsOnARealDrive) {
    ASSERT_TRUE(result_->ok);
    // QFileInfo reports 0 for a file that does not exist too; the listing in the layout test is
    // what shows that this one is there.
    EXPECT_EQ(QFileInfo(path("RecentClips/2021-05-01_12-01-back.mp4")).size(), 0);
    const QString cut = path("SentryClips/2021-05-02_02-03-04/2021-05-02_02-03-04-front.mp4");
    // Having some content is what separates a cut-off file from a zero-byte one. It must still be
    // unreadable as a video.
    EXPECT_GT(QFileInfo(cut).size(), 0);
    EXPECT_FALSE(testing::probe(cut).ok);
    const QString stub = path("SentryClips/2021-05-02_02-03-04/2021-05-02_02-03-04-left_repeater.mp4");
    EXPECT_EQ(QFileInfo(stub).size(), 300);
    EXPECT_FALSE(testing::probe(stub).ok);
    // The back camera of the same event has no fault, so damage has to stay with the files it was
    // asked for.
    EXPECT_TRUE(testing::probe(path("SentryClips/2021-05-02_02-03-04/2021-05-02_02-03-04-back.mp4")).ok);
}

TEST_F(GeneratedTree, EventFilesCarryWhatWasAskedForAndNothingElse) {
    ASSERT_TRUE(result_->ok);
    QFile json(path("SavedClips/2021-05-01_13-00-05/event.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll();
    // The order of the keys is checked on the raw text, because QJsonObject sorts its keys: keys()
    // below lists timestamp last although the file has it first.
    EXPECT_TRUE(text.trimmed().startsWith("{\n  \"timestamp\""));
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(object.keys(), QStringList({"city", "est_lat", "est_lon", "reason", "timestamp"}));
    EXPECT_EQ(object.value("city").toString(), "Springfield <b>");
    EXPECT_EQ(object.value("est_lon").toString(), "-122.25");
    EXPECT_EQ(object.value("timestamp").toString(), "2021-05-01T13:00:04");

    QFile raw(path("SentryClips/2021-05-02_02-03-04/event.json"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("{\"city\": "));

    const QImage thumb(path("SavedClips/2021-05-01_13-00-05/thumb.png"));
    EXPECT_FALSE(thumb.isNull());
    EXPECT_GT(thumb.width(), 0);
}

TEST_F(GeneratedTree, FlagsAreLabelSevenInSidecars) {
    ASSERT_TRUE(result_->ok);
    auto label = [](const QString& item) {
        const auto metadata = platform::readFileMetadata(item);
        // -1 means no metadata could be read at all, while 0 means it was read and holds no label.
        // The unflagged items below have no sidecar in the listing and must still give 0, not -1.
        return metadata ? metadata->labelNumber : -1;
    };
    EXPECT_EQ(label(path("RecentClips/2021-05-01_12-00-front.mp4")), 7);
    EXPECT_EQ(label(path("SavedClips/2021-05-01_13-00-05")), 7);
    EXPECT_EQ(label(path("RecentClips/2021-05-01_12-10-front.mp4")), 0);
    EXPECT_EQ(label(path("SentryClips/2021-05-02_02-03-04")), 0);
}

TEST(TeslaCamTree, NewerCarSizesSecondStampsAndNoBackCamera) {
    QTemporaryDir dir;
    TreeRecipe recipe;
    recipe.root = dir.path();
    // Sets the picture sizes in the recipe itself; the probes below expect 2896x1876 at the front
    // and exactly half of that each way at the sides.
    useNewerCarSizes(recipe);
    recipe.backCamera = false;
    // With this style the recent files carry seconds, 08-15-42; the recipe in GeneratedTree leaves
    // the style alone and gets names such as 12-00.
    recipe.recentStamps = StampStyle::seconds;
    recipe.recent = {recording(local(3, 8, 15, 42), 1, 0.1)};
    const TreeResult result = buildTeslaCamTree(recipe);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString stamp = result.teslaCam + "/RecentClips/2021-05-03_08-15-42";
    EXPECT_EQ(result.files, QStringList({stamp + "-front.mp4", stamp + "-left_repeater.mp4",
                                         stamp + "-right_repeater.mp4"}));
    const testing::Probe front = testing::probe(stamp + "-front.mp4");
    const testing::Probe side = testing::probe(stamp + "-left_repeater.mp4");
    ASSERT_TRUE(front.ok && side.ok);
    EXPECT_EQ(front.stream.value("width").toInt(), 2896);
    EXPECT_EQ(front.stream.value("height").toInt(), 1876);
    EXPECT_EQ(side.stream.value("width").toInt(), 1448);
    EXPECT_EQ(side.stream.value("height").toInt(), 938);
}

TEST(TeslaCamTree, ReportsAFolderItCannotWrite) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("TeslaCam"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should go
    blocker.close();
    TreeRecipe recipe;
    recipe.root = dir.path();
    recipe.width = 160;
    recipe.height = 120;
    recipe.recent = {recording(local(1, 12, 0), 1, 0.1)};
    const TreeResult result = buildTeslaCamTree(recipe);
    // The build has to come back with ok false and a message; the caller learns of the failure
    // through the result alone.
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(SampleFootage, HoldsTwoSavedOneSentryAndThreeRecentVideosOverTwoDays) {
    // Only the recipe is examined and no tree is built from it, so nothing is written to this
    // path.
    const TreeRecipe recipe = sampleTreeRecipe("/tmp/unused");
    EXPECT_LT(recipe.width, 1280);
    std::set<QString> cities, reasons;
    int saved = 0, sentry = 0;
    for (const EventRecipe& event : recipe.events) {
        (event.kind == EventKind::saved ? saved : sentry)++;
        // Asserted before the optionals are dereferenced in the next lines.
        ASSERT_TRUE(event.json && event.json->city && event.json->reason);
        cities.insert(*event.json->city);
        reasons.insert(*event.json->reason);
    }
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(sentry, 1);
    // Three events and three different cities, so no two events share one. The same holds for the
    // reasons.
    EXPECT_EQ(cities.size(), 3u);
    EXPECT_EQ(reasons.size(), 3u);
    ASSERT_EQ(recipe.recent.size(), 3u);
    std::set<QDate> days;
    for (const RecordingRecipe& recent : recipe.recent) {
        EXPECT_GE(recent.minutes, 1);
        EXPECT_LE(recent.minutes, 3);
        days.insert(recent.start.date());
    }
    EXPECT_EQ(days.size(), 2u);
}

TEST(MakeFootageCommand, WritesATreeAndRejectsBadArguments) {
    QTemporaryDir dir;
    // Runs the program to its end and returns its exit code. A crash becomes -1, which is neither
    // the 0 nor the 1 expected of the calls below that name an exact code.
    auto run = [](const QStringList& arguments) {
        QProcess process;
        process.start(MAKE_FOOTAGE_PATH, arguments);
        process.waitForFinished(60000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // A recording is given as start, minutes and seconds of the last minute, so each of these is
    // one file of 0.2 seconds per camera.
    EXPECT_EQ(run({"--tree", dir.path(), "--size", "160x120", "--no-back", "--recent",
                   "2021-05-01T12:00:00,1,0.2", "--sentry", "2021-05-01T13:00:05,1,0.2"}),
              0);
    EXPECT_TRUE(QFile::exists(dir.filePath("TeslaCam/RecentClips/2021-05-01_12-00-front.mp4")));
    EXPECT_FALSE(QFile::exists(dir.filePath("TeslaCam/RecentClips/2021-05-01_12-00-back.mp4")));
    EXPECT_TRUE(QFile::exists(dir.filePath("TeslaCam/SentryClips/2021-05-01_13-00-05/event.json")));

    // The width is odd, and the command must refuse it with exit code 1 rather than adjust it.
    EXPECT_EQ(run({"--file", dir.filePath("one.mp4"), "--size", "161x120"}), 1);
    EXPECT_EQ(run({"--tree", dir.path(), "--recent", "yesterday"}), 1);
    EXPECT_NE(run({}), 0);
}

} // namespace
} // namespace camdeck::footage

namespace camdeck::footage {
namespace {

// The sample shows a newcomer what newer cars write: one Saved event of six cameras and an
// "EncryptedClips" entry whose files are not MP4.
TEST(SampleFootage, AddsASixCameraSavedEventAndEncryptedClips) {
    const TreeRecipe six = sixCameraSampleRecipe("/tmp/unused");
    ASSERT_EQ(six.events.size(), 1u);
    EXPECT_EQ(six.events[0].kind, EventKind::saved);
    EXPECT_TRUE(six.events[0].recording.pillarCameras);
    EXPECT_TRUE(six.recent.empty());
    EXPECT_EQ(allCameraNames(true, true).size(), 6);

    QTemporaryDir dir;
    const QStringList encrypted = writeEncryptedClips(dir.path() + "/TeslaCam");
    ASSERT_EQ(encrypted.size(), 4);
    for (const QString& path : encrypted) {
        EXPECT_TRUE(path.contains("/TeslaCam/EncryptedClips/"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(8);
        // Checked first because mid() on a shorter read would give fewer bytes, and those would
        // differ from "ftyp" without proving anything.
        ASSERT_EQ(head.size(), 8);
        // An MP4 file normally opens with a four-byte box size followed by the type "ftyp", so
        // bytes 4 to 7 tell whether these files could pass for one.
        EXPECT_NE(head.mid(4, 4), "ftyp");
    }
}

} // namespace
} // namespace camdeck::footage
