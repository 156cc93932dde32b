// SPDX-License-Identifier: GPL-3.0-or-later
// A span across videos: every minute recorded between two moments, from Recent Clips and events alike,
// each once (the copy with every camera), the gaps between recordings cut out.
#include "FootageFixture.h"
#include "ScopedTimeZone.h"
#include "export/ExportComposition.h"
#include "export/ExportSpan.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"
#include "make-footage/FrameCode.h"
#include "media/AssetReader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::ScopedTimeZone;

QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// `minutes` files a camera, a second long but the last.
footage::RecordingRecipe recording(const char* start, int minutes, double lastSeconds) {
    footage::RecordingRecipe recipe;
    recipe.start = at(start);
    recipe.minutes = minutes;
    recipe.minuteSeconds = 1.0;
    recipe.lastMinuteSeconds = lastSeconds;
    return recipe;
}

std::vector<TableRowPtr> scan(const QString& teslaCam) {
    VideoListController list;
    LibraryScan scanner(list);
    scanner.currentTeslaCamFolder = teslaCam;
    scanner.scanFolder();
    return list.content();
}

// "HH:mm R" (Recent Clips) or "HH:mm S" (the Saved event) for each minute.
std::vector<QString> named(const std::vector<SpanMinute>& span) {
    std::vector<QString> minutes;
    for (const SpanMinute& minute : span)
        minutes.push_back(minute.minute.toString("HH:mm") +
                          (minute.folder.endsWith("RecentClips") ? " R" : " S"));
    return minutes;
}

class SpanTest : public ::testing::Test {
protected:
    // The night the clocks go forward in Berlin (02:00 becomes 03:00), the car's clock not following:
    // Recent Clips 01:58 to 02:02 and 02:10 to 02:11 (seconds-long minutes, the last one half a
    // second), a Saved event holding copies of 02:00 and 02:01; the Recent Clips 02:01 has lost its
    // back camera file. Named in UTC, read in every zone.
    void SetUp() override {
        const ScopedTimeZone utc("UTC");
        footage::TreeRecipe tree;
        tree.root = dir_.path();
        tree.width = 160;
        tree.height = 120;
        tree.parallelFiles = 4;
        tree.recent.push_back(recording("2024-03-31 01:58:00", 5, 1.0));
        tree.recent.push_back(recording("2024-03-31 02:10:00", 2, 0.5));
        footage::EventRecipe saved;
        saved.recording = recording("2024-03-31 02:00:00", 2, 1.0);
        tree.events.push_back(saved);
        const footage::TreeResult made = footage::buildTeslaCamTree(tree);
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        teslaCam_ = made.teslaCam;
        ASSERT_TRUE(QFile::remove(teslaCam_ + "/RecentClips/2024-03-31_02-01-back.mp4"));
    }

    QTemporaryDir dir_;
    QString teslaCam_;
};

TEST_F(SpanTest, EachMinuteOnceInOrderTheCopyWithEveryCameraKeptInEveryZone) {
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        const ScopedTimeZone inZone(zone);
        const std::vector<TableRowPtr> rows = scan(teslaCam_);
        // 02:10 does not exist on Berlin's clocks that night; the car's names still say it.
        const std::vector<SpanMinute> span =
            spanMinutes(rows, parseSpanMoment("2024-03-31 01:59"), parseSpanMoment("2024-03-31T02:11"));
        EXPECT_EQ(named(span), (std::vector<QString>{"01:59 R", "02:00 R", "02:01 S", "02:02 R", "02:10 R"}));
        EXPECT_EQ(named(spanMinutes(rows)).size(), 7u); // the whole of every video, each minute once

        ExportVideoState state;
        state.span = span;
        const std::optional<ExportMovie> movie = ExportComposer(state).buildExportComposition(Camera::all);
        ASSERT_TRUE(movie);
        // Five minutes of a second each, back to back: the gap from 02:03 to 02:10 is cut out.
        EXPECT_EQ(movie->composition->duration(), media::MediaTime(5, 1));
    }
}

