// SPDX-License-Identifier: GPL-3.0-or-later
// Exports minutes of busy four-camera footage at the car's size (1280 x 960, 36 fps, about 4.5 Mbit/s)
// with the default preset, then has the ffmpeg command line do the same tiling (xstack of the
// concatenated cameras, libx264 at the preset's speed and CRF, 30 fps), in turn. Prints wall and
// processor seconds, peak memory, the ratio, the cores and the machine's load for both. Run it under
// `taskset -c 0,1` for the two-core figure.
//
//   bench_export [--minutes N] [--seconds S] [--six] [--chunks N] [--no-cli] [--cli-only] [--quality]
//                [--reference MOVIE] [--pre-roll N] [--post-roll N] [--keep] [--fps 30|source]
//                [--speed N] [--camera-size WxH]
//
//   --seconds S only the first S seconds of the minutes (quick memory checks)
//   --six       six cameras on a 3840 x 1920 canvas (3 x 2 tiles) instead of four on 2560 x 1920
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
//   --camera-size WxH  cameras of that size (made once into the cache), the canvas two (three for
//               six) tiles across and two down: an hour of footage exported in minutes
//   --pre-roll N, --post-roll N  frames each chunk encodes before and after its own (default: the
//               export's own)
//
// The export itself runs in a child process (`--run-export OUT`), so its time and memory are its own.

#include "BenchEvent.h"
#include "BenchFootage.h"
#include "export/ExportFrameRate.h"
#include "media/Asset.h"
#include "media/ExportChunkPlan.h"
#include "media/ExportPipeline.h"
#include "media/ExportPreset.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <string>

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
    int cameraWidth = 1280;
    int cameraHeight = 960;
};

std::string minuteFile(const Options& options, int camera, int minute) {
    return bench::cameraMinuteFile(camera, minute, options.cameraWidth, options.cameraHeight);
}

int cameraCount(const Options& options) {
    return options.six ? 6 : 4;
}

ExportPreset presetFor(const Options& options) {
    ExportPreset preset = *exportPresetNamed(defaultExportPresetName);
    preset.width = options.cameraWidth * (options.six ? 3 : 2);
    preset.height = options.cameraHeight * 2;
    if (options.six || options.cameraWidth != 1280 || options.cameraHeight != 960) {
        preset.name = std::to_string(preset.width) + "x" + std::to_string(preset.height);
    }
    return preset;
}

