// SPDX-License-Identifier: GPL-3.0-or-later
// bench-file-operations: what flagging and deleting many videos costs the interface thread in the real
// window, and how long the whole command takes.
//
//   bench-file-operations [ROWS] [--keep DIR]   a footage folder of ROWS videos (default 2,000): half
//                        of them event folders (four camera files, event.json), half Recent Clips videos
//                        of two minutes in one RecentClips folder; all are selected, flagged, then
//                        deleted through the window's commands
//
// "interface thread" is the CPU time of the thread the window runs on (CLOCK_THREAD_CPUTIME_ID), from
// the command to the list showing its result; "wall" is the time until the command has finished. The
// file work itself runs on the operation's thread. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise; leave QT_LOGGING_RULES unset, so no log line is measured.

#include "platform/Settings.h"
#include "shell/Application.h"
#include "shell/FileCommands.h"
#include "shell/MainWindow.h"
#include "shell/VideoListView.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <ctime>

using namespace camdeck;

namespace {

void touch(const QString& path, const QByteArray& content = {}) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QString stamp(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

void generate(const QString& teslaCam, int rows) {
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    const char* const cameras[] = {"-front.mp4", "-back.mp4", "-left_repeater.mp4", "-right_repeater.mp4"};
    const QString recent = teslaCam + QStringLiteral("/RecentClips");
    QDir().mkpath(recent);
    for (int i = 0; i < rows; ++i) {
        const QDateTime date = start.addSecs(qint64(i) * 3600);
        if (i % 2 == 0) {
            const QString folder =
                teslaCam + (i % 4 ? QStringLiteral("/SentryClips/") : QStringLiteral("/SavedClips/")) +
                stamp(date);
            QDir().mkpath(folder);
            touch(
                folder + QStringLiteral("/event.json"),
                QByteArray(
                    R"({"city":"Springfield","est_lat":"37.5","est_lon":"-122.25","reason":"user_interaction_honk"})"));
            for (const char* camera : cameras)
                touch(folder + u'/' + stamp(date.addSecs(-60)) + QLatin1String(camera));
        } else {
            for (int minute = 0; minute < 2; ++minute)
                for (const char* camera : cameras)
                    touch(recent + u'/' + stamp(date.addSecs(60 * minute)) + QLatin1String(camera));
        }
    }
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Figures {
    double interfaceSeconds;
    double wallSeconds;
    double startSeconds;  // of the interface thread: the command until its work was handed on
    double finishSeconds; // of the interface thread: taking the work's result into the list
};

// Runs `command`, then waits for the file commands to go idle while the event loop turns.
template <typename Command> Figures measure(Application& delegate, Command command) {
    double finishStart = 0;
    double finishEnd = 0;
    QObject::connect(
        &delegate.fileCommands(), &FileCommands::operationFinished, &delegate,
        [&] { finishEnd = threadCpuSeconds(); }, Qt::SingleShotConnection);
    const double cpuStart = threadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    command();
    const double started = threadCpuSeconds();
    if (!QTest::qWaitFor(
            [&] {
                if (delegate.fileCommands().isBusy())
                    finishStart = threadCpuSeconds();
                return !delegate.fileCommands().isBusy();
            },
            10 * 60 * 1000))
        std::fputs("the command did not finish in ten minutes\n", stderr);
    QApplication::processEvents();
    return {threadCpuSeconds() - cpuStart,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
            started - cpuStart, finishEnd - finishStart};
}

void selectAll(Application& delegate) {
    delegate.tableView()->selectAll();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 2000;
    QString keep;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else
            rows = std::max(1, atoi(argv[i]));
    }

    QTemporaryDir scratch;
    const QString root = keep.isEmpty() ? scratch.path() : keep;
    const QString teslaCam = root + QStringLiteral("/TeslaCam");
    QDir(teslaCam).removeRecursively();
    generate(teslaCam, rows);

    QTemporaryDir settings;
    platform::Settings::setStorePath(settings.filePath("camdeck.conf"));
    platform::Settings().setValue(platform::Setting::showVideos, 2); // All Videos: every row in the list

    Application delegate;
    delegate.window()->resize(1280, 820);
    delegate.window()->show();
    delegate.start();
    delegate.loadFolder(teslaCam);
    const size_t listed = size_t(delegate.tableView()->model()->rowCount());

    selectAll(delegate);
    const size_t selected = delegate.tableView()->selectedRowNumbers().size();
    const Figures flag = measure(delegate, [&] { delegate.ui().actionFlag->trigger(); });
    const double paintStart = threadCpuSeconds();
    delegate.tableView()->viewport()->repaint();
    const double paintSeconds = threadCpuSeconds() - paintStart;
    size_t flagged = 0;
    for (const auto& row : delegate.tableArrayController().content())
        flagged += row->flagged;

    selectAll(delegate);
    const Figures remove = measure(delegate, [&] {
        delegate.ui().actionDelete->trigger();
        if (QMessageBox* sheet = delegate.fileCommands().confirmationSheet())
            for (QAbstractButton* button : sheet->buttons())
                if (sheet->buttonRole(button) == QMessageBox::DestructiveRole)
                    button->click();
    });
    const size_t left = delegate.tableArrayController().content().size();

    std::printf("videos listed %zu, selected %zu\n", listed, selected);
    std::printf("flag %zu videos: interface thread %.3f s (start %.3f, taking the result %.3f), wall %.3f s "
                "(%zu flagged)\n",
                selected, flag.interfaceSeconds, flag.startSeconds, flag.finishSeconds, flag.wallSeconds,
                flagged);
    std::printf(
        "delete %zu videos: interface thread %.3f s (start %.3f, taking the result %.3f), wall %.3f s "
        "(%zu left in the list)\n",
        selected, remove.interfaceSeconds, remove.startSeconds, remove.finishSeconds, remove.wallSeconds,
        left);
    std::printf("one repaint of the list with every video selected: %.3f s\n", paintSeconds);
    std::printf("goals: flag 2,000 <= 0.5 s, delete 2,000 <= 1 s of interface-thread time\n");
    return 0;
}
