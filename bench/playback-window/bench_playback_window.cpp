// SPDX-License-Identifier: GPL-3.0-or-later
// The real window playing a two-minute Saved Clips event of four 1280 x 960 cameras at 36 fps, under
// Xvfb (QT_QPA_PLATFORM=xcb) or any other display:
//   - rate 1 for 10 s: distinct frames each camera view painted per second, and the largest gap between
//     the frame indices the four views showed at the same moment (read from the frame code);
//   - rate 10 for 3 s: media seconds the playhead advanced per wall second;
//   - 20 hover moves over the scrubber while paused: time until every view shows the keyframe preview
//     of the hovered moment (a picture of the second before it), and until the exact frame once the
//     pointer rests; then 20 moves that each come 150 ms after the last preview, while the exact
//     frame of the last place is being decoded (a pointer resting a moment, then moving on).
//   bench_playback_window [--newer-car [--six]]: the newer car's busy minutes (2896 x 1876 front,
//   1448 x 938 elsewhere, cached for all the benchmarks) instead of four 1280 x 960 cameras; --six
//   adds the two pillar cameras.
//   --sync [--runs N] instead looks at the views as a 30 fps screen capture would (what each view
//   shows, read from the frame code, 30 times a second): rate 2 from 0:50 to 1:10 (N runs), rate 4
//   across 1:00 and rate 10: distinct frames per second per camera and how many frames apart the
//   cameras are; the end of the video at rates 1, 2, 4 and 10: the frame each camera stops on, how long
//   after the pause every view shows the last frame and every player is idle; then
//   40 steps back while paused from two keyframes, each after every player is idle (time until every
//   view shows the frame before; the steps across a keyframe apart), and 20 comma presses at a key
//   repeat of 10 per second (steps lost); --steps-only measures these alone, --end-only the end alone
//   (--runs N times), --rate2-only the runs at rate 2 alone. Pin it with taskset -c 0-3
//   or -c 0,1.
//   --telemetry: the front camera's files carry the car's telemetry (a copy of each with the scripted
//   drive's SEI, cached beside the footage), so the window draws its instrument panel over the front
//   view; --hide-overlay turns View > Show Telemetry off, for the same figures without the panel.
// Figures only; nothing is asserted.

#include "BenchFootage.h"
#include "NewerCarFootage.h"
#include "TelemetryCopy.h"
#include "make-footage/FrameCode.h"
#include "platform/Settings.h"
#include "playback/CameraView.h"
#include "playback/PlayerControls.h"
#include "playback/ScrubberView.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/VideoListView.h"
#include "shell/VideoTableModel.h"
#include "shell/WindowPlaybackSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

using namespace camdeck;

