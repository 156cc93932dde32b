// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The metadata the car writes into an event folder's event.json.

#include <QDateTime>
#include <QString>
#include <memory>

namespace camdeck {

struct SentryEvent {
    SentryEvent(QDateTime timestamp, QString city, double est_lat, double est_lon, QString reason)
        : timestamp(std::move(timestamp)), city(std::move(city)), est_lat(est_lat), est_lon(est_lon),
          reason(std::move(reason)) {}

    const QDateTime timestamp;
    const QString city;
    const double est_lat;
    const double est_lon;
    const QString reason;
};

using SentryEventPtr = std::shared_ptr<const SentryEvent>;

} // namespace camdeck
