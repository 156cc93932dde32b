// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryFixture.h"
#include "make-footage/DriveScript.h"
#include "media/FFmpegHandles.h"
#include "telemetry/BurnInOverlay.h"
#include "telemetry/TelemetryCache.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace camdeck;
using namespace camdeck::telemetry;
using namespace camdeck::telemetry::testing;
using media::MediaTime;

namespace {

QString driveFile(int minute, const char* camera) {
    return telemetryFootage().driveFolder() +
           QDateTime(QDate(2024, 5, 11), QTime(12, 3 + minute, 27)).toString("/yyyy-MM-dd_HH-mm-ss-") +
           camera + ".mp4";
}

// The export's front track: the three minutes back to back, 2 s each.
media::Composition driveComposition(const char* camera = "front") {
    media::Composition composition;
    media::CompositionTrack* track = composition.addMutableTrack();
    for (int minute = 0; minute < 3; ++minute) {
        const media::Asset asset = media::Asset::open(driveFile(minute, camera).toStdString());
        EXPECT_TRUE(asset.isReadable());
        EXPECT_FALSE(track->insertTimeRange({MediaTime(0, 10000), asset.duration()}, asset,
                                            asset.videoTracks().front().trackID,
                                            MediaTime(20000 * minute, 10000)));
    }
    return composition;
}

// The luma of the first picture of a movie, decoded by the ffmpeg command.
QByteArray firstPictureLuma(const QString& movie) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-i", movie, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    EXPECT_TRUE(ffmpeg.waitForFinished(60000));
    return ffmpeg.readAllStandardOutput();
}

double meanDifference(const QByteArray& a, const QByteArray& b, int width, int firstRow, int lastRow) {
    double sum = 0;
    for (int y = firstRow; y < lastRow; ++y)
        for (int x = 0; x < width; ++x)
            sum += std::abs(int(std::uint8_t(a[y * width + x])) - int(std::uint8_t(b[y * width + x])));
    return sum / (double(width) * (lastRow - firstRow));
}

} // namespace

TEST(BurnIn, BandStaysWithinATenthOfThePicture) {
    for (const QSize size :
         {QSize(2560, 1920), QSize(1920, 1440), QSize(1280, 960), QSize(160, 120), QSize(64, 10)}) {
        const QRect band = burnInBand(size);
        EXPECT_LE(band.height() * 10, size.height()) << size.height();
        EXPECT_EQ(band.bottom(), size.height() - 1);
        EXPECT_EQ(band.top() % 2, 0);
        EXPECT_EQ(band.width(), size.width());
    }
    EXPECT_GE(burnInBand(QSize(1280, 960)).height(), 60) << "text of ~34 px on a 1280 x 960 copy";
}

TEST(BurnIn, TextIsTheFilesStampPlusTheOffsetAndTheSpeed) {
    TelemetryCache cache;
    const BurnInOverlay overlay(driveComposition(), SpeedUnit::kilometresPerHour, cache);
    // 1.5 s into the first minute: 30 + 1.5 s into the drive, cruising at 25 m/s in drive.
    const BurnInOverlay::Text first = overlay.textAt(MediaTime(15000, 10000));
    EXPECT_EQ(first.dateTime, "2024-05-11 12:03:28");
    EXPECT_EQ(first.speed, "90 km/h  D");
    // The second minute's front file carries no telemetry: only the date and time.
    const BurnInOverlay::Text second = overlay.textAt(MediaTime(31000, 10000));
    EXPECT_EQ(second.dateTime, "2024-05-11 12:04:28");
    EXPECT_TRUE(second.speed.isEmpty());
    EXPECT_EQ(overlay.textAt(MediaTime(70000, 10000)).dateTime, "") << "after the end";

    const BurnInOverlay mph(driveComposition("left_repeater"), SpeedUnit::milesPerHour, cache);
    EXPECT_EQ(mph.textAt(MediaTime(15000, 10000)).speed, "56 mph  D");
}

TEST(BurnIn, StampsFromCameraFileNames) {
    EXPECT_EQ(cameraFileStamp("/x/2024-05-11_12-03-27-front.mp4"),
              QDateTime(QDate(2024, 5, 11), QTime(12, 3, 27)));
    EXPECT_EQ(cameraFileStamp("/x/2024-05-11_12-03-back-transcoded.mp4"),
              QDateTime(QDate(2024, 5, 11), QTime(12, 3)));
    EXPECT_FALSE(cameraFileStamp("/x/notes.txt").isValid());
    EXPECT_FALSE(cameraFileStamp("/x/garbage-front.mp4").isValid());
}

TEST(BurnIn, BlendsOnlyTheBandIntoThePicture) {
    media::FramePtr frame = media::makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 320;
    frame->height = 240;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < (plane ? 120 : 240); ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], plane ? 128 : 200,
                        plane ? 160 : 320);
    const QRect band = burnInBand(QSize(320, 240));
    ASSERT_TRUE(blendIntoYuv420(*frame, renderBurnInBand(band.size(), "2024-05-11 12:03:28", "90 km/h  D"),
                                band.topLeft()));
    for (int y = 0; y < band.top(); ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(frame->data[0][y * frame->linesize[0] + x], 200) << x << "," << y;
    int darkened = 0, white = 0;
    for (int y = band.top(); y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const int luma = frame->data[0][y * frame->linesize[0] + x];
            darkened += luma < 150;
            white += luma > 240;
        }
    EXPECT_GT(darkened, band.width() * band.height() / 2) << "a dark band";
    EXPECT_GT(white, 50) << "white text";
}

TEST(BurnIn, ExportWithOverlayChangesOnlyTheBandAndThePanel) {
    QTemporaryDir dir;
    const QString plain = dir.path() + "/plain.mp4", burnt = dir.path() + "/burnt.mp4";
    auto exportTo = [&](const QString& out, bool overlay) {
        QStringList arguments{"export",   telemetryFootage().tree.teslaCam,
                              "--video",  telemetryFootage().driveFolder(),
                              "--out",    out,
                              "--preset", "1280x960",
                              "--range",  "0-1"};
        if (overlay)
            arguments << "--overlay";
        QProcess cli;
        cli.start(CAMDECK_CLI_PATH, arguments);
        EXPECT_TRUE(cli.waitForFinished(300000));
        return cli.exitCode();
    };
    ASSERT_EQ(exportTo(plain, false), 0);
    ASSERT_EQ(exportTo(burnt, true), 0);
    const QByteArray a = firstPictureLuma(plain), b = firstPictureLuma(burnt);
    ASSERT_EQ(a.size(), 1280 * 960);
    ASSERT_EQ(b.size(), a.size());
    const QRect band = burnInBand(QSize(1280, 960));
    // The instrument panel in the upper left corner, sized for the front camera's 640 x 480 tile: 96
    // pixels high (a fifth of the tile) from 16 down (the margin).
    const int panelBottom = 16 + 96;
    EXPECT_LT(meanDifference(a, b, 1280, panelBottom + 16, band.top() - 16), 1.0)
        << "the picture between the panel and the band";
    EXPECT_GT(meanDifference(a, b, 1280, 16 + 8, panelBottom - 8), 3.0) << "the panel";
    EXPECT_GT(meanDifference(a, b, 1280, band.top() + 4, 960), 10.0) << "the band";
}
