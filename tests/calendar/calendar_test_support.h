// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the calendar tests: a fixed locale and time zone per test, local dates, and a log of what
// the calendar announces.

#include "ScopedTimeZone.h"
#include "calendar/CalendarMonthModel.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

namespace camdeck::testing {

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : old_(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};

// A local wall-clock time, read independently of the calendar code.
inline QDateTime local(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

inline QString dayText(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// "selected 2021-05-01" and "weeks 6" in the order the model announces them.
class AnnouncementLog {
public:
    explicit AnnouncementLog(CalendarMonthModel& model) {
        QObject::connect(&model, &CalendarMonthModel::currentlySelectedDateChanged, &context_,
                         [this](const QDateTime& date) { entries << "selected " + dayText(date); });
        QObject::connect(&model, &CalendarMonthModel::weeksInMonthChanged, &context_,
                         [this](int weeks) { entries << "weeks " + QString::number(weeks); });
    }
    QStringList entries;

private:
    QObject context_;
};

// Every test starts from US English (Sunday first) in a zone without surprises, unless it says otherwise.
class CalendarTest : public ::testing::Test {
protected:
    ScopedLocale locale_{QLocale(QLocale::English, QLocale::UnitedStates)};
    ScopedTimeZone zone_{"Europe/Berlin"};
};

} // namespace camdeck::testing