namespace {

constexpr int minutes = 2;
const char* const suffixes[] = {"-front.mp4", "-left_repeater.mp4", "-right_repeater.mp4",
                                "-back.mp4",  "-left_pillar.mp4",   "-right_pillar.mp4"};

bool newerCar = false;
int cameras = 4;
bool withTelemetry = false;

std::filesystem::path minuteFile(int camera, int minute) {
    const std::filesystem::path file =
        newerCar ? bench::newerCarMinuteFile(camera, minute) : bench::cameraMinuteFile(camera, minute);
    if (!withTelemetry || camera != 0)
        return file;
    const QString copy =
        bench::footageFolder() + "/telemetry-" + QString::fromStdString(file.filename().string());
    if (!QFileInfo::exists(copy) && !bench::copyWithTelemetry(QString::fromStdString(file.string()), copy)) {
        std::fprintf(stderr, "could not add telemetry to %s\n", file.c_str());
        std::exit(1);
    }
    return copy.toStdString();
}

// An event folder of the cached car-size minute files, linked under the names the car gives them.
QString makeTeslaCam(const QString& root) {
    const QString folder = root + "/TeslaCam/SavedClips/2021-05-01_10-15-30";
    QDir().mkpath(folder);
    const QDateTime start(QDate(2021, 5, 1), QTime(10, 14, 30));
    for (int minute = 0; minute < minutes; ++minute) {
        const QString stamp = start.addSecs(60 * minute).toString("yyyy-MM-dd_HH-mm-ss");
        for (int camera = 0; camera < cameras; ++camera) {
            const std::filesystem::path source = minuteFile(camera, minute);
            const std::filesystem::path target = (folder + "/" + stamp + suffixes[camera]).toStdString();
            std::error_code error;
            std::filesystem::create_hard_link(source, target, error);
            if (error)
                std::filesystem::copy_file(source, target, error);
        }
    }
    return root + "/TeslaCam";
}

void spin(double seconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Counts the pictures a camera view paints and remembers the frame code of the last one.
class PaintProbe : public QObject {
public:
    PaintProbe(CameraView* view) : view_(view) { view->installEventFilter(this); }
    std::set<std::int64_t> framesPainted;
    std::int64_t lastIndex = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && view_->player()) {
            const media::ShownFrame& frame = view_->player()->currentFrame();
            if (frame.isValid() && frame.time.timeScale > 0) {
                lastIndex = footage::decodeFrameIndex(frame.image);
                framesPainted.insert(lastIndex);
            }
        }
        return false;
    }

private:
    CameraView* view_;
};

// Waits with the event loop asleep between events, as the window's is: polling would take a core
// from the decoders.
void wait(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The frame a view shows, counted from the start of the video (the cached minutes code their frames
// from minute x 2200, 36 per second); -1 without a picture.
std::int64_t shownFrame(const CameraView* view) {
    const std::int64_t index = footage::decodeFrameIndex(view->player()->currentFrame().image);
    return index < 0 ? -1 : index / 2200 * 36 * 60 + index % 2200;
}

struct CaptureFigures {
    double leastDistinctPerSecond = 1e9; // over the whole seconds of the capture and the cameras
    double meanDistinctPerSecond = 0;
    std::int64_t largestSpread = 0; // frames between the cameras' pictures in one sample
    std::int64_t samples = 0;
    std::int64_t widerThanTwo = 0;
};

// What each view shows, 30 times a second for `seconds`.
CaptureFigures capture(const std::vector<CameraView*>& views, double seconds) {
    std::vector<std::vector<std::int64_t>> shown(views.size()); // per camera, per sample
    CaptureFigures figures;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(33);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        std::int64_t low = INT64_MAX, high = INT64_MIN;
        for (std::size_t i = 0; i < views.size(); ++i) {
            const std::int64_t frame = shownFrame(views[i]);
            shown[i].push_back(frame);
            low = std::min(low, frame);
            high = std::max(high, frame);
        }
        if (low >= 0) {
            figures.largestSpread = std::max(figures.largestSpread, high - low);
            figures.widerThanTwo += high - low > 2 ? 1 : 0;
        }
        ++figures.samples;
    });
    timer.start();
    wait(seconds);
    timer.stop();
    double total = 0;
    int counted = 0;
    for (const auto& samples : shown) {
        for (std::size_t from = 0; from + 30 <= samples.size(); from += 30) {
            const std::set<std::int64_t> distinct(samples.begin() + from, samples.begin() + from + 30);
            figures.leastDistinctPerSecond =
                std::min(figures.leastDistinctPerSecond, double(distinct.size()));
            total += double(distinct.size());
            ++counted;
        }
    }
    figures.meanDistinctPerSecond = counted ? total / counted : 0;
    return figures;
}

double loadAverage() {
    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    return load;
}

void printCapture(const char* what, const CaptureFigures& f) {
    std::printf(
        "%s: distinct frames per second per camera least %.0f, mean %.1f; cameras at most %lld frames "
        "apart (%lld of %lld samples more than 2; load %.1f)\n",
        what, f.leastDistinctPerSecond, f.meanDistinctPerSecond, static_cast<long long>(f.largestSpread),
        static_cast<long long>(f.widerThanTwo), static_cast<long long>(f.samples), loadAverage());
}

