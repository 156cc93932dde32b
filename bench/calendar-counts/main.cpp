// SPDX-License-Identifier: GPL-3.0-or-later
// bench-calendar-counts: what one month step of the calendar costs in the real window with a large
// library: the per-day counts of the new grid, the rebuilt cells and the day filter of the list.
//
//   bench-calendar-counts [ROWS]   ROWS videos (default 20,000) spread over three years, a tenth
//                                  flagged; prints the median of 25 steps forward and back
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise. Leave QT_LOGGING_RULES unset:
// log lines printed would be measured with the work.

#include "calendar/CalendarView.h"
#include "platform/Settings.h"
#include "shell/Application.h"
#include "shell/ListArrangement.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace camdeck;

namespace {

std::vector<TableRowPtr> makeRows(int count) {
    std::vector<TableRowPtr> rows;
    rows.reserve(count);
    const QDateTime first(QDate(2022, 1, 1), QTime(0, 0));
    const qint64 spanSeconds = 3LL * 365 * 86400;
    const char* types[] = {"Recent Clips", "Saved Clips", "Sentry Clips"};
    for (int i = 0; i < count; ++i) {
        const QDateTime date = first.addSecs(spanSeconds * i / count);
        rows.push_back(std::make_shared<TableRow>(i % 10 == 0, QStringLiteral("/footage/%1").arg(i),
                                                  date.toString(), date, i % 3 == 0, QString(), types[i % 3],
                                                  nullptr));
    }
    return rows;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;

    QTemporaryDir settings;
    platform::Settings::setStorePath(settings.filePath("camdeck.conf"));

    Application delegate;
    delegate.window()->resize(1280, 820);
    delegate.window()->show();
    delegate.start();
    delegate.tableArrayController().setContent(makeRows(count));
    CalendarView* calendar = delegate.calendarView();
    delegate.daySelection().goToDate(QDateTime(QDate(2023, 6, 15), QTime(12, 0)));

    std::vector<double> steps;
    for (int i = 0; i < 25; ++i) {
        QToolButton* button = i % 2 ? calendar->previousTimePeriodButton() : calendar->nextTimePeriodButton();
        const auto start = std::chrono::steady_clock::now();
        button->click();
        steps.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::vector<double> counts, filters;
    for (int i = 0; i < 25; ++i) {
        auto start = std::chrono::steady_clock::now();
        delegate.listArrangement().computeDayCounts();
        auto mid = std::chrono::steady_clock::now();
        delegate.listArrangement().showSelectedDay();
        auto end = std::chrono::steady_clock::now();
        counts.push_back(std::chrono::duration<double, std::milli>(mid - start).count());
        filters.push_back(std::chrono::duration<double, std::milli>(end - mid).count());
    }
    std::printf("rows %d: computeDayCounts %.2f ms, showSelectedDay %.2f ms\n", count, median(counts),
                median(filters));
    std::printf("rows %d: one month step %.2f ms (median of %zu)\n", count, median(steps), steps.size());
    return 0;
}
