// SPDX-License-Identifier: GPL-3.0-or-later
// Exports minutes of busy four-camera footage at the car's size (1280 x 960, 36 fps, about 4.5 Mbit/s)
// in one of the export's layouts at its first (largest H.264) size, then has the ffmpeg command line do
// the same tiling (each camera scaled to its tile, xstack of the concatenated cameras, libx264 at the
// preset's speed and CRF), in turn. Prints wall and processor seconds, peak memory, the ratio of wall
// time to processor time per core, the cores and the machine's load for both. Run it under
// `taskset -c 0,1` for the two-core figure.
//
//   bench_export [--minutes N] [--seconds S] [--six] [--layout grid|wide|row|camera] [--chunks N]
//                [--no-cli] [--cli-only] [--quality] [--reference MOVIE] [--pre-roll N]
//                [--post-roll N] [--keep] [--fps 30|source] [--speed N] [--timeline] [--camera-size WxH]
//
//   --minutes N minutes of footage; from the third on, the first two minutes' files again (each file
//               takes about a core-minute to make, and busy pictures cost the same whichever they are)
//   --seconds S only the first S seconds of the minutes, on both sides
//   --six       six cameras (the pillars show the front and back footage again): the grid is 3 x 2 on
//               3840 x 1920 instead of 2 x 2 on 2560 x 1920
//   --layout    grid (the default), wide (the front camera across the top), row (side by side) or
//               camera (the front camera enlarged to 2560 x 1920)
//   --timeline  print when each chunk started, ended its pre-roll, its own frames and its encoding,
//               and was joined, in seconds from the start of the export
//   --chunks N  at most N chunks (1: the one-pipeline export)
//   --cli-only  only the ffmpeg command line (the two sides in separate runs, each briefly on a quiet
//               machine)
//   --quality   also export in one chunk, its encoder with the threads of each chunk's (x264 decides
//               differently with another thread count), and compare: SSIM of the whole movie, and PSNR
//               of the frames at chunk boundaries against the movie's mean (ffmpeg's ssim and psnr)
//   --reference MOVIE  compare with this one-chunk movie (kept from an earlier --quality --keep run)
//               instead of exporting it again
//   --fps source every frame as recorded (the front camera's own times) instead of 30 a second
//   --speed N   a timelapse N times faster (the ffmpeg side is then left out: it has no like of it)
//   --camera-size WxH  cameras of that size (made once into the cache) instead of the car's, in the
//               same tiles, and the movie's size scaled by as much: decoding and encoding keep the
//               proportion they have at the car's size, so an hour is measured in minutes
//   --pre-roll N, --post-roll N  frames each chunk encodes before and after its own (default: the
//               export's own)
//
// The export itself runs in a child process (`--run-export OUT`), so its time and memory are its own.

#include "BenchEvent.h"
#include "BenchFootage.h"
#include "export/ExportFrameRate.h"
#include "export/ExportLayout.h"
#include "export/ExportSizes.h"
#include "media/Asset.h"
#include "media/ExportChunkPlan.h"
#include "media/ExportPipeline.h"
#include "media/ExportPreset.h"
#include "media/OpenAssets.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

using namespace camdeck;
using namespace camdeck::media;

