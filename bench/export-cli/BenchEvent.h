#pragma once
// A saved event of two minutes of the four cameras at the car's size, made of links to the benchmark
// footage cache, plus the small helpers both command-line benchmarks use.

#include "BenchFootage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <sched.h>

namespace camdeck::bench {

inline const char* const eventCameraNames[] = {"front", "left_repeater", "right_repeater", "back"};
inline const char* const eventStamps[] = {"2021-05-01_12-34-56", "2021-05-01_12-35-56"};

// root/TeslaCam/SavedClips/2021-05-01_12-34-56 with links to the cached files; returns the event folder.
inline QString makeBenchEvent(const QString& root, int minutes = 2) {
    const QString event = root + "/TeslaCam/SavedClips/" + eventStamps[0];
    QDir().mkpath(event);
    for (int minute = 0; minute < minutes; ++minute) {
        for (int camera = 0; camera < 4; ++camera) {
            const QString source = QString::fromStdString(cameraMinuteFile(camera, minute));
            QFile::link(source,
                        event + "/" + eventStamps[minute % 2] + "-" + eventCameraNames[camera] + ".mp4");
        }
    }
    return event;
}

inline int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Runs a program to its end; the wall seconds it took, or -1 when it failed.
inline double timedRun(const QString& program, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return timer.elapsed() / 1000.0;
}

} // namespace camdeck::bench
