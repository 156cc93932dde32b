// Exports two minutes of four-camera footage at the car's size (1280 x 960, 36 fps) with the default
// preset, then has the ffmpeg command line do the same tiling (xstack of the four concatenated
// cameras, libx264 veryfast CRF 21, 30 fps), and prints both times and their ratio with the number of
// cores this process may use. Run it under `taskset -c 0,1` for the two-core figure.
//
//   bench_export [--footage DIR] [--minutes N] [--keep]

#include "media/Composition.h"
#include "media/ExportSession.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <future>
#include <sched.h>
#include <string>
#include <vector>

using namespace camdeck::media;

namespace {

struct Camera {
    const char* suffix;
    double x, y; // tile origin on the canvas
};
// The car's arrangement with a back camera: front top left, back top right, right repeater bottom
// left, left repeater bottom right.
const Camera cameras[] = {
    {"front", 0, 0}, {"back", 1280, 0}, {"right_repeater", 0, 960}, {"left_repeater", 1280, 960}};

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

bool run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return false;
    }
    return true;
}

QString minuteFile(const QDir& footage, int minute, const Camera& camera) {
    return footage.filePath(QString("2026-01-01_10-%1-front").arg(minute, 2, 10, QChar('0')))
               .replace("front", camera.suffix) +
           ".mp4";
}

// Camera files like the car's: H.264 High, full-range yuvj420p, time scale 10000, ~4 Mbit/s.
bool makeFootage(const QDir& footage, int minutes) {
    int index = 0;
    for (int minute = 0; minute < minutes; ++minute) {
        for (const Camera& camera : cameras) {
            const QString path = minuteFile(footage, minute, camera);
            ++index;
            if (QFile::exists(path)) {
                continue;
            }
            std::printf("making %s\n", qPrintable(path));
            std::fflush(stdout);
            const QString source =
                QString("testsrc2=size=1280x960:rate=36:duration=60,hue=h=%1").arg(index * 40);
            if (!run("ffmpeg", {"-v",
                                "error",
                                "-y",
                                "-f",
                                "lavfi",
                                "-i",
                                source,
                                "-vf",
                                "noise=alls=6:allf=t,scale=out_range=full",
                                "-pix_fmt",
                                "yuvj420p",
                                "-c:v",
                                "libx264",
                                "-preset",
                                "veryfast",
                                "-profile:v",
                                "high",
                                "-b:v",
                                "4M",
                                "-maxrate",
                                "4M",
                                "-bufsize",
                                "8M",
                                "-g",
                                "36",
                                "-video_track_timescale",
                                "10000",
                                path + ".tmp.mp4"})) {
                return false;
            }
            QFile::rename(path + ".tmp.mp4", path);
        }
    }
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double exportWithSession(const QDir& footage, int minutes, const QString& output) {
    Composition composition;
    VideoCompositionInstruction instruction;
    instruction.backgroundColor = {0, 0, 0, 1};
    int id = 1;
    for (const Camera& camera : cameras) {
        CompositionTrack* track = composition.addMutableTrack(id);
        MediaTime at = MediaTime::zero();
        for (int minute = 0; minute < minutes; ++minute) {
            const Asset asset = Asset::open(minuteFile(footage, minute, camera).toStdString());
            if (asset.videoTracks().empty()) {
                continue;
            }
            const AssetTrack source = asset.videoTracks().front();
            track->insertTimeRange(source.timeRange, asset, source.trackID, at);
            at = at + source.timeRange.duration;
        }
        instruction.layerInstructions.push_back({id++, LayerTransform::translation(camera.x, camera.y)});
    }
    instruction.timeRange = {MediaTime::zero(), composition.duration()};

    ExportSession session(std::move(composition), "2560x1920");
    session.setVideoComposition({{2560, 1920}, MediaTime(1, 30), {instruction}});
    session.setOutputPath(output.toStdString());
    const auto start = std::chrono::steady_clock::now();
    std::promise<void> done;
    session.exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    const double seconds = secondsSince(start);
    if (session.status() != ExportSessionStatus::completed) {
        std::fprintf(stderr, "export failed: %s\n", session.error().c_str());
        return -1;
    }
    return seconds;
}

double exportWithCommandLine(const QDir& footage, int minutes, const QString& work, const QString& output) {
    QStringList args{"-v", "error", "-y"};
    for (const Camera& camera : cameras) {
        QFile list(work + "/" + camera.suffix + ".txt");
        if (!list.open(QIODevice::WriteOnly)) {
            return -1;
        }
        for (int minute = 0; minute < minutes; ++minute) {
            list.write(QString("file '%1'\n").arg(minuteFile(footage, minute, camera)).toUtf8());
        }
        args << "-f"
             << "concat"
             << "-safe"
             << "0"
             << "-i" << list.fileName();
    }
    args << "-filter_complex"
         << "[0:v][1:v][2:v][3:v]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0,fps=30"
         << "-c:v"
         << "libx264"
         << "-preset"
         << "veryfast"
         << "-crf"
         << "21"
         << "-pix_fmt"
         << "yuv420p"
         << "-movflags"
         << "+faststart" << output;
    const auto start = std::chrono::steady_clock::now();
    return run("ffmpeg", args) ? secondsSince(start) : -1;
}

} // namespace

int main(int argc, char** argv) {
    QString footagePath = QDir::homePath() + "/.cache/camdeck/bench-export-footage";
    int minutes = 2;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--footage" && i + 1 < argc) {
            footagePath = argv[++i];
        } else if (arg == "--minutes" && i + 1 < argc) {
            minutes = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--keep") {
            keep = true;
        }
    }
    QDir().mkpath(footagePath);
    const QDir footage(footagePath);
    if (!makeFootage(footage, minutes)) {
        return 1;
    }
    QTemporaryDir work;
    work.setAutoRemove(!keep);
    std::printf("cores: %d\nfootage: %d min x 4 cameras, 1280x960 36 fps, in %s\n", usableCores(), minutes,
                qPrintable(footagePath));
    std::fflush(stdout);
    const double ours = exportWithSession(footage, minutes, work.filePath("session.mp4"));
    std::printf("ExportSession 2560x1920: %.2f s\n", ours);
    std::fflush(stdout);
    const double cli = exportWithCommandLine(footage, minutes, work.path(), work.filePath("cli.mp4"));
    std::printf("ffmpeg CLI xstack:        %.2f s\n", cli);
    if (ours > 0 && cli > 0) {
        std::printf("ratio (ExportSession / ffmpeg CLI): %.2f on %d cores\n", ours / cli, usableCores());
    }
    if (keep) {
        std::printf("outputs kept in %s\n", qPrintable(work.path()));
    }
    return ours > 0 && cli > 0 ? 0 : 1;
}
