// SPDX-License-Identifier: GPL-3.0-or-later
// bench-scan: time and peak memory of the library scan beside `find` over the same generated tree.
//
//   bench-scan [--keep DIR]     generate a tree (2,000 event folders with event.json, a tenth of them
//                               flagged, 20,000 empty loose camera files), then measure
//   bench-scan --scan-only DIR  one scan in this process; prints its own time (used by the above)
//
// Each measured run is a fresh process, so peak memory (ru_maxrss) is that of a process doing only
// that walk. Times are medians of warm runs; the figure to watch is the ratio.

#include "library/LibraryScan.h"
#include "library/VideoListController.h"
#include "platform/FileLabels.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int eventFolders = 2000;
constexpr int looseMinutes = 5000; // four cameras each: 20,000 files
constexpr int runs = 7;

void touch(const QString& path, const QByteArray& content = {}) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QString stamp(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

void generate(const QString& root) {
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < eventFolders; ++i) {
        const QString kind = i % 2 ? QStringLiteral("SentryClips") : QStringLiteral("SavedClips");
        const QDateTime date = start.addSecs(qint64(i) * 3600);
        const QString folder = root + u'/' + kind + u'/' + stamp(date);
        QDir().mkpath(folder);
        touch(folder + QStringLiteral("/event.json"),
              QStringLiteral(R"({"timestamp":"%1","city":"Springfield","est_lat":"37.5","est_lon":"-122.25",)"
                             R"("reason":"sentry_aware_accel_0.42","camera":"0"})")
                  .arg(date.toString(Qt::ISODate))
                  .toUtf8());
        if (i % 10 == 0)
            camdeck::platform::writeLabelNumber(folder, 7);
    }
    const QString recent = root + QStringLiteral("/RecentClips");
    QDir().mkpath(recent);
    for (int i = 0; i < looseMinutes; ++i) {
        // Mostly one minute apart, with a gap every 60 minutes: about 83 Recent Clips videos.
        const QDateTime date = start.addSecs(qint64(i) * 60 + (i / 60) * 600);
        for (const char* suffix : {"-front.mp4", "-left_repeater.mp4", "-right_repeater.mp4", "-back.mp4"})
            touch(recent + u'/' + stamp(date) + QLatin1StringView(suffix));
    }
}

struct Run {
    double wallMs;  // measured by the parent: process start to exit
    double cpuMs;   // user + system time of the process, less disturbed by a busy machine
    double innerMs; // measured by the scanning process itself (0 for find)
    long maxRssKiB;
};

double milliseconds(const timeval& time) {
    return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

Run spawn(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        std::abort();
    close(pipeFds[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);

    Run run{std::chrono::duration<double, std::milli>(end - begin).count(),
            milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime), 0, usage.ru_maxrss};
    if (argv.size() > 1 && argv[1] == "--scan-only")
        run.innerMs = std::atof(output.c_str());
    return run;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

struct Summary {
    double wallMs, cpuMs, innerMs, maxRssMiB;
};

Summary measure(const std::vector<std::string>& argv) {
    spawn(argv); // warm the caches
    std::vector<double> wall, cpu, inner;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = spawn(argv);
        wall.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
        inner.push_back(run.innerMs);
        rss = std::max(rss, run.maxRssKiB);
    }
    return {median(wall), median(cpu), median(inner), rss / 1024.0};
}

int scanOnly(const char* folder) {
    camdeck::VideoListController list;
    camdeck::LibraryScan scan(list);
    scan.currentTeslaCamFolder = QString::fromLocal8Bit(folder);
    const auto begin = std::chrono::steady_clock::now();
    scan.scanFolder();
    const auto end = std::chrono::steady_clock::now();
    std::printf("%.3f %zu\n", std::chrono::duration<double, std::milli>(end - begin).count(),
                list.content().size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--scan-only") == 0)
        return scanOnly(argv[2]);

    QTemporaryDir temporary;
    QString root = temporary.path() + QStringLiteral("/TeslaCam");
    if (argc == 3 && std::strcmp(argv[1], "--keep") == 0)
        root = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QStringLiteral("/TeslaCam");
    std::printf("generating %d event folders and %d loose camera files in %s\n", eventFolders,
                looseMinutes * 4, qPrintable(root));
    generate(root);

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = 0;
    const std::string tree = QFile::encodeName(root).toStdString();
    const Summary scan = measure({self, "--scan-only", tree});
    const Summary find = measure({"/usr/bin/find", tree});

    std::printf("scan: %7.1f ms per process, %7.1f ms CPU (%.1f ms walking), peak memory %.1f MiB\n",
                scan.wallMs, scan.cpuMs, scan.innerMs, scan.maxRssMiB);
    std::printf("find: %7.1f ms per process, %7.1f ms CPU, peak memory %.1f MiB\n", find.wallMs, find.cpuMs,
                find.maxRssMiB);
    std::printf(
        "ratio: %.2fx find by wall time, %.2fx by CPU time (goal: at most 2x), median of %d warm runs\n",
        scan.wallMs / find.wallMs, scan.cpuMs / find.cpuMs, runs);
    return 0;
}