namespace {

struct Options {
    int minutes = 2;
    double seconds = 0; // 0: the whole minutes
    bool six = false;
    int chunks = 0;
    int cores = 0; // 0: the usable cores
    bool cli = true;
    bool ours = true;
    bool quality = false;
    bool keep = false;
    QString reference;
    int preRoll = ExportChunking{}.preRollFrames;
    int postRoll = ExportChunking{}.postRollFrames;
    QString runExportTo; // set in the child
    bool sourceRate = false;
    int speed = 1;
    QString layout = "grid"; // or wide, row, camera
    bool timeline = false;
    VideoSize camera = exportTileSize; // the footage's picture size
};

// Minutes of footage made; later minutes use these files again.
constexpr int footageMinutes = 2;

// Each file is looked up (and checked by opening it) once: an hour names the same few files 240 times,
// and checking each again would add seconds to the export measured.
std::string minuteFile(const Options& options, int footageCamera, int minute) {
    static std::map<std::tuple<int, int, int, int>, std::string> known;
    const std::tuple key{footageCamera, minute % footageMinutes, options.camera.width, options.camera.height};
    auto found = known.find(key);
    if (found == known.end()) {
        found = known
                    .emplace(key, bench::cameraMinuteFile(footageCamera, minute % footageMinutes,
                                                          options.camera.width, options.camera.height))
                    .first;
    }
    return found->second;
}

// `size` scaled as the cameras are from the car's size, in even pixels.
VideoSize scaledLikeTheCameras(const Options& options, VideoSize size) {
    const auto scaled = [](int length, int camera, int car) {
        return std::max(2, static_cast<int>(std::lround(double(length) * camera / car / 2)) * 2);
    };
    return {scaled(size.width, options.camera.width, exportTileSize.width),
            scaled(size.height, options.camera.height, exportTileSize.height)};
}

// One drawn camera: the footage it shows (bench::cameraMinuteFile's numbering: front, left repeater,
// right repeater, back) and its place as the export puts it.
struct Layer {
    int footageCamera = 0;
    LayerTransform transform;
};
struct Tiling {
    VideoSize canvas; // the video composition's render size
    VideoSize output; // the movie's size
    std::vector<Layer> layers;
};

// The cameras and tiles of the export of `options.layout`, as the program lays them out: the car's
// arrangement with a back camera, the pillars (for six) showing the front and back footage again.
Tiling tilingFor(const Options& options) {
    const CameraArrangement arrangement =
        options.six ? CameraArrangement::sixCameras : CameraArrangement::fourCameras;
    const bool oneCamera = options.layout == "camera";
    const ExportLayoutKind kind = exportLayoutNamed(options.layout).value_or(ExportLayoutKind::grid);
    const Camera exported = oneCamera ? Camera::front : Camera::all;
    Tiling tiling;
    tiling.canvas = exportCanvasSize(exported, arrangement, kind, true);
    tiling.output = scaledLikeTheCameras(options, exportSizeChoices(tiling.canvas, kind).front().size);
    std::vector<std::pair<Camera, int>> cameras{{Camera::front, 0}};
    if (!oneCamera) {
        cameras.insert(cameras.end(), {{Camera::back, 3}, {Camera::right, 2}, {Camera::left, 1}});
        if (options.six) {
            cameras.insert(cameras.end(), {{Camera::leftPillar, 0}, {Camera::rightPillar, 3}});
        }
    }
    for (const auto& [camera, footage] : cameras) {
        tiling.layers.push_back(
            {footage, exportLayerTransform(camera, exported, true, BackCameraVersion::modern, options.camera,
                                           arrangement, kind)});
    }
    return tiling;
}

ExportPreset presetFor(const Options& options) {
    ExportPreset preset = *exportPresetNamed(defaultExportPresetName);
    const Tiling tiling = tilingFor(options);
    preset.name = std::to_string(tiling.output.width) + "x" + std::to_string(tiling.output.height);
    preset.width = tiling.output.width;
    preset.height = tiling.output.height;
    preset.level = encoderLevel(preset.codec, preset.width, preset.height, 36);
    return preset;
}

ExportJob jobFor(const Options& options, const std::string& output) {
    ExportJob job;
    job.preset = presetFor(options);
    job.outputPath = output;
    job.chunking.maximumChunks = options.chunks;
    job.chunking.cores = options.cores;
    job.chunking.preRollFrames = options.preRoll;
    job.chunking.postRollFrames = options.postRoll;
    const Tiling tiling = tilingFor(options);
    // Opened side by side for their timing, as the program's own export opens a span's files.
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < tiling.layers.size(); ++k) {
        for (int minute = 0; minute < options.minutes; ++minute) {
            paths.push_back(minuteFile(options, tiling.layers[k].footageCamera, minute));
        }
    }
    const std::vector<Asset> assets = openAssetsForTiming(paths);
    VideoCompositionInstruction instruction;
    instruction.backgroundColor = {0, 0, 0, 1};
    for (std::size_t k = 0; k < tiling.layers.size(); ++k) {
        const int trackID = static_cast<int>(k) + 1;
        CompositionTrack* track = job.composition.addMutableTrack(trackID);
        for (int minute = 0; minute < options.minutes; ++minute) {
            const Asset& asset = assets[k * static_cast<std::size_t>(options.minutes) + minute];
            const AssetTrack& source = asset.videoTracks().front();
            MediaTimeRange range = source.timeRange;
            if (options.seconds > 0) {
                const MediaTime left =
                    MediaTime::fromSeconds(options.seconds, 600) - track->timeRange().end();
                if (left <= MediaTime::zero()) {
                    break;
                }
                range.duration = min(range.duration, left);
            }
            track->insertTimeRange(range, asset, source.trackID, track->timeRange().end());
        }
        instruction.layerInstructions.push_back({trackID, tiling.layers[k].transform});
    }
    instruction.timeRange = {MediaTime::zero(), job.composition.duration()};
    job.videoComposition = {tiling.canvas, MediaTime(1, 30), {instruction}, {}};
    std::vector<int> reference;
    for (std::size_t k = 0; k < tiling.layers.size(); ++k)
        reference.push_back(static_cast<int>(k) + 1);
    job.videoComposition.schedule = exportFrameSchedule(
        job.composition, reference, options.sourceRate ? ExportFrameRate::source : ExportFrameRate::thirty,
        options.speed);
    return job;
}