// Polled every 2 ms from the event loop, which leaves the cores to the decoders meanwhile.
bool allSettledOn(const std::vector<CameraView*>& views, std::int64_t frame, double timeoutSeconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutSeconds * 1000) {
        if (std::all_of(views.begin(), views.end(),
                        [&](const CameraView* v) { return shownFrame(v) == frame; }))
            return true;
        wait(0.002);
    }
    return false;
}

// Until every view's player is idle (paused, its picture up, the frames for steps back read), within a
// generous bound: the seconds it took, or -1 when it did not get there.
double untilIdle(const std::vector<CameraView*>& views, double boundSeconds = 30) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < boundSeconds * 1000) {
        if (std::all_of(views.begin(), views.end(),
                        [](const CameraView* v) { return v->player()->isIdle(); }))
            return double(timer.elapsed()) / 1000;
        wait(0.01);
    }
    return -1;
}

// A seek while paused, then until every camera shows the same frame and is idle.
std::int64_t seekAndSettle(MultiCameraSession& session, const std::vector<CameraView*>& views, double to) {
    session.seekAllPlayers(to);
    const double idleAfter = untilIdle(views);
    const std::int64_t frame = shownFrame(views.front());
    if (idleAfter < 0 || !allSettledOn(views, frame, 5)) {
        std::printf("at %.1f s: the views did not settle within 30 s\n", to);
        return -1;
    }
    std::printf("at %.1f s: every view idle after %.2f s (its picture up, the frames before it read)\n", to,
                idleAfter);
    return frame;
}

void pressComma(QWidget* window) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
    QApplication::sendEvent(window, &release);
}

// Pauses, seeks, lets the cameras settle a moment, then plays at `rate`.
void playFromPaused(MultiCameraSession& session, double from, float rate) {
    session.setPaused(true);
    session.seekAllPlayers(from);
    wait(0.5);
    session.applyPlaybackRate(rate);
}

void stepFigures(Application& delegate, MultiCameraSession& session, const std::vector<CameraView*>& views);
void endFigures(MultiCameraSession& session, const std::vector<CameraView*>& views);

void syncFigures(Application& delegate, MultiCameraSession& session, const std::vector<CameraView*>& views,
                 int runs) {
    std::printf("load average %.1f at the start\n", loadAverage());
    const auto playFrom = [&](double from, float rate) {
        playFromPaused(session, from, rate);
        wait(0.3); // past the 0.2 s start at normal speed
    };
    for (int run = 1; run <= runs; ++run) {
        playFrom(50, 2);
        char what[64];
        std::snprintf(what, sizeof what, "rate 2, 0:50 to 1:10, run %d", run);
        printCapture(what, capture(views, 9.5));
    }
    if (QCoreApplication::arguments().contains("--rate2-only"))
        return;
    playFrom(40, 4);
    printCapture("rate 4 across 1:00", capture(views, 4.5));
    playFrom(5, 10);
    printCapture("rate 10 from 0:05", capture(views, 5));

    endFigures(session, views);
    session.applyPlaybackRate(1);
    stepFigures(delegate, session, views);
}

