// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryFixture.h"
#include "make-footage/DriveScript.h"
#include "media/FFmpegHandles.h"
#include "media/FrameScaler.h"
#include "telemetry/BurnInOverlay.h"
#include "telemetry/InstrumentPanel.h"
#include "telemetry/TelemetryCache.h"

#include <QPainter>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

using namespace camdeck;
using namespace camdeck::telemetry;
using namespace camdeck::telemetry::testing;
using media::MediaTime;

namespace {

// Checks the burnt-in date, time and speed band and the instrument panel at two levels. The BurnIn
// tests call the overlay functions directly, on timelines that driveComposition builds from the
// shared footage or on raw frames filled with flat colours. The BurnInExport test runs the command
// line program twice, with and without the overlay, and compares the first pictures that
// firstPictureLuma decodes. The expected texts rest on the start time and drive offset set in the
// fixture, so a change there must be carried over here.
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
        // Times count ten-thousandths of a second, so minute 2 goes in at 40000/10000 = 4 s. The
        // test takes a false result as success.
        EXPECT_FALSE(track->insertTimeRange({MediaTime(0, 10000), asset.duration()}, asset,
                                            asset.videoTracks().front().trackID,
                                            MediaTime(20000 * minute, 10000)));
    }
    return composition;
}

// The luma of the first picture of a movie, decoded by the ffmpeg command.
QByteArray firstPictureLuma(const QString& movie) {
    QProcess ffmpeg;
    // Raw gray output is one byte per pixel without header or row padding, so the pixel at x, y is
    // byte y * width + x.
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-i", movie, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return. After a failure the result may be short or empty, so callers check its size
    // before indexing.
    EXPECT_TRUE(ffmpeg.waitForFinished(60000));
    return ffmpeg.readAllStandardOutput();
}

// Over `area` of two luma planes `width` wide, leaving out `except`.
double meanDifference(const QByteArray& a, const QByteArray& b, int width, QRect area, QRect except = {}) {
    double sum = 0;
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (except.contains(x, y))
                continue;
            // QByteArray holds char, which may be signed: without the casts to unsigned, 200
            // against 100 would read as -56 against 100 and give 156 instead of 100.
            sum += std::abs(int(std::uint8_t(a[y * width + x])) - int(std::uint8_t(b[y * width + x])));
            ++count;
        }
    // An area with no pixel left to count gives 0 instead of a division by zero.
    return count ? sum / count : 0;
}

// Luma is 150 and the two chroma planes are 140 and 180, so a blend that mixed up the planes would
// show. Rows are filled one at a time because linesize may be larger than the visible width.
media::FramePtr greyPicture(int width, int height) {
    media::FramePtr frame = media::makePictureFrame(width, height, AV_PIX_FMT_YUV420P, true);
    for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < (plane ? height / 2 : height); ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], plane ? 100 + 40 * plane : 150,
                        std::size_t(plane ? width / 2 : width));
    return frame;
}

} // namespace

