// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobProgress.h"

#include "TerminalText.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace camdeck::cli {

// Gives the subcommands what they share: finding a video in a folder, showing progress, choosing
// the log level and stopping on a signal. findVideo scans the folder anew and prints its own
// reason before returning null. Progress goes to stderr, redrawn in place on a terminal and
// otherwise written line by line. Signals only raise a counter that a timer polls, so onInterrupt
// needs the application object and a running event loop.
TableRowPtr findVideo(const QString& command, const QString& folder, const QString& url) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        std::fprintf(stderr, "camdeck-cli %s: %s: %s\n", printable(command).constData(),
                     printable(folder).constData(), info.exists() ? "not a directory" : "no such folder");
        return nullptr;
    }
    VideoListController list;
    LibraryScan scan(list);
    scan.currentTeslaCamFolder = info.absoluteFilePath();
    scan.scanFolder();
    const QString wanted = QDir::cleanPath(url);
    for (const TableRowPtr& row : list.content()) {
        // The cleaned form lets "a//b/" match "a/b"; the plain comparison accepts the text exactly
        // as listed.
        if (QDir::cleanPath(row->url) == wanted || row->url == url) {
            return row;
        }
    }
    std::fprintf(stderr, "camdeck-cli %s: no video with url %s in %s (see camdeck-cli scan --json)\n",
                 printable(command).constData(), printable(url).constData(), printable(folder).constData());
    return nullptr;
}

ProgressOutput::ProgressOutput(QString label)
    : label_(std::move(label)), terminal_(isatty(STDERR_FILENO) != 0) {}

void ProgressOutput::setLabel(const QString& label) {
    label_ = label;
    // Away from a terminal a new label waits for the next change of percentage.
    if (terminal_) {
        draw();
    }
}

void ProgressOutput::setPercent(double percent) {
    percent_ = std::clamp(percent, 0.0, 100.0);
    const int whole = static_cast<int>(percent_);
    // 41.2 and then 41.9 draw once, which keeps a redirected log to one line per whole percent.
    if (whole == shown_) {
        return;
    }
    shown_ = whole;
    draw();
}

void ProgressOutput::draw() {
    if (!terminal_) {
        std::fprintf(stderr, "%s %d%%\n", printable(label_).constData(), shown_ < 0 ? 0 : shown_);
        return;
    }
    constexpr int width = 30;
    // Truncated, so 99% fills 29 of 30 cells and only 100% fills the bar.
    const int filled = static_cast<int>(percent_ / 100.0 * width);
    const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('-'));
    // Returns to the line's start and clears it, so a shorter label leaves no remains.
    std::fprintf(stderr, "\r\033[K%s [%s] %3d%%", printable(label_).constData(), printable(bar).constData(),
                 shown_ < 0 ? 0 : shown_);
    std::fflush(stderr);
}

void ProgressOutput::finish() {
    if (terminal_) {
        std::fputc('\n', stderr);
    }
}

// Rules given in QT_LOGGING_RULES still take precedence over these.
void quietDiagnostics() {
    QLoggingCategory::setFilterRules(QStringLiteral("camdeck.*.warning=false"));
    av_log_set_level(AV_LOG_ERROR);
}

void verboseDiagnostics() {
    QLoggingCategory::setFilterRules(QStringLiteral("camdeck.*=true"));
}

namespace {

std::atomic<int> interrupts{0};

extern "C" void noteInterrupt(int) {
    // fetch_add returns the old count: the first signal passes, the second ends the process at
    // once, without destructors.
    if (interrupts.fetch_add(1) >= 1) {
        _exit(130);
    }
}

} // namespace

void onInterrupt(std::function<void()> handler) {
    std::signal(SIGINT, noteInterrupt);
    std::signal(SIGTERM, noteInterrupt);
    // A signal handler may do next to nothing; the main thread looks at the flag instead.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [handler = std::move(handler), seen = 0]() mutable {
        const int now = interrupts.load();
        if (now > seen) {
            // Signals noted since the last poll lead to one call.
            seen = now;
            handler();
        }
    });
    timer->start(50);
}

} // namespace camdeck::cli