// The end of the video at rates 1, 2, 4 and 10, each played from 1.5 s of wall time before it.
void endFigures(MultiCameraSession& session, const std::vector<CameraView*>& views) {
    const double total = session.totalSeconds().value_or(0);
    const std::int64_t last = std::llround(total * 36) - 1;
    for (const float rate : {1.0f, 2.0f, 4.0f, 10.0f}) {
        playFromPaused(session, std::max(0.0, total - 1.5 * rate), rate);
        QElapsedTimer timer;
        timer.start();
        while (!session.paused() && timer.elapsed() < 10000)
            wait(0.002);
        // From the pause at the end: until every view shows the last frame, and until every player
        // is idle (its exact picture up, the frames for steps back read).
        QElapsedTimer settle;
        settle.start();
        const bool allLast = allSettledOn(views, last, 10);
        const double lastAfter = allLast ? double(settle.elapsed()) / 1000 : -1;
        const double idle = untilIdle(views, 10);
        const double idleAfter = idle < 0 ? -1 : double(settle.elapsed()) / 1000;
        std::printf("the end at rate %.0f: frames shown", rate);
        for (const CameraView* view : views)
            std::printf(" %lld", static_cast<long long>(shownFrame(view)));
        std::printf(" (the last is %lld); every view on it after %.2f s, every player idle after %.2f s (-1: "
                    "not within 10 s; load %.1f)\n",
                    static_cast<long long>(last), lastAfter, idleAfter, loadAverage());
    }
}