int runExportHere(const Options& options) {
    const ExportJob job = jobFor(options, options.runExportTo.toStdString());
    std::atomic<bool> cancelled = false;
    const ExportOutcome outcome = runExport(job, cancelled, [](double) {});
    if (outcome.kind != ExportOutcome::Kind::completed) {
        std::fprintf(stderr, "export failed: %s\n", outcome.error.c_str());
        return 1;
    }
    return 0;
}

QStringList exportArguments(const Options& options, const QString& output, int chunks, int cores = 0) {
    QStringList arguments{"--run-export", output,
                          "--minutes",    QString::number(options.minutes),
                          "--chunks",     QString::number(chunks),
                          "--seconds",    QString::number(options.seconds),
                          "--cores",      QString::number(cores),
                          "--pre-roll",   QString::number(options.preRoll),
                          "--post-roll",  QString::number(options.postRoll)};
    if (options.six) {
        arguments << "--six";
    }
    arguments << "--layout" << options.layout;
    if (options.sourceRate) {
        arguments << "--fps"
                  << "source";
    }
    arguments << "--speed" << QString::number(options.speed) << "--camera-size"
              << QString("%1x%2").arg(options.camera.width).arg(options.camera.height);
    return arguments;
}

QStringList commandLineArguments(const Options& options, const QString& work, const QString& output) {
    const ExportPreset preset = presetFor(options);
    const Tiling tiling = tilingFor(options);
    QStringList arguments{"-v", "error", "-y", "-nostdin"};
    QString filter;
    QString layout;
    for (std::size_t k = 0; k < tiling.layers.size(); ++k) {
        QFile list(QString("%1/camera%2.txt").arg(work).arg(k));
        if (list.open(QIODevice::WriteOnly)) {
            for (int minute = 0; minute < options.minutes; ++minute) {
                list.write(QString("file '%1'\n")
                               .arg(QString::fromStdString(
                                   minuteFile(options, tiling.layers[k].footageCamera, minute)))
                               .toUtf8());
            }
        }
        arguments << "-f"
                  << "concat"
                  << "-safe"
                  << "0"
                  << "-i" << list.fileName();
        const PixelRect tile =
            placedRect(tiling.layers[k].transform, options.camera, tiling.canvas, tiling.output)
                .value_or(PixelRect{});
        filter += QString("[%1:v]").arg(k);
        if (tile.width != options.camera.width || tile.height != options.camera.height) {
            filter += QString("scale=%1:%2").arg(tile.width).arg(tile.height);
        } else {
            filter += "null";
        }
        filter += QString("[t%1];").arg(k);
        layout += QString("%1%2_%3").arg(k ? "|" : "").arg(tile.x).arg(tile.y);
    }
    for (std::size_t k = 0; k < tiling.layers.size(); ++k) {
        filter += QString("[t%1]").arg(k);
    }
    if (tiling.layers.size() > 1) {
        filter += QString("xstack=inputs=%1:layout=%2:fill=black").arg(tiling.layers.size()).arg(layout);
    } else {
        filter += "null";
    }
    if (!options.sourceRate) {
        filter += ",fps=30";
    }
    arguments << "-filter_complex" << filter;
    if (options.seconds > 0) {
        arguments << "-t" << QString::number(options.seconds);
    }
    arguments << "-vsync" << (options.sourceRate ? "passthrough" : "cfr") << "-c:v"
              << "libx264"
              << "-preset" << QString::fromStdString(preset.encoderPreset) << "-crf"
              << QString::number(preset.crf) << "-pix_fmt"
              << "yuv420p"
              << "-movflags"
              << "+faststart" << output;
    return arguments;
}

