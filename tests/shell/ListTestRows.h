// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows for the list tests, made directly rather than by a scan.

#include "library/TableRow.h"

#include <QDateTime>

namespace camdeck::testing {

inline TableRowPtr makeRow(const QString& type, const QDateTime& date, const QString& city = {},
                           bool flagged = false) {
    return std::make_shared<TableRow>(flagged, QStringLiteral("/footage/") + date.toString(Qt::ISODate),
                                      date.toString(), date, type == QLatin1String("Recent Clips"), city,
                                      type, nullptr);
}

inline QDateTime at(int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2021, 5, day), QTime(hour, minute, second));
}

} // namespace camdeck::testing
