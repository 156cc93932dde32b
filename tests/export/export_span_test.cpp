// SPDX-License-Identifier: GPL-3.0-or-later
// A span across videos: every minute recorded between two moments, from Recent Clips and events alike,
// each once (the copy with every camera), the gaps between recordings cut out.
#include "FootageFixture.h"
#include "export/ExportComposition.h"
#include "export/ExportSpan.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// `minutes` files a camera, a second long but the last.
footage::RecordingSpec recording(const char* start, int minutes, double lastSeconds) {
    footage::RecordingSpec spec;
    spec.start = at(start);
    spec.minutes = minutes;
    spec.minuteSeconds = 1.0;
    spec.lastMinuteSeconds = lastSeconds;
    return spec;
}

class SpanTest : public ::testing::Test {
protected:
    // Recent Clips 08:00 to 08:04 and 08:10 to 08:11 (seconds-long minutes), a Saved event holding
    // copies of 08:02 and 08:03; the Recent Clips 08:03 has lost its back camera file.
    void SetUp() override {
        footage::TreeSpec tree;
        tree.root = dir_.path();
        tree.width = 160;
        tree.height = 120;
        tree.parallelFiles = 4;
        tree.recent.push_back(recording("2024-06-01 08:00:00", 5, 1.0));
        tree.recent.push_back(recording("2024-06-01 08:10:00", 2, 0.5));
        footage::EventSpec saved;
        saved.recording = recording("2024-06-01 08:02:00", 2, 1.0);
        tree.events.push_back(saved);
        const footage::TreeResult made = footage::buildTeslaCamTree(tree);
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        teslaCam_ = made.teslaCam;
        ASSERT_TRUE(QFile::remove(teslaCam_ + "/RecentClips/2024-06-01_08-03-back.mp4"));
        VideoListController list;
        LibraryScan scan(list);
        scan.currentTeslaCamFolder = teslaCam_;
        scan.scanFolder();
        rows_ = list.content();
    }

    QTemporaryDir dir_;
    QString teslaCam_;
    std::vector<TableRowPtr> rows_;
};

TEST_F(SpanTest, EachMinuteOnceInOrderTheCopyWithEveryCameraKept) {
    const std::vector<SpanMinute> span =
        spanMinutes(rows_, parseSpanMoment("2024-06-01 08:01"), parseSpanMoment("2024-06-01T08:11"));
    std::vector<QString> minutes;
    for (const SpanMinute& minute : span)
        minutes.push_back(minute.minute.toString("HH:mm") + (minute.folder.endsWith("RecentClips") ? " R" : " S"));
    EXPECT_EQ(minutes, (std::vector<QString>{"08:01 R", "08:02 R", "08:03 S", "08:04 R", "08:10 R"}));

    ExportVideoState state;
    state.span = span;
    const std::optional<ExportMovie> movie = ExportComposer(state).buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    // Five minutes of a second each, back to back: the gap from 08:05 to 08:10 is cut out.
    EXPECT_EQ(movie->composition->duration(), media::MediaTime(5, 1));
    EXPECT_TRUE(parseSpanMoment("08:01").isNull());
}

#ifdef CAMDECK_CLI
TEST_F(SpanTest, TheCommandLineExportsTheSpanAsOneMovieOfItsRecordedLength) {
    const QString out = dir_.filePath("morning.mp4");
    QProcess child;
    child.start(CAMDECK_CLI, {"export", teslaCam_, "--from", "2024-06-01 08:03", "--to", "2024-06-01 09:00",
                              "--out", out, "--preset", "1280x960", "--overlay"});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const testing::ProbedVideo movie = testing::probe(out);
    EXPECT_NEAR(movie.duration, 1.0 + 1.0 + 1.0 + 0.5, 0.001); // 08:03, 08:04, 08:10 and 08:11
    EXPECT_EQ(movie.frames, 36 + 36 + 36 + 18);                 // every frame, as recorded

    QProcess empty;
    empty.start(CAMDECK_CLI, {"export", teslaCam_, "--from", "2024-06-01 07:00", "--to", "2024-06-01 07:30",
                              "--out", out});
    ASSERT_TRUE(empty.waitForFinished(60000));
    EXPECT_EQ(empty.exitCode(), 1);
    EXPECT_TRUE(empty.readAllStandardError().contains("nothing recorded from 2024-06-01 07:00"));
}
#endif

} // namespace
} // namespace camdeck
