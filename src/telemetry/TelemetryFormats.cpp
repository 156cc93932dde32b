// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/TelemetryFormats.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace camdeck::telemetry {

// Turns a video's frames into CSV, JSON or GPX text built up in one byte array. CSV and JSON take
// their rows from fieldsOf and so share keys, order and number text, while GPX writes its own
// points segment by segment. Times in all three pass through frameUtc with the chosen zone and
// then utcText. CSV rows hold values only, so these names must stay in the order fieldsOf uses.
const char* const telemetryCsvHeader =
    "time,frame_seq_no,gear_state,vehicle_speed_mps,accelerator_pedal_position,steering_wheel_angle,"
    "blinker_on_left,blinker_on_right,brake_applied,autopilot_state,latitude_deg,longitude_deg,heading_deg,"
    "linear_acceleration_mps2_x,linear_acceleration_mps2_y,linear_acceleration_mps2_z,utc_time";

namespace {

// to_chars without a precision gives the fewest digits that restore this exact type: 0.1f prints
// as 0.1, whereas widened to double first it would print as 0.10000000149011612. The spellings for
// non-finite values are the ones jsonNumber looks for.
template <typename T> QByteArray shortest(T value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, int(result.ptr - buffer));
}

QByteArray boolText(bool value) {
    return value ? "true" : "false";
}

QByteArray timeText(const TimelineFrame& frame) {
    return QByteArray::number(frame.time.seconds(), 'f', 3);
}

// The fields in the CSV's column order, as text; `quoted` marks the enum names.
struct Field {
    const char* key;
    QByteArray text;
    bool quoted = false;
};

std::vector<Field> fieldsOf(const TimelineFrame& frame, const QTimeZone& zone) {
    // `frame.values` is dereferenced unchecked, so the frame must carry telemetry.
    const TelemetryValues& v = *frame.values;
    return {{"time", timeText(frame)},
            {"frame_seq_no", QByteArray::number(qulonglong(v.frameSeqNo))},
            {"gear_state", gearName(v.gearState).toLatin1(), true},
            {"vehicle_speed_mps", roundTripNumber(v.vehicleSpeedMps)},
            {"accelerator_pedal_position", roundTripNumber(v.acceleratorPedalPosition)},
            {"steering_wheel_angle", roundTripNumber(v.steeringWheelAngle)},
            {"blinker_on_left", boolText(v.blinkerOnLeft)},
            {"blinker_on_right", boolText(v.blinkerOnRight)},
            {"brake_applied", boolText(v.brakeApplied)},
            {"autopilot_state", autopilotStateName(v.autopilotState).toLatin1(), true},
            {"latitude_deg", roundTripDegrees(v.latitudeDeg)},
            {"longitude_deg", roundTripDegrees(v.longitudeDeg)},
            {"heading_deg", roundTripDegrees(v.headingDeg)},
            {"linear_acceleration_mps2_x", roundTripNumber(v.linearAccelerationMps2X)},
            {"linear_acceleration_mps2_y", roundTripNumber(v.linearAccelerationMps2Y)},
            {"linear_acceleration_mps2_z", roundTripNumber(v.linearAccelerationMps2Z)},
            {"utc_time", utcText(frameUtc(frame, zone)), true}};
}

// JSON has no NaN or infinity.
QByteArray jsonNumber(const QByteArray& text) {
    // The suffix test catches both Infinity and -Infinity.
    return text == "NaN" || text.endsWith("Infinity") ? QByteArray("null") : text;
}

} // namespace

QByteArray roundTripNumber(float value) {
    return shortest(value);
}

QByteArray roundTripNumber(double value) {
    return shortest(value);
}

QByteArray roundTripDegrees(double value, int minimumDecimals) {
    if (!std::isfinite(value))
        return shortest(value);
    // Large enough for the longest fixed form: a double near the maximum has 309 digits before the
    // point, plus a sign, the point and up to 17 decimals.
    char buffer[400];
    for (int decimals = minimumDecimals; decimals <= 17; ++decimals) {
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        // Each length is tried by reading the text back. 0.5 passes at once as 0.50000000;
        // 37.123456789 fails at 8 decimals, where it is rounded to 37.12345679, and passes at 9.
        if (std::strtod(std::string(buffer, result.ptr).c_str(), nullptr) == value)
            return QByteArray(buffer, int(result.ptr - buffer));
    }
    // Reached by tiny values such as 1e-20, which 17 decimals would show as zero, and by a minimum
    // above 17. Without a precision, to_chars writes as many decimals as the value needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QByteArray(buffer, int(result.ptr - buffer));
}