// Processor seconds the whole machine has spent busy since it started (/proc/stat).
double machineBusySeconds() {
    QFile file("/proc/stat");
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(' ');
    double ticks = 0;
    for (int i = 1; i < fields.size(); ++i) {
        if (i != 4 && i != 5) { // all but idle and iowait
            ticks += fields[i].toDouble();
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A measured run, and what the rest of the machine spent meanwhile (others' work slows it).
struct Measured {
    bench::RunFigures figures;
    double othersCpuSeconds = 0;
};
Measured measured(const QString& program, const QStringList& arguments, const QString& errorFile = {}) {
    const double before = machineBusySeconds();
    Measured run{bench::measuredRun(program, arguments, errorFile), 0};
    run.othersCpuSeconds = std::max(0.0, machineBusySeconds() - before - run.figures.cpuSeconds);
    return run;
}

void printFigures(const char* what, const Measured& run) {
    const bench::RunFigures& figures = run.figures;
    const double cores = bench::usableCores();
    std::printf("%-22s %7.2f s wall, %7.1f CPU-s, wall / (CPU-s / cores) %.2f, peak %.2f GiB   (load %s; "
                "others on the machine meanwhile: %.1f cores)\n",
                what, figures.wallSeconds, figures.cpuSeconds,
                figures.cpuSeconds > 0 ? figures.wallSeconds / (figures.cpuSeconds / cores) : 0.0,
                figures.peakGiB, qPrintable(bench::loadAverage()),
                figures.wallSeconds > 0 ? run.othersCpuSeconds / figures.wallSeconds : 0.0);
    std::fflush(stdout);
}

// The export's error output: passed on, and with `timeline` its chunks' steps in seconds from the plan,
// and how many cores the export kept busy from each step to the next.
void printTimeline(const QString& log, bool timeline) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    const QRegularExpression reading(R"(^(?:camdeck.media.export: )?(.*) at (\d+) ms, (\d+) CPU-ms$)");
    const QRegularExpression step(R"(^chunk (\d+) (\w+)$)");
    const QRegularExpression size(R"(chunk (\d+) of (\d+) frames, (\d+) before and (\d+) after)");
    struct Reading {
        double wall = 0;
        double cpu = 0;
    };
    std::vector<std::pair<QString, Reading>> events; // in the order logged
    std::map<long long, std::map<QString, double>> steps;
    std::map<long long, QString> sizes;
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch read = reading.match(line); read.hasMatch()) {
            events.push_back(
                {read.captured(1), {read.captured(2).toDouble() / 1000, read.captured(3).toDouble() / 1000}});
        } else if (const QRegularExpressionMatch sized = size.match(line); sized.hasMatch()) {
            sizes[sized.captured(1).toLongLong()] =
                QString("%1 + %2 + %3").arg(sized.captured(3), sized.captured(2), sized.captured(4));
        } else if (!line.startsWith("camdeck.media.export") && !line.startsWith("[libx26")) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
        }
    }
    if (!timeline || events.empty()) {
        return;
    }
    const Reading origin = events.front().second;
    std::printf("  %s\n", qPrintable(events.front().first));
    for (const auto& [what, when] : events) {
        if (const QRegularExpressionMatch stepped = step.match(what); stepped.hasMatch()) {
            steps[stepped.captured(1).toLongLong()][stepped.captured(2)] = when.wall - origin.wall;
        }
    }
    std::printf("  %-7s %-18s %7s %7s %7s %7s %7s %7s %7s\n", "chunk", "frames", "start", "first", "own",
                "last", "drawn", "encoded", "joined");
    for (const auto& [first, times] : steps) {
        std::printf("  %-7lld %-18s", first, qPrintable(sizes[first]));
        for (const char* name : {"start", "first", "own", "last", "drawn", "encoded", "joined"}) {
            const auto found = times.find(name);
            if (found != times.end()) {
                std::printf(" %7.2f", found->second);
            } else {
                std::printf(" %7s", "-");
            }
        }
        std::printf("\n");
    }
    // Cores busy between consecutive steps at least 0.5 s apart.
    std::printf("  cores busy:");
    Reading last = origin;
    for (const auto& [what, when] : events) {
        if (when.wall - last.wall >= 0.5) {
            std::printf(" %.1f-%.1f s: %.1f;", last.wall - origin.wall, when.wall - origin.wall,
                        (when.cpu - last.cpu) / (when.wall - last.wall));
            last = when;
        }
    }
    std::printf("\n  %s at %.2f s\n", qPrintable(events.back().first),
                events.back().second.wall - origin.wall);
}

QString ffmpegStderr(const QStringList& arguments) {
    QProcess process;
    process.start("ffmpeg", arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardError());
}

