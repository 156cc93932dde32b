// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading an event folder's "event.json", and the display texts of the car's reason codes.

#include "library/SentryEvent.h"
#include "library/StampFormatter.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace camdeck {

inline constexpr auto eventFileName = "event.json";
// A larger event.json counts as absent (with a camdeck.library info line) and is never read into memory.
inline constexpr qint64 maxEventFileSize = 1024 * 1024;

// "yyyy-MM-dd'T'HH:mm:ss" in the time zone in force now.
StampFormatter eventTimestampFormatter();

// The metadata in folder/event.json, or none when the file is missing, unreadable, too large, not JSON
// or not an object. Keys that are absent or not strings keep their defaults: the time of reading, empty
// texts, 0.
SentryEventPtr readEvent(const QString& folder);
SentryEventPtr readEvent(const QString& folder, const StampFormatter& timestampFormatter);
// The same for the bytes of an event.json.
SentryEventPtr parseEvent(const QByteArray& data, const StampFormatter& timestampFormatter);

// A decimal number written in the C locale: optional sign, point, optional exponent, nothing around it.
std::optional<double> parseDecimal(QStringView text);

// "Dashcam icon tapped", "Sentry acceleration (0.42)", ..., "N/A" for anything unknown.
QString reasonText(const QString& reason);

} // namespace camdeck
