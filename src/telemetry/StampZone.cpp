// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/StampZone.h"

#include "telemetry/TimeZoneLookup.h"

#include <QFileInfo>
#include <cmath>

namespace camdeck::telemetry {

// Chooses the time zone for file-name stamps and uses it to place frames in UTC. stampZoneOf picks
// one zone for a whole video and records where it came from, which the description spells out.
// frameUtc then combines that zone with the date and time from wallClockStampOf, whose UTC label
// is only a container and must not be taken as the real moment.
QString StampZone::description() const {
    const QString id = QString::fromUtf8(zone.id());
    switch (source) {
    case Source::gpsPosition:
        return id + QStringLiteral(" (the zone at the GPS position)");
    case Source::givenZone:
        return id + QStringLiteral(" (given with --time-zone; no GPS position)");
    case Source::computerZone:
        break;
    }
    return id + QStringLiteral(" (this computer's zone; no GPS position)");
}

StampZone stampZoneOf(const VideoTelemetry& telemetry, const std::optional<QTimeZone>& given) {
    std::optional<QTimeZone> atPosition;
    telemetry.forEachFrame([&](const TimelineFrame& frame) {
        // The first frame with coordinates decides. If its id gives an invalid zone, `atPosition`
        // is still set, so later frames are not tried and the choice falls to `given` or the
        // computer.
        if (atPosition || !frame.values->hasCoordinates())
            return;
        const QByteArray id = timeZoneIdAt(frame.values->latitudeDeg, frame.values->longitudeDeg);
        atPosition = QTimeZone(id); // invalid when the system does not know the name
    });
    if (atPosition && atPosition->isValid())
        return {*atPosition, StampZone::Source::gpsPosition};
    if (given && given->isValid())
        return {*given, StampZone::Source::givenZone};
    return {QTimeZone::systemTimeZone(), StampZone::Source::computerZone};
}

QDateTime wallClockStampOf(const QString& cameraFilePath) {
    const QString name = QFileInfo(cameraFilePath).fileName();
    const QDate date = QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
    // Ten characters of date, the underscore and HH-mm make 16; the length is tested before
    // name[10] is read.
    if (!date.isValid() || name.size() < 16 || name[10] != u'_')
        return {};
    // In "2024-05-11_12-03-front.mp4" index 16 is a dash but 17 is a letter, so the minutes form
    // is used.
    const bool seconds = name.size() >= 19 && name[16] == u'-' && name[17].isDigit() && name[18].isDigit();
    const QTime time = QTime::fromString(name.mid(11, seconds ? 8 : 5),
                                         seconds ? QStringLiteral("HH-mm-ss") : QStringLiteral("HH-mm"));
    if (!time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

QDateTime frameUtc(const TimelineFrame& frame, const QTimeZone& zone) {
    // An exported picture says which moment of the footage it shows.
    if (frame.footageClock.isValid())
        return QDateTime(frame.footageClock.date(), frame.footageClock.time(), zone).toUTC();
    if (!frame.segment)
        return {};
    const QDateTime wallClock = wallClockStampOf(frame.segment->path);
    if (!wallClock.isValid())
        return {};
    // The offset is added after the change to UTC, so it counts elapsed time even if the clocks
    // change during the file. A stamp of 12:03:27 at UTC-7 with 2.5 s gives 19:03:29.500.
    const QDateTime start(wallClock.date(), wallClock.time(), zone);
    return start.toUTC().addMSecs(std::llround(frame.fileTime.seconds() * 1000.0));
}

} // namespace camdeck::telemetry