void stepFigures(Application& delegate, MultiCameraSession& session, const std::vector<CameraView*>& views) {
    session.setPaused(true);
    // Steps back, each waited for, 40 from a keyframe (a keyframe every 36 frames): the first step and
    // the 37th go back across one; from 1:30, and from 1:01 (the 37th into the first minute's file).
    for (const double from : {90.0, 61.0}) {
        std::int64_t frame = seekAndSettle(session, views, from);
        if (frame < 0)
            continue;
        std::vector<double> steps;
        std::vector<double> crossings;
        for (int i = 0; i < 40; ++i) {
            QElapsedTimer timer;
            timer.start();
            const bool acrossKeyframe = frame % 36 == 0;
            pressComma(delegate.window());
            --frame;
            const bool settled = allSettledOn(views, frame, 3);
            steps.push_back(settled ? double(timer.elapsed()) : 3000.0);
            if (acrossKeyframe)
                crossings.push_back(steps.back());
            wait(0.05);
        }
        std::sort(steps.begin(), steps.end());
        std::printf("step back from %.1f s: every view shows the frame before after median %.0f ms, max %.0f "
                    "ms (%zu steps); across a keyframe:",
                    from, steps[steps.size() / 2], steps.back(), steps.size());
        for (const double crossing : crossings)
            std::printf(" %.0f ms", crossing);
        std::printf(" (load %.1f)\n", loadAverage());
    }
    // Key repeat: a comma every 100 ms, 20 times, without waiting for the pictures, from a keyframe.
    const std::int64_t start = seekAndSettle(session, views, 100);
    for (int i = 0; i < 20; ++i) {
        pressComma(delegate.window());
        wait(0.1);
    }
    const bool settled = allSettledOn(views, start - 20, 3);
    std::printf("key repeat, 20 commas at 10 per second: the views show frame %lld, %lld steps back (%s)\n",
                static_cast<long long>(shownFrame(views.front())),
                static_cast<long long>(start - shownFrame(views.front())),
                settled ? "every view there, none lost" : "steps lost or views apart");
    std::printf("load average %.1f at the end\n", loadAverage());
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure out as soon as it is measured
    QApplication app(argc, argv);
    newerCar = QCoreApplication::arguments().contains("--newer-car");
    cameras = newerCar && QCoreApplication::arguments().contains("--six") ? 6 : 4;
    withTelemetry = QCoreApplication::arguments().contains("--telemetry");
    QTemporaryDir home;
    platform::Settings::setStorePath(home.filePath("camdeck.conf"));
    if (QCoreApplication::arguments().contains("--hide-overlay"))
        platform::Settings().setValue(platform::Setting::showTelemetry, false);
    std::printf("front camera's telemetry: %s; overlay %s\n", withTelemetry ? "yes" : "no",
                platform::Settings().value(platform::Setting::showTelemetry).toBool() ? "shown" : "hidden");
    std::printf("platform %s, footage %s\n", qPrintable(QApplication::platformName()),
                qPrintable(bench::footageFolder()));
    const QString teslaCam = makeTeslaCam(home.path());

    AppServices services;
    services.openUrl = [](const QUrl&) { return true; };
    services.mountInfoPath = home.filePath("none");
    services.sysClassBlock = home.filePath("none");
    Application delegate(services);
    delegate.window()->resize(1600, 1000);
    delegate.window()->show();
    delegate.start();
    delegate.loadFolder(teslaCam);
    QElapsedTimer loadTimer;
    loadTimer.start();
    delegate.tableView()->selectRow(0);
    const double selected = double(loadTimer.elapsed());
    while (delegate.playbackSession().isLoading())
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    std::printf("load: the selection returned after %.0f ms; the %d compositions were built after %.0f ms\n",
                selected, cameras, double(loadTimer.elapsed()));

    auto& playback = delegate.playbackSession();
    MultiCameraSession& session = playback.session();
    const PlayerAreaViews& views = playback.playbackWindow()->views();
    std::map<Camera, std::unique_ptr<PaintProbe>> probes;
    for (const auto& [camera, view] : views.playerViews)
        if (std::find(realCameras.begin(), realCameras.begin() + cameras, camera) !=
            realCameras.begin() + cameras)
            probes[camera] = std::make_unique<PaintProbe>(view); // views without footage show nothing
    const QSize tile = views.playerViews.at(Camera::front)->size();
    std::printf("views: %d x %d each\n", tile.width(), tile.height());
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains("--sync")) {
        const qsizetype runsAt = arguments.indexOf("--runs");
        const int runs =
            runsAt >= 0 && runsAt + 1 < arguments.size() ? std::max(1, arguments[runsAt + 1].toInt()) : 5;
        std::vector<CameraView*> shown;
        for (const auto& [camera, probe] : probes)
            shown.push_back(views.playerViews.at(camera));
        if (arguments.contains("--steps-only")) {
            std::printf("load average %.1f at the start\n", loadAverage());
            stepFigures(delegate, session, shown);
        } else if (arguments.contains("--end-only")) {
            std::printf("load average %.1f at the start\n", loadAverage());
            for (int run = 1; run <= runs; ++run)
                endFigures(session, shown);
        } else {
            syncFigures(delegate, session, shown, runs);
        }
        std::printf("machine: %u hardware threads\n", std::thread::hardware_concurrency());
        return 0;
    }

    // Rate 1: distinct frames painted per view, and the spread of the shown indices sampled on every
    // clock tick (of the views with footage).
    spin(1.0);
    for (auto& [camera, probe] : probes)
        probe->framesPainted.clear();
    std::int64_t largestSpread = 0, samples = 0, widerThanOne = 0;
    const auto sampler = QObject::connect(session.clock().get(), &media::PlaybackClock::tick, [&] {
        std::int64_t low = INT64_MAX, high = INT64_MIN;
        for (const auto& [camera, probe] : probes) {
            const std::int64_t index =
                footage::decodeFrameIndex(views.playerViews.at(camera)->player()->currentFrame().image);
            if (index < 0)
                return;
            low = std::min(low, index);
            high = std::max(high, index);
        }
        largestSpread = std::max(largestSpread, high - low);
        widerThanOne += high - low > 1 ? 1 : 0;
        ++samples;
    });
    const double rateOneSeconds = 10;
    spin(rateOneSeconds);
    QObject::disconnect(sampler);
    for (const auto& [camera, probe] : probes)
        std::printf("rate 1: %-5s view painted %.1f distinct frames/s\n", qPrintable(cameraName(camera)),
                    probe->framesPainted.size() / rateOneSeconds);
    std::printf("rate 1: largest gap between the %zu shown frame indices: %lld frames (%lld samples, %lld of "
                "them more than one frame apart)\n",
                probes.size(), static_cast<long long>(largestSpread), static_cast<long long>(samples),
                static_cast<long long>(widerThanOne));

    // Rate 10: the playhead's speed, as the controls get it from the periodic time report.
    session.seekAllPlayers(5);
    session.applyPlaybackRate(10);
    spin(0.5); // past the 0.2 s start at normal speed
    const double startPosition = session.currentPosition();
    QElapsedTimer fast;
    fast.start();
    spin(3);
    const double advanced = session.currentPosition() - startPosition;
    std::printf("rate 10: playhead advanced %.2f media s per wall s\n", advanced / (fast.elapsed() / 1000.0));
    for (auto& [camera, probe] : probes)
        probe->framesPainted.clear();
    spin(1);
    for (const auto& [camera, probe] : probes)
        std::printf("rate 10: %-5s view painted %zu distinct frames in 1 s\n", qPrintable(cameraName(camera)),
                    probe->framesPainted.size());
    session.applyPlaybackRate(1);

    // Hover seeks while paused: a mouse move over the scrubber until every view has painted the keyframe
    // preview (a picture of the second before the hovered moment), then (settled) until the exact frame
    // and a moment more, or (moving on) only 150 ms more: the next move then comes while the exact frame
    // of this place is still being decoded.
    session.setPaused(true);
    spin(0.5);
    ScrubberView* scrubber = views.scrubberView;
    const double total = session.totalSeconds().value_or(0);
    const auto hoverSeries = [&](bool movingOn, double offset) {
        std::vector<double> previews, exacts;
        for (int i = 0; i < 20; ++i) {
            const double fraction = offset + 0.9 * ((i * 7) % 20) / 20.0;
            const QPointF point(fraction * scrubber->width(), scrubber->height() / 2.0);
            QMouseEvent move(QEvent::MouseMove, point, scrubber->mapToGlobal(point), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            for (auto& [camera, probe] : probes)
                probe->lastIndex = -1;
            QElapsedTimer timer;
            timer.start();
            QApplication::sendEvent(scrubber, &move);
            // The cached minutes number their frames from minute × 2200; a keyframe comes every 36 frames.
            const double seconds = fraction * total;
            const int minute = std::min(int(seconds / 60), minutes - 1);
            const std::int64_t target =
                minute * 2200 + static_cast<std::int64_t>((seconds - 60 * minute) * 36.0);
            const auto allShow = [&](std::int64_t from, std::int64_t to) {
                return std::all_of(probes.begin(), probes.end(), [&](const auto& entry) {
                    return entry.second->lastIndex >= from && entry.second->lastIndex <= to;
                });
            };
            double preview = -1;
            while (timer.elapsed() < 3000) {
                QApplication::processEvents(QEventLoop::AllEvents, 1);
                if (preview < 0 && allShow(target - 37, target + 1))
                    preview = double(timer.elapsed());
                if (preview >= 0 && (movingOn || allShow(target - 1, target + 1)))
                    break;
            }
            previews.push_back(preview >= 0 ? preview : 3000.0);
            exacts.push_back(double(timer.elapsed()));
            spin(movingOn ? 0.15 : 0.2);
        }
        std::sort(previews.begin(), previews.end());
        std::sort(exacts.begin(), exacts.end());
        if (movingOn) {
            std::printf(
                "hover seek, moving on 150 ms after each preview: all %zu views show the keyframe preview"
                " after median %.0f ms, max %.0f ms (%zu seeks, paused)\n",
                probes.size(), previews[previews.size() / 2], previews.back(), previews.size());
        } else {
            std::printf(
                "hover seek, settled: all %zu views show the keyframe preview after median %.0f ms, max"
                " %.0f ms; the exact frame after median %.0f ms, max %.0f ms (%zu seeks, paused)\n",
                probes.size(), previews[previews.size() / 2], previews.back(), exacts[exacts.size() / 2],
                exacts.back(), previews.size());
        }
    };
    hoverSeries(false, 0.05);
    hoverSeries(true, 0.07);
    std::printf("machine: %u hardware threads\n", std::thread::hardware_concurrency());
    return 0;
}
