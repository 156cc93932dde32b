// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A saved event of two minutes of the four cameras at the car's size, made of hard links to the
// benchmark footage cache (copies where the cache is on another file system; the footage reader never
// follows a symbolic link), plus the small helpers both command-line benchmarks use.

#include "BenchFootage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace camdeck::bench {

inline const char* const eventCameraNames[] = {"front", "left_repeater", "right_repeater", "back"};
inline const char* const eventStamps[] = {"2021-05-01_12-34-56", "2021-05-01_12-35-56"};

// root/TeslaCam/SavedClips/2021-05-01_12-34-56 with links to the cached files; returns the event folder.
inline QString makeBenchEvent(const QString& root, int minutes = 2) {
    const QString event = root + "/TeslaCam/SavedClips/" + eventStamps[0];
    QDir().mkpath(event);
    for (int minute = 0; minute < minutes; ++minute) {
        for (int camera = 0; camera < 4; ++camera) {
            const std::string source = cameraMinuteFile(camera, minute);
            const QString file =
                event + "/" + eventStamps[minute % 2] + "-" + eventCameraNames[camera] + ".mp4";
            if (::link(source.c_str(), QFile::encodeName(file).constData()) != 0)
                QFile::copy(QString::fromStdString(source), file);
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

// What one run of a program cost: wall and processor seconds, and its peak resident memory.
struct RunFigures {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakGiB = 0;
};

// Runs a program to its end as a child of its own, so its processor time and memory are its own; its
// error output goes to `errorFile` where one is named.
inline RunFigures measuredRun(const QString& program, const QStringList& arguments,
                              const QString& errorFile = {}) {
    std::vector<std::string> words{program.toStdString()};
    for (const QString& argument : arguments) {
        words.push_back(argument.toStdString());
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const QByteArray errorPath = QFile::encodeName(errorFile);
    RunFigures figures;
    const double start = wallSeconds();
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // A bench that is killed takes its run with it, so nothing writes into its work folder after.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        if (!errorPath.isEmpty()) {
            const int file = ::open(errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
                _exit(127);
            }
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return figures;
    }
    figures.wallSeconds = wallSeconds() - start;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.peakGiB = static_cast<double>(usage.ru_maxrss) / (1024.0 * 1024.0); // ru_maxrss is in KiB
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!figures.ok) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
    }
    return figures;
}

// The machine's load, to read a figure by: other work on the machine slows every run.
inline QString loadAverage() {
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2)
                                          : QString();
}

} // namespace camdeck::bench