TEST(BurnIn, BandStaysWithinATenthOfThePicture) {
    for (const QSize size :
         {QSize(2560, 1920), QSize(1920, 1440), QSize(1280, 960), QSize(160, 120), QSize(64, 10)}) {
        const QRect band = burnInBand(size);
        // For the 64 x 10 picture the checks together force an empty band: at most one row is
        // allowed, but a single row at the bottom would start at the odd row 9. Height 0 gives top
        // 10 and bottom 9.
        EXPECT_LE(band.height() * 10, size.height()) << size.height();
        EXPECT_EQ(band.bottom(), size.height() - 1);
        // In 4:2:0 a chroma row covers two luma rows, so an odd top would split one between band
        // and picture.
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
    // The file starts at 12:03:27, so 1.5 s later is 12:03:28.5, and the fraction is cut, not
    // rounded. The speed is 25 * 3.6 = 90 km/h.
    EXPECT_EQ(first.dateTime, "2024-05-11 12:03:28");
    EXPECT_EQ(first.speed, "90 km/h  D");
    // The second minute's front file carries no telemetry: only the date and time.
    const BurnInOverlay::Text second = overlay.textAt(MediaTime(31000, 10000));
    EXPECT_EQ(second.dateTime, "2024-05-11 12:04:28");
    EXPECT_TRUE(second.speed.isEmpty());
    EXPECT_EQ(overlay.textAt(MediaTime(70000, 10000)).dateTime, "") << "after the end";

    const BurnInOverlay mph(driveComposition("left_repeater"), SpeedUnit::milesPerHour, cache);
    // 25 m/s is 55.9 mph, rounded to 56.
    EXPECT_EQ(mph.textAt(MediaTime(15000, 10000)).speed, "56 mph  D");
}

TEST(BurnIn, StampsFromCameraFileNames) {
    EXPECT_EQ(cameraFileStamp("/x/2024-05-11_12-03-27-front.mp4"),
              QDateTime(QDate(2024, 5, 11), QTime(12, 3, 27)));
    // A name without seconds counts as the full minute, and text after the camera name does no
    // harm.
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
    // Format, width and height must be set before this call, which sizes the planes from them.
    // Alignment 0 lets FFmpeg choose, so rows may be padded.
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
    // The picture starts at luma 200, so values below 150 can come only from the dark background
    // and values above 240 only from the text.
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

TEST(BurnIn, PiecesDrawTheSameAsOneDrawingOfBandAndPanel) {
    TelemetryCache cache;
    const BurnInOverlay overlay(driveComposition(), SpeedUnit::kilometresPerHour, cache);
    const QRect tile(640, 0, 640, 480); // the front camera's tile of the six-camera grid, halved
    // One overlay draws all three moments, so nothing it keeps from one may show up in the next.
    // The last, 4.1 s, lies in the third minute, whose front file has no telemetry.
    for (const MediaTime moment :
         {MediaTime(15000, 10000), MediaTime(15300, 10000), MediaTime(41000, 10000)}) {
        const media::FramePtr drawn = greyPicture(1920, 960), expected = greyPicture(1920, 960);
        overlay.draw(moment, tile, *drawn);
        // The same as one band and one panel drawing, blended once each.
        const BurnInOverlay::Text text = overlay.textAt(moment);
        const QRect band = burnInBand(QSize(1920, 960));
        ASSERT_TRUE(blendIntoYuv420(*expected, renderBurnInBand(band.size(), text.dateTime, text.speed),
                                    band.topLeft()));
        if (const auto values = overlay.valuesAt(moment)) {
            TelemetryValues shown = *values; // the panel shows whole degrees and percent
            shown.steeringWheelAngle = std::round(shown.steeringWheelAngle);
            shown.acceleratorPedalPosition = std::round(shown.acceleratorPedalPosition);
            QImage panel(tile.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined contents; without this, stray pixels around the panel
            // would be blended in too.
            panel.fill(Qt::transparent);
            QPainter painter(&panel);
            // The layout is in coordinates of the whole picture, while this image begins at the
            // tile's corner, so x = 640 has to land on 0.
            painter.translate(-tile.topLeft());
            paintInstrumentPanel(painter, BurnInOverlay::panelLayout(tile), shown,
                                 SpeedUnit::kilometresPerHour);
            painter.end();
            ASSERT_TRUE(blendIntoYuv420(*expected, panel, tile.topLeft()));
        }
        int different = 0;
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < (plane ? 480 : 960); ++y)
                for (int x = 0; x < (plane ? 960 : 1920); ++x) {
                    const int a = drawn->data[plane][y * drawn->linesize[plane] + x];
                    const int b = expected->data[plane][y * expected->linesize[plane] + x];
                    // Blending in pieces may round differently from blending once, so a sample may
                    // be off by up to 3.
                    ASSERT_LE(std::abs(a - b), 3)
                        << plane << ": " << x << "," << y << " at " << moment.seconds();
                    different += a != b;
                }
        // The limit is 18432 samples, counted over all three planes: about 0.7 % of 2764800.
        EXPECT_LT(different, 1920 * 960 / 100) << "rounding only";
    }
}

// The burn-in of an export changes the band and, in the front camera's tile, the panel: nothing else.
struct BurnInExportCase {
    const char* name;
    bool sixCameras;
    // The text given to --size; it must name the same dimensions as canvas, which the decoded
    // pictures are checked against.
    const char* size;
    QSize canvas;
    QRect frontTile;
};

class BurnInExport : public ::testing::TestWithParam<BurnInExportCase> {};

TEST_P(BurnInExport, ChangesOnlyTheBandAndThePanelInTheFrontTile) {
    const BurnInExportCase& c = GetParam();
    QTemporaryDir dir;
    QString teslaCam = telemetryFootage().tree.teslaCam, video = telemetryFootage().driveFolder();
    // The six-camera case makes its own footage with pillar cameras, using the same start and
    // drive offset as the shared folder.
    if (c.sixCameras) {
        footage::TreeRecipe recipe;
        recipe.root = dir.path();
        recipe.width = 160;
        recipe.height = 120;
        recipe.pillarCameras = true;
        footage::EventRecipe drive;
        drive.recording.start = QDateTime(QDate(2024, 5, 11), QTime(12, 3, 27));
        drive.recording.minuteSeconds = drive.recording.lastMinuteSeconds = minuteSeconds;
        drive.recording.telemetry = footage::DriveTelemetryRecipe{driveStart, {}};
        recipe.events = {drive};
        const footage::TreeResult tree = footage::buildTeslaCamTree(recipe);
        ASSERT_TRUE(tree.ok) << tree.error.toStdString();
        teslaCam = tree.teslaCam;
        video = tree.eventFolders[0];
    }
    const QString plain = dir.path() + "/plain.mp4", burnt = dir.path() + "/burnt.mp4";
    // Both exports get the same arguments except --overlay, so a difference between the movies
    // comes from the overlay or from how the encoder reacts to it.
    auto exportTo = [&](const QString& out, bool overlay) {
        QStringList arguments{"export", teslaCam, "--video", video,     "--out",
                              out,      "--size", c.size,    "--range", "0-1"};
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
    const int width = c.canvas.width();
    // One byte per pixel: 1280 x 960 needs 1228800 bytes. This also stops the test before
    // meanDifference reads past the end of a short output.
    ASSERT_EQ(a.size(), width * c.canvas.height());
    ASSERT_EQ(b.size(), a.size());
    const QRect band = burnInBand(c.canvas);
    // The panel in the front tile's upper left corner: a fifth of its height (96 px) high, inside a
    // margin of a fortieth of its width (16 px).
    const QRect panel(c.frontTile.left() + 16, 16, 307, 96);
    // Moved in by 8 pixels on each side, so the panel's edges do not count.
    EXPECT_GT(meanDifference(a, b, width, panel.adjusted(8, 8, -8, -8)), 3.0) << "the panel";
    // Every block of the pictures outside the panel and the band is unchanged (a panel elsewhere
    // would change some blocks a lot and the mean of all of them little).
    for (int y = 0; y + 64 <= band.top() - 8; y += 64)
        for (int x = 0; x + 64 <= width; x += 64) {
            const QRect block(x, y, 64, 64);
            // The panel is widened by 8 pixels for the same reason. With four cameras it then
            // spans x 8 to 330 and y 8 to 119, which skips six columns of blocks in the top two
            // rows.
            if (!block.intersects(panel.adjusted(-8, -8, 8, 8))) {
                ASSERT_LT(meanDifference(a, b, width, block), 1.0) << "the block at " << x << "," << y;
            }
        }
    EXPECT_GT(meanDifference(a, b, width, QRect(0, band.top() + 4, width, band.height() - 4)), 10.0)
        << "the band";
}

// The front tile is 640 x 480 in both layouts but starts at x = 0 or x = 640, so a panel drawn at
// a fixed place would fail one of them. The names become part of the test names, where GoogleTest
// does not accept spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BurnInExport,
    ::testing::Values(BurnInExportCase{"fourCameras", false, "1280x960", {1280, 960}, {0, 0, 640, 480}},
                      BurnInExportCase{"sixCameras", true, "1920x960", {1920, 960}, {640, 0, 640, 480}}),
    [](const auto& tested) { return std::string(tested.param.name); });
