// SPDX-License-Identifier: GPL-3.0-or-later
// `camdeck-cli export` of two minutes of four-camera footage at the car's size (1280 x 960, 36 fps) at
// the default preset, beside the ffmpeg command line doing the same tiling with the same settings
// (xstack of the four concatenated cameras, libx264 at the preset's speed and CRF, 30 fps). Prints both
// times, their ratio and the number of cores this process may use; run it under `taskset -c 0,1` for
// the two-core figure.
#include "BenchEvent.h"
#include "media/ExportPreset.h"

#include <QGuiApplication>
#include <QTemporaryDir>

using namespace camdeck;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    const QString event = bench::makeBenchEvent(work.path());
    const media::ExportPreset preset = *media::exportPresetNamed(media::defaultExportPresetName);

    const double ours = bench::timedRun(CAMDECK_CLI, {"export", work.path() + "/TeslaCam", "--video", event,
                                                      "--out", work.path() + "/camdeck.mp4"});

    QStringList arguments{"-v", "error", "-y"};
    for (const char* camera : {"front", "back", "right_repeater", "left_repeater"}) {
        const QString list = work.path() + "/" + camera + ".txt";
        QFile file(list);
        file.open(QIODevice::WriteOnly);
        for (const char* stamp : bench::eventStamps) {
            file.write(QString("file '%1/%2-%3.mp4'\n").arg(event, stamp, camera).toUtf8());
        }
        file.close();
        arguments << "-f"
                  << "concat"
                  << "-safe"
                  << "0"
                  << "-i" << list;
    }
    arguments << "-filter_complex"
              << "[0:v][1:v][2:v][3:v]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0,fps=30"
              << "-c:v"
              << "libx264"
              << "-preset" << QString::fromStdString(preset.encoderPreset) << "-crf"
              << QString::number(preset.crf) << "-pix_fmt"
              << "yuv420p" << work.path() + "/ffmpeg.mp4";
    const double ffmpeg = bench::timedRun("ffmpeg", arguments);
    if (ours < 0 || ffmpeg < 0) {
        return 1;
    }
    std::printf("export of 2 minutes, 4 cameras at 1280x960, preset %s, %d cores\n", preset.name.c_str(),
                bench::usableCores());
    std::printf("  camdeck-cli export  %7.2f s\n  ffmpeg CLI          %7.2f s\n  ratio               %7.2f\n",
                ours, ffmpeg, ours / ffmpeg);
    return 0;
}
