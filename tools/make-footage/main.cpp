// SPDX-License-Identifier: GPL-3.0-or-later
// make-footage: generated dashcam footage for tests, benchmarks and the sample folder.
//
//   make-footage --sample DIR                 the sample folder `make run` opens (DIR/TeslaCam)
//   make-footage --file PATH [options]        one camera file
//   make-footage --tree DIR [options]         a TeslaCam folder of Recent Clips and events
//   --busy                                    pictures as busy as a car's, at its bit rate
//   --minute-seconds S                        (--tree) every camera file S seconds long, the last
//                                             minute's too unless a recording says otherwise: a
//                                             drive of hours with events made in seconds
//   --telemetry                               the car's telemetry (a scripted drive) in every frame
//   --cut-off FRACTION                        (--file) keep only that part, as when the car loses
//                                             power before the index is written

#include "make-footage/FootageMaker.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

using namespace camdeck::footage;

namespace {

// Takes exactly two numbers around an "x", both even and at least 16: 1280x960 passes, 1280x961
// and 1280 don't. Width and height may have changed even when it returns false, so use them only
// after true.
bool parseSize(const QString& text, int& width, int& height) {
    const QStringList parts = text.split(u'x');
    bool okWidth = false, okHeight = false;
    if (parts.size() == 2) {
        width = parts[0].toInt(&okWidth);
        height = parts[1].toInt(&okHeight);
    }
    return okWidth && okHeight && width >= 16 && height >= 16 && width % 2 == 0 && height % 2 == 0;
}

// "START[,MINUTES[,LAST_MINUTE_SECONDS]]" with START as yyyy-MM-ddTHH:mm:ss (local time).
std::optional<RecordingRecipe> parseRecording(const QString& text) {
    // Splitting gives at least one part even for empty text, so parts[0] exists. Empty text then
    // fails as an invalid date.
    const QStringList parts = text.split(u',');
    RecordingRecipe recording;
    recording.start = QDateTime::fromString(parts[0], Qt::ISODate);
    bool ok = recording.start.isValid();
    // Each step runs only while ok holds, so a later conversion can't hide an earlier failure.
    // "2024-05-11T09:14:00,3,35" gives files of 60, 60 and 35 s; the start alone gives one file of
    // 60 s. An empty part, as in "START,,35", is refused.
    if (ok && parts.size() > 1)
        recording.minutes = parts[1].toInt(&ok);
    if (ok && parts.size() > 2)
        recording.lastMinuteSeconds = parts[2].toDouble(&ok);
    if (!ok || parts.size() > 3 || recording.minutes < 1 || recording.lastMinuteSeconds <= 0)
        return std::nullopt;
    return recording;
}

// Returns the exit code, so a caller can print and leave with one return statement.
int fail(const QString& message) {
    std::fprintf(stderr, "make-footage: %s\n", qPrintable(message));
    return 1;
}

// Turns a build result into the exit code: 0 with a summary on stdout, or 1 with the error on
// stderr. The count is that of result.files, which for the sample folder takes in the encrypted
// clips.
int report(const TreeResult& result, const QElapsedTimer& timer) {
    if (!result.ok)
        return fail(result.error);
    std::printf("%s: %lld camera files in %.1f s\n", qPrintable(result.teslaCam),
                qlonglong(result.files.size()), timer.elapsed() / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Text is drawn with Qt's fonts, which need a GUI application but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks the platform plugin while this object is built, so the variable must be set before
    // it.
    QGuiApplication app(argc, argv);
    // Keeps FFmpeg's own messages below error level out of the output.
    av_log_set_level(AV_LOG_ERROR);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes synthetic dashcam footage."));
    parser.addHelpOption();
    const QCommandLineOption sample(
        QStringLiteral("sample"), QStringLiteral("Write the sample folder into DIR."), QStringLiteral("DIR"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("Write one camera file."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption tree(QStringLiteral("tree"), QStringLiteral("Write a TeslaCam folder into DIR."),
                                  QStringLiteral("DIR"));
    // The default is text and goes through parseSize like a typed value, so it has to meet the
    // same rules.
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Picture size (default 1280x960)."),
                                  QStringLiteral("WxH"), QStringLiteral("1280x960"));
    const QCommandLineOption newerCar(QStringLiteral("newer-car"),
                                      QStringLiteral("2896x1876 front, 1448x938 other cameras."));
    const QCommandLineOption fps(QStringLiteral("fps"), QStringLiteral("Frames per second (default 36)."),
                                 QStringLiteral("N"), QStringLiteral("36"));
    const QCommandLineOption hevc(QStringLiteral("hevc"), QStringLiteral("HEVC instead of H.264."));
    const QCommandLineOption camera(QStringLiteral("camera"), QStringLiteral("Camera name (--file)."),
                                    QStringLiteral("NAME"), kFrontCamera);
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Length (--file, default 60)."), QStringLiteral("S"),
                                     QStringLiteral("60"));
    // Has no default value. Without it the current time is used, which is decided where the recipe
    // is filled in.
    const QCommandLineOption start(QStringLiteral("start"),
                                   QStringLiteral("Time of the first frame, yyyy-MM-ddTHH:mm:ss (--file)."),
                                   QStringLiteral("TIME"));
    const QCommandLineOption firstFrame(QStringLiteral("first-frame"),
                                        QStringLiteral("Frame code of the first frame (--file)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption noBack(QStringLiteral("no-back"), QStringLiteral("No back camera (--tree)."));
    const QCommandLineOption sixCameras(QStringLiteral("six-cameras"),
                                        QStringLiteral("Also the two pillar cameras (--tree)."));
    const QCommandLineOption secondStamps(QStringLiteral("second-stamps"),
                                          QStringLiteral("Recent Clips named with seconds (--tree)."));
    const QCommandLineOption recent(QStringLiteral("recent"),
                                    QStringLiteral("Recent Clips recording START[,MINUTES[,LAST_SECONDS]]."),
                                    QStringLiteral("REC"));
    const QCommandLineOption saved(QStringLiteral("saved"), QStringLiteral("Saved event, as --recent."),
                                   QStringLiteral("REC"));
    const QCommandLineOption sentry(QStringLiteral("sentry"), QStringLiteral("Sentry event, as --recent."),
                                    QStringLiteral("REC"));
    const QCommandLineOption telemetry(
        QStringLiteral("telemetry"),
        QStringLiteral("The car's telemetry of a scripted drive in every frame."));
    parser.addOptions({sample, file, tree, size, newerCar, fps, hevc, camera, seconds, start, firstFrame,
                       noBack, secondStamps, recent, saved, sentry, telemetry});
    const QCommandLineOption busy(
        QStringLiteral("busy"),
        QStringLiteral("Moving detail and noise at the car's bit rate (--file, --tree)."));
    parser.addOption(busy);
    const QCommandLineOption cutOff(
        QStringLiteral("cut-off"),
        QStringLiteral("Keep only FRACTION of the file, without its index (--file)."),
        QStringLiteral("FRACTION"));
    parser.addOption(cutOff);
    parser.addOption(sixCameras);
    const QCommandLineOption minuteSeconds(
        QStringLiteral("minute-seconds"),
        QStringLiteral("Length of every camera file, the last minute's unless given (--tree, default 60)."),
        QStringLiteral("S"));
    parser.addOption(minuteSeconds);
    // Ends the program itself for --help and for an unknown option, so every option must be
    // registered before this call.
    parser.process(app);

    QElapsedTimer timer;
    timer.start();
    // Handled before the other options are checked, so size, rate and codec have no effect on the
    // sample. When several modes are given, --sample comes before --file and --file before --tree.
    if (parser.isSet(sample))
        return report(buildSampleFolder(parser.value(sample)), timer);

    int width = 0, height = 0;
    // The checks from here to the codec serve both --file and --tree. They also run when no mode
    // is given, so a bad size ends with code 1 rather than the help text.
    if (!parseSize(parser.value(size), width, height))
        return fail(QStringLiteral("bad --size: ") + parser.value(size));
    // Shared by the number conversions below. Each one overwrites it, so it has to be tested
    // before the next.
    bool ok = false;
    const double framesPerSecond = parser.value(fps).toDouble(&ok);
    if (!ok || framesPerSecond <= 0)
        return fail(QStringLiteral("bad --fps"));
    const VideoCodec codec = parser.isSet(hevc) ? VideoCodec::hevc : VideoCodec::h264;
    // Checked before any file is made, so the refusal leaves nothing behind on disk.
    if (parser.isSet(telemetry) && codec == VideoCodec::hevc)
        return fail(QStringLiteral("--telemetry needs H.264"));

    if (parser.isSet(file)) {
        CameraFileRecipe recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.framesPerSecond = framesPerSecond;
        recipe.codec = codec;
        recipe.busy = parser.isSet(busy);
        recipe.cameraName = parser.value(camera);
        // Unlike a recording in a tree, a single file may be longer than 60 s; the only limit
        // checked here is that it is above 0.
        recipe.durationSeconds = parser.value(seconds).toDouble(&ok);
        if (!ok || recipe.durationSeconds <= 0)
            return fail(QStringLiteral("bad --seconds"));
        recipe.firstFrameIndex = parser.value(firstFrame).toLongLong(&ok);
        if (!ok || recipe.firstFrameIndex < 0)
            return fail(QStringLiteral("bad --first-frame"));
        // The chosen time is checked below in either case, so a mistyped --start is reported and
        // not replaced by the current time.
        recipe.startTime = parser.isSet(start) ? QDateTime::fromString(parser.value(start), Qt::ISODate)
                                               : QDateTime::currentDateTime();
        if (!recipe.startTime.isValid())
            return fail(QStringLiteral("bad --start"));
        // Called once rate, length and start time are set, the same order as in addRecording. The
        // 0 starts the file at the beginning of the drive.
        if (parser.isSet(telemetry))
            addDriveTelemetry(recipe, 0);
        const CameraFileResult result = writeCameraFile(parser.value(file), recipe);
        if (!result.ok)
            return fail(result.error);
        // The whole file is written first and then shortened. The fraction must lie strictly
        // between 0 and 1: 0.5 is accepted, while 0 and 1 are refused.
        if (parser.isSet(cutOff)) {
            const double kept = parser.value(cutOff).toDouble(&ok);
            if (!ok || kept <= 0 || kept >= 1 || !cutOffFile(parser.value(file), kept))
                return fail(QStringLiteral("bad --cut-off"));
        }
        // The frame count and length are those of the file as encoded, before any cut. A second
        // has 10000 ticks, so 600000 ticks print as 60.0000 s.
        std::printf("%s: %d frames, %.4f s\n", qPrintable(parser.value(file)), result.frameCount,
                    result.durationTicks / 10000.0);
        return 0;
    }

    if (parser.isSet(tree)) {
        TreeRecipe recipe;
        recipe.root = parser.value(tree);
        recipe.width = width;
        recipe.height = height;
        // Sets the front and side sizes, which win over the width and height from --size in
        // cameraRecipe.
        if (parser.isSet(newerCar))
            useNewerCarSizes(recipe);
        recipe.framesPerSecond = framesPerSecond;
        recipe.codec = codec;
        recipe.backCamera = !parser.isSet(noBack);
        recipe.busy = parser.isSet(busy);
        recipe.pillarCameras = parser.isSet(sixCameras);
        recipe.recentStamps = parser.isSet(secondStamps) ? StampStyle::seconds : StampStyle::minutes;
        // Every recording gets its own copy, so each one starts the drive afresh from the same
        // default settings.
        const std::optional<DriveTelemetryRecipe> drive =
            parser.isSet(telemetry) ? std::optional(DriveTelemetryRecipe{}) : std::nullopt;
        // A given value must be above 0, so 0 can stand for an option that wasn't set.
        double fileSeconds = 0; // 0: the car's minute
        if (parser.isSet(minuteSeconds)) {
            fileSeconds = parser.value(minuteSeconds).toDouble(&ok);
            // The limit is 60 because the stamps of a recording lie 60 s apart: a longer file
            // would run into the minute of the next one.
            if (!ok || fileSeconds <= 0 || fileSeconds > 60)
                return fail(QStringLiteral("bad --minute-seconds"));
        }
        // A recording's own last-minute length wins; else every file is as long as the others.
        auto shorten = [&](RecordingRecipe& recording, const QString& text) {
            if (fileSeconds <= 0)
                return;
            recording.minuteSeconds = fileSeconds;
            // Two commas mean the text has a third part, its own last length. With
            // --minute-seconds 10, "START,3" gives three files of 10 s, while "START,3,35" gives
            // 10, 10 and 35 s.
            if (text.count(u',') < 2)
                recording.lastMinuteSeconds = fileSeconds;
        };
        // The option may be repeated, and each use adds one recording. All texts are parsed before
        // the build starts, so a bad one ends the run with nothing written.
        for (const QString& text : parser.values(recent)) {
            const auto recording = parseRecording(text);
            if (!recording)
                return fail(QStringLiteral("bad --recent: ") + text);
            recipe.recent.push_back(*recording);
            recipe.recent.back().telemetry = drive;
            // Runs after parsing because it replaces the 60 s defaults that parseRecording leaves
            // in place, and it needs the original text to tell a default from a given length.
            shorten(recipe.recent.back(), text);
        }
        // Saved events are added before Sentry events whatever their order on the command line,
        // and the result lists the event folders in that order. The pairs hold pointers, so the
        // options aren't copied.
        for (const auto& [option, kind] :
             {std::pair{&saved, EventKind::saved}, {&sentry, EventKind::sentry}}) {
            for (const QString& text : parser.values(*option)) {
                const auto recording = parseRecording(text);
                if (!recording)
                    return fail(QStringLiteral("bad event: ") + text);
                EventRecipe event;
                event.kind = kind;
                event.recording = *recording;
                event.recording.telemetry = drive;
                shorten(event.recording, text);
                event.json = EventJson{};
                // Here the moment of the event is the start of the recording itself, not a point
                // near its end as in the sample folder.
                event.json->timestamp = recording->start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
                event.json->city = QStringLiteral("Springfield");
                event.json->est_lat = QStringLiteral("37.5");
                event.json->est_lon = QStringLiteral("-122.25");
                // The reason follows the kind, so event.json agrees with the folder the event is
                // put in. The thumb flag keeps its default, so each event gets a thumb.png too.
                event.json->reason = kind == EventKind::saved
                                         ? QStringLiteral("user_interaction_dashcam_icon_tapped")
                                         : QStringLiteral("sentry_aware_object_detection");
                recipe.events.push_back(std::move(event));
            }
        }
        return report(buildTeslaCamTree(recipe), timer);
    }

    // Reached when no mode was given. It prints the help and ends the process with code 2, which
    // tells wrong usage apart from the 1 that fail returns.
    parser.showHelp(2);
}
