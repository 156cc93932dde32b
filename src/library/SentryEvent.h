// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The metadata the car writes into an event folder's event.json.

#include <QDateTime>
#include <QString>
#include <memory>

namespace camdeck {

struct SentryEvent {
    SentryEvent(QDateTime savedAt, QString cityName, double latitude, double longitude, QString why)
        : timestamp(std::move(savedAt)), city(std::move(cityName)), est_lat(latitude), est_lon(longitude),
          reason(std::move(why)) {}

    const QDateTime timestamp;
    const QString city;
    const double est_lat;
    const double est_lon;
    const QString reason;
};

using SentryEventPtr = std::shared_ptr<const SentryEvent>;

} // namespace camdeck