ExportChunkPlan planFor(const Options& options, std::int64_t frames) {
    ChunkPlanInput input;
    input.frames = frames;
    input.frameDuration = MediaTime(1, 30);
    input.cores = bench::usableCores();
    input.canvas = {presetFor(options).width, presetFor(options).height};
    input.tracks = static_cast<int>(tilingFor(options).layers.size());
    input.maximumChunks = options.chunks;
    input.preRollFrames = options.preRoll;
    input.postRollFrames = options.postRoll;
    return planExportChunks(input);
}

// SSIM of the whole chunked movie against the one-chunk movie, and PSNR at the chunk boundaries.
void compareQuality(const Options& options, const QString& chunked, const QString& single,
                    const QString& work) {
    const QString stats = work + "/psnr.log";
    const QString log =
        ffmpegStderr({"-nostdin", "-i", chunked, "-i", single, "-lavfi",
                      QString("[0:v][1:v]ssim;[0:v][1:v]psnr=stats_file=%1").arg(stats), "-f", "null", "-"});
    const QRegularExpressionMatch ssim = QRegularExpression(R"(SSIM .*All:([0-9.]+))").match(log);
    std::printf("SSIM against the one-chunk movie: %s\n",
                ssim.hasMatch() ? qPrintable(ssim.captured(1)) : "?");

    std::vector<double> psnr;
    QFile file(stats);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QRegularExpressionMatch m =
                QRegularExpression(R"(psnr_avg:([0-9.inf]+))").match(QString::fromLatin1(line));
            if (m.hasMatch()) {
                psnr.push_back(m.captured(1) == "inf" ? 100.0 : m.captured(1).toDouble());
            }
        }
    }
    if (psnr.empty()) {
        std::printf("no PSNR figures\n");
        return;
    }
    double meanError = 0; // ffmpeg's average: the PSNR of the mean squared error, as identical frames
    int identical = 0;    // (infinite PSNR) leave no mean of per-frame figures
    for (double value : psnr) {
        meanError += std::pow(10.0, -value / 10.0);
        identical += value >= 100.0;
    }
    const double mean = -10.0 * std::log10(meanError / static_cast<double>(psnr.size()));
    const ExportChunkPlan plan = planFor(options, static_cast<std::int64_t>(psnr.size()));
    double differingError = 0;
    for (double value : psnr) {
        differingError += value < 100.0 ? std::pow(10.0, -value / 10.0) : 0.0;
    }
    std::printf("identical pictures: %d of %zu; PSNR of those that differ %.2f dB\n", identical, psnr.size(),
                identical < static_cast<int>(psnr.size())
                    ? -10.0 * std::log10(differingError / static_cast<double>(psnr.size() - identical))
                    : 100.0);
    std::printf("PSNR mean %.2f dB over %zu frames; %zu chunks\n", mean, psnr.size(), plan.chunks.size());
    double worst = 0;
    for (std::size_t i = 1; i < plan.chunks.size(); ++i) {
        const auto first = static_cast<std::size_t>(plan.chunks[i].firstFrame);
        for (std::size_t frame : {first - 1, first, first + 1}) {
            if (frame < psnr.size()) {
                worst = std::max(worst, mean - psnr[frame]);
                std::printf("  frame %zu: %.2f dB (%+.2f)\n", frame, psnr[frame], psnr[frame] - mean);
            }
        }
    }
    std::printf("largest drop at a boundary below the mean: %.2f dB (goal <= 1)\n", worst);
    // Further from the joins: the lowest figure within a look-ahead and a GOP either side.
    for (std::size_t i = 1; i < plan.chunks.size(); ++i) {
        const auto first = static_cast<std::int64_t>(plan.chunks[i].firstFrame);
        for (const auto& [from, to] : {std::pair{first - 16, first}, std::pair{first, first + 250}}) {
            double lowest = 100;
            for (std::int64_t frame = std::max<std::int64_t>(0, from);
                 frame < std::min<std::int64_t>(to, static_cast<std::int64_t>(psnr.size())); ++frame) {
                lowest = std::min(lowest, psnr[static_cast<std::size_t>(frame)]);
            }
            std::printf("  frames %lld..%lld: lowest %.2f dB\n", static_cast<long long>(from),
                        static_cast<long long>(to - 1), lowest);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--minutes" && i + 1 < argc) {
            options.minutes = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--cores" && i + 1 < argc) {
            options.cores = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--chunks" && i + 1 < argc) {
            options.chunks = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--pre-roll" && i + 1 < argc) {
            options.preRoll = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--post-roll" && i + 1 < argc) {
            options.postRoll = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--reference" && i + 1 < argc) {
            options.reference = argv[++i];
        } else if (arg == "--run-export" && i + 1 < argc) {
            options.runExportTo = argv[++i];
        } else if (arg == "--fps" && i + 1 < argc) {
            options.sourceRate = std::string(argv[++i]) == "source";
        } else if (arg == "--speed" && i + 1 < argc) {
            options.speed = std::max(1, std::atoi(argv[++i]));
            options.cli = options.speed == 1 && options.cli;
        } else if (arg == "--layout" && i + 1 < argc) {
            options.layout = argv[++i];
        } else if (arg == "--camera-size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &options.camera.width, &options.camera.height) != 2 ||
                options.camera.width < 16 || options.camera.height < 16 || options.camera.width % 2 ||
                options.camera.height % 2) {
                std::fprintf(stderr, "--camera-size takes an even WxH of at least 16x16\n");
                return 2;
            }
        } else if (arg == "--timeline") {
            options.timeline = true;
        } else if (arg == "--six") {
            options.six = true;
        } else if (arg == "--cli-only") {
            options.ours = false;
        } else if (arg == "--no-cli") {
            options.cli = false;
        } else if (arg == "--quality") {
            options.quality = true;
        } else if (arg == "--keep") {
            options.keep = true;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // make-footage draws its text with Qt
    if (!options.runExportTo.isEmpty()) {
        return runExportHere(options);
    }
    if (options.layout != "camera" && !exportLayoutNamed(options.layout)) {
        std::fprintf(stderr, "unknown layout %s\n", qPrintable(options.layout));
        return 2;
    }
    for (int minute = 0; minute < std::min(options.minutes, footageMinutes); ++minute) {
        for (int camera = 0; camera < 4; ++camera) {
            minuteFile(options, camera, minute); // made now, not inside a timed run
        }
    }
    QTemporaryDir work;
    work.setAutoRemove(!options.keep);
    const ExportPreset preset = presetFor(options);
    std::printf(
        "export of %d min%s x %d busy cameras (%dx%d, 36 fps), %s layout at %s, %s, %d cores, "
        "footage in %s\n",
        options.minutes, options.seconds > 0 ? qPrintable(QString(" (first %1 s)").arg(options.seconds)) : "",
        static_cast<int>(tilingFor(options).layers.size()), options.camera.width, options.camera.height,
        qPrintable(options.layout), preset.name.c_str(), options.sourceRate ? "every frame" : "30 fps",
        bench::usableCores(), qPrintable(bench::footageFolder()));
    const QString self = QCoreApplication::applicationFilePath();
    const QString ours = work.filePath("ours.mp4");
    bench::RunFigures export_;
    if (options.ours) {
        const QString log = work.filePath("export-log.txt");
        if (options.timeline) {
            qputenv("QT_LOGGING_RULES", "camdeck.media.export.debug=true");
        }
        const Measured run =
            measured(self, exportArguments(options, ours, options.chunks, options.cores), log);
        export_ = run.figures;
        qunsetenv("QT_LOGGING_RULES");
        printFigures("camdeck export", run);
        printTimeline(log, options.timeline);
    }
    bench::RunFigures cli;
    if (options.cli) {
        const Measured run =
            measured("ffmpeg", commandLineArguments(options, work.path(), work.filePath("cli.mp4")));
        cli = run.figures;
        printFigures("ffmpeg CLI xstack", run);
        if (export_.ok && cli.ok) {
            std::printf("ratio (camdeck / ffmpeg CLI): %.2f on %d cores\n",
                        export_.wallSeconds / cli.wallSeconds, bench::usableCores());
        }
    }
    if (options.quality && export_.ok) {
        QString single = options.reference;
        if (single.isEmpty()) {
            single = work.filePath("single.mp4");
            const int threads = planFor(options, options.minutes * 1800).encoderThreads;
            printFigures("camdeck one chunk", measured(self, exportArguments(options, single, 1, threads)));
            std::printf("(one chunk with %d encoder threads, as each chunk has)\n", threads);
        }
        std::printf("chunks with %d frames of pre-roll and %d of post-roll\n", options.preRoll,
                    options.postRoll);
        compareQuality(options, ours, single, work.path());
    }
    if (options.keep) {
        std::printf("outputs kept in %s\n", qPrintable(work.path()));
    }
    return (!options.ours || export_.ok) && (!options.cli || cli.ok) ? 0 : 1;
}