// The car's arrangement with a back camera: front, back on top, the repeaters below (and for six, the
// pillars, here the front and back footage again).
ExportJob jobFor(const Options& options, const std::string& output) {
    ExportJob job;
    job.preset = presetFor(options);
    job.outputPath = output;
    job.chunking.maximumChunks = options.chunks;
    job.chunking.cores = options.cores;
    job.chunking.preRollFrames = options.preRoll;
    job.chunking.postRollFrames = options.postRoll;
    const int columns = options.six ? 3 : 2;
    const int order[] = {0, 3, 2, 1, 0, 3}; // front, back, right, left (+ two more for six)
    VideoCompositionInstruction instruction;
    instruction.backgroundColor = {0, 0, 0, 1};
    for (int k = 0; k < cameraCount(options); ++k) {
        CompositionTrack* track = job.composition.addMutableTrack(k + 1);
        for (int minute = 0; minute < options.minutes; ++minute) {
            const Asset asset = Asset::open(minuteFile(options, order[k], minute));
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
        instruction.layerInstructions.push_back(
            {k + 1, LayerTransform::translation(double(options.cameraWidth) * (k % columns),
                                                double(options.cameraHeight) * (k / columns))});
    }
    instruction.timeRange = {MediaTime::zero(), job.composition.duration()};
    job.videoComposition = {{job.preset.width, job.preset.height}, MediaTime(1, 30), {instruction}, {}};
    std::vector<int> reference;
    for (int k = 0; k < cameraCount(options); ++k)
        reference.push_back(k + 1);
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
    if (options.sourceRate) {
        arguments << "--fps"
                  << "source";
    }
    arguments << "--speed" << QString::number(options.speed) << "--camera-size"
              << QString("%1x%2").arg(options.cameraWidth).arg(options.cameraHeight);
    return arguments;
}

QStringList commandLineArguments(const Options& options, const QString& work, const QString& output) {
    const ExportPreset preset = presetFor(options);
    QStringList arguments{"-v", "error", "-y", "-nostdin"};
    const int order[] = {0, 3, 2, 1, 0, 3};
    QString inputs;
    for (int k = 0; k < cameraCount(options); ++k) {
        QFile list(QString("%1/camera%2.txt").arg(work).arg(k));
        if (list.open(QIODevice::WriteOnly)) {
            for (int minute = 0; minute < options.minutes; ++minute) {
                list.write(QString("file '%1'\n")
                               .arg(QString::fromStdString(minuteFile(options, order[k], minute)))
                               .toUtf8());
            }
        }
        arguments << "-f"
                  << "concat"
                  << "-safe"
                  << "0"
                  << "-i" << list.fileName();
        inputs += QString("[%1:v]").arg(k);
    }
    const QString layout = options.six ? "0_0|w0_0|w0+w1_0|0_h0|w0_h0|w0+w1_h0" : "0_0|w0_0|0_h0|w0_h0";
    arguments << "-filter_complex"
              << QString("%1xstack=inputs=%2:layout=%3%4")
                     .arg(inputs)
                     .arg(cameraCount(options))
                     .arg(layout)
                     .arg(options.sourceRate ? "" : ",fps=30")
              << "-vsync" << (options.sourceRate ? "passthrough" : "cfr") << "-c:v"
              << "libx264"
              << "-preset" << QString::fromStdString(preset.encoderPreset) << "-crf"
              << QString::number(preset.crf) << "-pix_fmt"
              << "yuv420p"
              << "-movflags"
              << "+faststart" << output;
    return arguments;
}

void printFigures(const char* what, const bench::RunFigures& figures) {
    std::printf("%-22s %7.2f s wall, %7.1f CPU-s, peak %.2f GiB   (load %s)\n", what, figures.wallSeconds,
                figures.cpuSeconds, figures.peakGiB, qPrintable(bench::loadAverage()));
    std::fflush(stdout);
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
    input.tracks = cameraCount(options);
    input.maximumChunks = options.chunks;
    input.keyFrameInterval = ExportChunking{}.keyFrameInterval;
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
        } else if (arg == "--camera-size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &options.cameraWidth, &options.cameraHeight) != 2 ||
                options.cameraWidth < 16 || options.cameraHeight < 16) {
                std::fprintf(stderr, "bad --camera-size\n");
                return 2;
            }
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
    for (int minute = 0; minute < options.minutes; ++minute) {
        for (int camera = 0; camera < 4; ++camera) {
            minuteFile(options, camera, minute); // made now, not inside a timed run
        }
    }
    QTemporaryDir work;
    work.setAutoRemove(!options.keep);
    const ExportPreset preset = presetFor(options);
    std::printf(
        "export of %d min x %d busy cameras (%dx%d, 36 fps) at %s, speed %d, %d cores, footage in %s\n",
        options.minutes, cameraCount(options), options.cameraWidth, options.cameraHeight, preset.name.c_str(),
        options.speed, bench::usableCores(), qPrintable(bench::footageFolder()));
    const QString self = QCoreApplication::applicationFilePath();
    const QString ours = work.filePath("ours.mp4");
    bench::RunFigures export_;
    if (options.ours) {
        export_ = bench::measuredRun(self, exportArguments(options, ours, options.chunks, options.cores));
        printFigures("camdeck export", export_);
    }
    bench::RunFigures cli;
    if (options.cli) {
        cli = bench::measuredRun("ffmpeg",
                                 commandLineArguments(options, work.path(), work.filePath("cli.mp4")));
        printFigures("ffmpeg CLI xstack", cli);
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
            printFigures("camdeck one chunk",
                         bench::measuredRun(self, exportArguments(options, single, 1, threads)));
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