TEST(SpanMoment, TheCarsWallClockWithOrWithoutSeconds) {
    EXPECT_EQ(parseSpanMoment(" 2024-06-01 08:05 "), QDateTime(QDate(2024, 6, 1), QTime(8, 5), Qt::UTC));
    EXPECT_EQ(parseSpanMoment("2024-06-01T08:05:30"), QDateTime(QDate(2024, 6, 1), QTime(8, 5, 30), Qt::UTC));
    for (const char* bad : {"08:05", "2024-06-01", "2024-02-30 08:05", "2024-06-01 24:00", "2024-06-01 8:05",
                            "2024-06-01 08:05 extra", ""})
        EXPECT_FALSE(parseSpanMoment(bad).isValid()) << bad;
}

#ifdef CAMDECK_CLI
QProcess* runCli(QProcess& child, const QStringList& arguments) {
    child.start(CAMDECK_CLI, arguments);
    EXPECT_TRUE(child.waitForFinished(120000));
    return &child;
}

TEST_F(SpanTest, TheCommandLineExportsTheSpanAsOneMovieEachMinuteOnceInOrder) {
    const ScopedTimeZone berlin("Europe/Berlin");
    const QString out = dir_.filePath("night.mp4");
    QProcess child;
    runCli(child, {"export", teslaCam_, "--from", "2024-03-31 02:01", "--to", "2024-03-31 03:00", "--out",
                   out, "--preset", "1280x960", "--overlay"});
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const testing::ProbedVideo probed = testing::probe(out);
    EXPECT_NEAR(probed.duration, 1.0 + 1.0 + 1.0 + 0.5, 0.001); // 02:01, 02:02, 02:10 and 02:11

    // The front tile's frame codes: each recording counts its frames from 0, 36 a minute here.
    std::vector<std::int64_t> expected;
    for (int code = 36; code < 72; ++code) // 02:01 from the event (the Recent Clips copy lacks a camera)
        expected.push_back(code);
    for (int code = 144; code < 180; ++code) // 02:02, the fifth minute of the first drive
        expected.push_back(code);
    for (int code = 0; code < 54; ++code) // 02:10 and the half second of 02:11
        expected.push_back(code);
    const media::Asset asset = media::Asset::open(out.toStdString());
    media::AssetReader reader(asset, asset.videoTracks().front().trackID);
    ASSERT_TRUE(reader.startReading());
    std::vector<std::int64_t> codes;
    while (auto frame = reader.copyNextFrame()) {
        const AVFrame& picture = *frame->picture;
        codes.push_back(footage::decodeFrameIndex(picture.data[0], 640, 480, picture.linesize[0]));
    }
    EXPECT_EQ(codes, expected);
}

TEST_F(SpanTest, TheCommandLineRefusesBadSpansWithExitStatusTwo) {
    const QString out = dir_.filePath("never.mp4");
    const QStringList base{"export", teslaCam_, "--out", out};
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--from", "2024-03-31 7:00", "--to", "2024-03-31 08:00"}, "bad --from 2024-03-31 7:00"},
        {{"--from", "2024-03-31 02:00", "--to", "2024-03-31 01:00"},
         "--to 2024-03-31 01:00 is not after --from 2024-03-31 02:00"},
        {{"--from", "2024-03-31 02:00"}, "--from needs --to"},
        {{"--from", "2024-03-31 05:00", "--to", "2024-03-31 06:00"},
         "nothing recorded from 2024-03-31 05:00"},
        {{"--from", "2024-03-31 02:00", "--to", "2024-03-31 03:00", "--video", teslaCam_ + "/RecentClips"},
         "give them without --video"},
        {{"--from", "2024-03-31 02:00", "--to", "2024-03-31 03:00", "--range", "0-1"},
         "a span takes only --from and --to"},
    };
    for (const auto& [arguments, message] : cases) {
        QProcess child;
        runCli(child, base + arguments);
        EXPECT_EQ(child.exitCode(), 2) << message;
        EXPECT_TRUE(child.readAllStandardError().contains(message)) << message;
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}
#endif

} // namespace
} // namespace camdeck