std::optional<TelemetryFileFormat> telemetryFileFormatNamed(const QString& name) {
    // Names are compared with the suffixes themselves, case included, so the two cannot drift
    // apart. A new format has to join this list to be found.
    for (const TelemetryFileFormat format :
         {TelemetryFileFormat::csv, TelemetryFileFormat::gpx, TelemetryFileFormat::json})
        if (name == telemetryFileSuffix(format))
            return format;
    return std::nullopt;
}

QString telemetryFileSuffix(TelemetryFileFormat format) {
    switch (format) {
    case TelemetryFileFormat::gpx:
        return QStringLiteral("gpx");
    case TelemetryFileFormat::json:
        return QStringLiteral("json");
    case TelemetryFileFormat::csv:
        break;
    }
    return QStringLiteral("csv");
}

QByteArray telemetryFile(const VideoTelemetry& telemetry, TelemetryFileFormat format, const StampZone& zone) {
    switch (format) {
    case TelemetryFileFormat::gpx:
        return telemetryGpx(telemetry, zone);
    case TelemetryFileFormat::json:
        return telemetryJson(telemetry, zone);
    case TelemetryFileFormat::csv:
        break;
    }
    return telemetryCsv(telemetry, zone);
}

QByteArray utcText(const QDateTime& utc) {
    // The empty text means "no time" to the writers: an empty last column in CSV, null in JSON, no
    // time element in GPX.
    if (!utc.isValid())
        return {};
    // The Z is literal text in the pattern, so the conversion to UTC has to come first for it to
    // be true.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
}

QByteArray telemetryCsvZoneLine(const StampZone& zone) {
    return "# times in UTC; the car's stamps read in " + zone.description().toUtf8();
}

QByteArray telemetryCsv(const VideoTelemetry& telemetry, const StampZone& zone) {
    QByteArray out = telemetryCsvZoneLine(zone) + '\n' + QByteArray(telemetryCsvHeader) + '\n';
    telemetry.forEachFrame([&](const TimelineFrame& frame) {
        QByteArray line;
        for (const Field& field : fieldsOf(frame, zone.zone)) {
            // An empty line marks the first column. This works because the first field, the time,
            // always has text; an empty field there would lose its comma.
            if (!line.isEmpty())
                line += ',';
            line += field.text;
        }
        out += line + '\n';
    });
    return out;
}

QByteArray telemetryJson(const VideoTelemetry& telemetry, const StampZone& zone) {
    QByteArray out = "[";
    bool first = true;
    telemetry.forEachFrame([&](const TimelineFrame& frame) {
        // The separator is written before each object, since the callback cannot tell whether
        // another frame follows.
        out += first ? "\n  {" : ",\n  {";
        first = false;
        bool firstField = true;
        for (const Field& field : fieldsOf(frame, zone.zone)) {
            out += firstField ? "\"" : ", \"";
            firstField = false;
            out += field.key;
            out += "\": ";
            // Enum names and the UTC time become strings, or null when empty; numbers and booleans
            // are written bare.
            if (field.quoted)
                out += field.text.isEmpty() ? QByteArray("null") : '"' + field.text + '"';
            else
                out += jsonNumber(field.text);
        }
        out += '}';
    });
    // Without frames the result is [] on one line.
    out += first ? "]\n" : "\n]\n";
    return out;
}

QByteArray telemetryGpx(const VideoTelemetry& telemetry, const StampZone& zone) {
    // The description holds a zone id and goes into XML text, so it is escaped before it is
    // encoded.
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<gpx version=\"1.1\" creator=\"Camdeck\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                     "  <metadata>\n    <desc>Times in UTC; the car's stamps read in " +
                     zone.description().toHtmlEscaped().toUtf8() +
                     "</desc>\n  </metadata>\n"
                     "  <trk>\n";
    for (const TelemetrySegment& segment : telemetry.segments()) {
        out += "    <trkseg>\n";
        // Wrapping one segment in its own track limits forEachFrame to that file, so each file
        // gets its own trkseg, even one that ends up without points.
        VideoTelemetry one({segment});
        one.forEachFrame([&](const TimelineFrame& frame) {
            if (!frame.values->hasCoordinates())
                return;
            const QByteArray time = utcText(frameUtc(frame, zone.zone));
            out += "      <trkpt lat=\"" + roundTripDegrees(frame.values->latitudeDeg) + "\" lon=\"" +
                   roundTripDegrees(frame.values->longitudeDeg) + "\">" +
                   (time.isEmpty() ? QByteArray() : "<time>" + time + "</time>") + "</trkpt>\n";
        });
        out += "    </trkseg>\n";
    }
    out += "  </trk>\n</gpx>\n";
    return out;
}

} // namespace camdeck::telemetry
