// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/EventMetadata.h"

#include "library/LibraryLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace camdeck {

namespace {

std::optional<QString> stringValue(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> decimalValue(const QJsonObject& object, QLatin1StringView key) {
    const auto text = stringValue(object, key);
    return text ? parseDecimal(*text) : std::nullopt;
}

void reportTooLarge(const QByteArray& nativePath) {
    qCInfo(lcLibrary).noquote() << "Not reading" << QFile::decodeName(nativePath) << ": larger than"
                                << maxEventFileSize << "bytes";
}

// One open, one stat and (for a file the car wrote) one read: the scan does this for every event folder.
// Only a regular file is read, so a folder or a named pipe of that name neither fails late nor blocks.
// A file over the limit, also one that grows past it while being read, is not read: the car's are a few
// hundred bytes, and a scan must not hold a huge one in memory.
std::optional<QByteArray> readWholeFile(const QByteArray& nativePath) {
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (info.st_size > maxEventFileSize) {
        ::close(fd);
        reportTooLarge(nativePath);
        return std::nullopt;
    }
    QByteArray data;
    qsizetype size = 0;
    for (;;) {
        // One byte more than the size seen, so a file that grew is still read to its end.
        data.resize(std::min<qsizetype>(
            std::max<qsizetype>(size + 1, static_cast<qsizetype>(info.st_size) + 1), maxEventFileSize + 1));
        const ssize_t count = ::read(fd, data.data() + size, static_cast<size_t>(data.size() - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        size += count;
        if (size > maxEventFileSize) {
            ::close(fd);
            reportTooLarge(nativePath);
            return std::nullopt;
        }
        if (size < data.size()) // a regular file reads short only at its end
            break;
        info.st_size = size * 2;
    }
    ::close(fd);
    data.resize(size);
    return data;
}

} // namespace

StampFormatter eventTimestampFormatter() {
    return StampFormatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

SentryEventPtr readEvent(const QString& folder) {
    return readEvent(folder, eventTimestampFormatter());
}

SentryEventPtr readEvent(const QString& folder, const StampFormatter& timestampFormatter) {
    const auto data = readWholeFile(QFile::encodeName(folder + u'/' + QLatin1StringView(eventFileName)));
    return data ? parseEvent(*data, timestampFormatter) : nullptr;
}

SentryEventPtr parseEvent(const QByteArray& data, const StampFormatter& timestampFormatter) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return nullptr;
    const QJsonObject object = document.object();

    QDateTime timestamp = timestampFormatter.dateTime(QDateTime::currentMSecsSinceEpoch());
    if (const auto text = stringValue(object, QLatin1StringView("timestamp")))
        if (const auto parsed = timestampFormatter.parse(*text))
            timestamp = *parsed;
    return std::make_shared<const SentryEvent>(
        timestamp, stringValue(object, QLatin1StringView("city")).value_or(QString()),
        decimalValue(object, QLatin1StringView("est_lat")).value_or(0.0),
        decimalValue(object, QLatin1StringView("est_lon")).value_or(0.0),
        stringValue(object, QLatin1StringView("reason")).value_or(QString()));
}

std::optional<double> parseDecimal(QStringView text) {
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    const char* begin = ascii.data();
    const char* const end = begin + ascii.size();
    const bool negative = begin != end && *begin == '-';
    if (begin != end && (*begin == '+' || *begin == '-'))
        ++begin;
    // Only a digit or a point may follow the sign: this keeps out spaces, a second sign, inf and nan.
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
        return std::nullopt;
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || rest != end)
        return std::nullopt;
    return negative ? -value : value;
}

QString reasonText(const QString& reason) {
    static const std::pair<QLatin1StringView, const char*> fixedTexts[] = {
        {QLatin1StringView("user_interaction_dashcam_icon_tapped"),
         QT_TRANSLATE_NOOP("EventMetadata", "Dashcam icon tapped")},
        {QLatin1StringView("user_interaction_dashcam_panel_save"),
         QT_TRANSLATE_NOOP("EventMetadata", "Dashcam panel save")},
        {QLatin1StringView("user_interaction_honk"), QT_TRANSLATE_NOOP("EventMetadata", "User honked horn")},
        {QLatin1StringView("sentry_aware_object_detection"),
         QT_TRANSLATE_NOOP("EventMetadata", "Sentry detected object")},
    };
    for (const auto& [code, text] : fixedTexts)
        if (reason == code)
            return QCoreApplication::translate("EventMetadata", text);

    const QLatin1StringView accelPrefix("sentry_aware_accel");
    const QLatin1StringView accelMarker("sentry_aware_accel_");
    if (reason.startsWith(accelPrefix)) {
        const qsizetype at = reason.indexOf(accelMarker);
        if (at >= 0)
            return QCoreApplication::translate("EventMetadata", "Sentry acceleration (%1)")
                .arg(reason.mid(at + accelMarker.size()));
    }
    return QCoreApplication::translate("EventMetadata", "N/A");
}

} // namespace camdeck
