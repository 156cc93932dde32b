// SPDX-License-Identifier: GPL-3.0-or-later
// `camdeck-cli transcode` (in place, quality 5.0) of the eight camera files of two minutes of busy
// footage at the car's size, beside the ffmpeg command line encoding the same files with libx265 at the
// same bit rate and preset, three at a time. Prints wall and processor seconds of each side, their ratio,
// the number of usable cores and the machine's load before and after.
//
//   bench_transcode [--ffmpeg-only | --camdeck-only]   one side per run keeps each run short
//
// The work folder goes even when the bench is killed or timed out: a watcher process removes it once
// the bench has gone, and every program the bench runs dies with it.
#include "BenchEvent.h"

#include <QGuiApplication>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace camdeck;

namespace {

// Forks, before any thread starts, a process that waits for this one to end however it ends, and
// then removes `folder` (this bench's own, made by mkdtemp).
void removeWhenGone(const std::string& folder) {
    const pid_t bench = getpid();
    const pid_t watcher = fork();
    if (watcher != 0) {
        return;
    }
    setsid(); // out of the bench's process group: a signal to the group (timeout) leaves it be
    prctl(PR_SET_PDEATHSIG, SIGUSR1);
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGUSR1);
    sigprocmask(SIG_BLOCK, &wanted, nullptr);
    if (getppid() == bench) {
        int received = 0;
        sigwait(&wanted, &received);
    }
    // The bench's programs die with it; give them a moment to be gone before their folder goes.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    _exit(0);
}

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the commands three at a time; the wall seconds for all, or -1 when one failed.
double runThreeAtATime(std::deque<QStringList> commands) {
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> running;
    bool failed = false;
    while (!commands.empty() || !running.empty()) {
        while (running.size() < 3 && !commands.empty()) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
            process->start("ffmpeg", commands.front());
            commands.pop_front();
            running.push_back(std::move(process));
        }
        running.front()->waitForFinished(-1);
        failed |= running.front()->exitStatus() != QProcess::NormalExit || running.front()->exitCode() != 0;
        running.erase(running.begin());
    }
    return failed ? -1 : timer.elapsed() / 1000.0;
}

void printSide(const char* what, double wall, double cpu, const QString& loadBefore) {
    std::printf("  %-28s %7.2f s wall, %7.1f CPU-s   (load %s -> %s)\n", what, wall, cpu,
                qPrintable(loadBefore), qPrintable(bench::loadAverage()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = (std::filesystem::temp_directory_path() / "bench_transcode-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "could not make a work folder: %s\n", std::strerror(errno));
        return 1;
    }
    removeWhenGone(folder);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString work = QString::fromStdString(folder);
    const QString event = bench::makeBenchEvent(work);
    const QStringList files = QDir(event).entryList({"*.mp4"}, QDir::Files);

    const bool ffmpegSide = !(argc > 1 && std::string(argv[1]) == "--camdeck-only");
    const bool camdeckSide = !(argc > 1 && std::string(argv[1]) == "--ffmpeg-only");
    std::deque<QStringList> commands;
    for (const QString& name : files) {
        commands.push_back({"-v", "error", "-y", "-i", event + "/" + name, "-c:v", "libx265", "-preset",
                            "fast", "-b:v", "5000000", "-tag:v", "hvc1", "-x265-params", "log-level=error",
                            work + "/ffmpeg-" + name});
    }
    std::printf(
        "in-place re-encoding of %lld busy files (2 minutes, 4 cameras at 1280x960), 5 Mbit/s, %d cores\n",
        static_cast<long long>(files.size()), bench::usableCores());
    std::fflush(stdout);
    double ffmpeg = 0;
    if (ffmpegSide) {
        const QString load = bench::loadAverage();
        const double cpuBefore = childCpuSeconds();
        ffmpeg = runThreeAtATime(commands);
        printSide("ffmpeg CLI, 3 at a time", ffmpeg, childCpuSeconds() - cpuBefore, load);
    }
    bench::RunFigures ours;
    if (camdeckSide) {
        const QString load = bench::loadAverage();
        ours = bench::measuredRun(CAMDECK_CLI,
                                  {"transcode", work + "/TeslaCam", "--video", event, "--quality", "5.0"});
        printSide("camdeck-cli transcode", ours.ok ? ours.wallSeconds : -1, ours.cpuSeconds, load);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if ((camdeckSide && !ours.ok) || ffmpeg < 0) {
        return 1;
    }
    if (ffmpegSide && camdeckSide) {
        std::printf("  ratio                          %7.2f\n", ours.wallSeconds / ffmpeg);
    }
    return 0;
}
