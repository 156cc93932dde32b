// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Settings.h"

#include <QMutex>
#include <array>
#include <cmath>
#include <limits>

namespace camdeck::platform {
namespace {

// Serves settings from one table that gives each a key, a type, a default and, for some, the
// permitted values. Settings::value finds the entry, reads the store and passes the result through
// asType, which rejects what does not fit so that the default answers. Writes use the key from the
// same table and are synced at once. The constructor picks the file from the shared, mutex-guarded
// path and converts older sort settings before a value can be read, so setStorePath has to come
// first.
QMutex storePathMutex;
QString overriddenStorePath;

// Selects in asType which stored types are accepted and how they are normalised. A word is text
// limited to Entry::words; textList turns its elements into strings, while list keeps them as
// variants.
enum class Type { boolean, integer, real, text, word, textList, rectangle, list };

// One row of the table. least and most are inclusive and span the whole qint64 range unless given,
// so an integer row without limits accepts any number.
struct Entry {
    Setting setting;
    const char* key;
    Type type;
    QVariant defaultValue;
    QStringList words = {}; // for Type::word: the values it may have
    // For Type::integer: the values it may have.
    qint64 least = std::numeric_limits<qint64>::min();
    qint64 most = std::numeric_limits<qint64>::max();
};

// The one table of the settings: key in the file, type and default.
const std::array<Entry, 21>& table() {
    // A new setting needs a row at its enumerator's position and a larger array size. The trailing
    // members are positional: the ExportSpeed row ends in {}, 1, 120, which means no words, least
    // 1 and most 120.
    static const std::array<Entry, 21> entries{{
        {Setting::autodetectTeslaCam, "AutodetectTeslaCam", Type::boolean, true},
        {Setting::showVideos, "ShowVideos", Type::integer, qint64(1)},
        {Setting::filterBy, "FilterBy", Type::integer, qint64(7)},
        {Setting::defaultRate, "DefaultRate", Type::real, 1.0},
        {Setting::playerControlsAlwaysVisible, "PlayerControlsAlwaysVisible", Type::boolean, false},
        {Setting::sortBy, "SortBy", Type::word, QStringLiteral("date"), {"date", "location", "type"}},
        {Setting::sortOrder,
         "SortOrder",
         Type::word,
         QStringLiteral("descending"),
         {"ascending", "descending"}},
        {Setting::defaultExportLocation, "DefaultExportLocation", Type::text, QString()},
        {Setting::showTelemetry, "ShowTelemetry", Type::boolean, true},
        {Setting::telemetrySpeedUnit, "TelemetrySpeedUnit", Type::text, QString()},
        {Setting::exportBurnIn, "ExportBurnIn", Type::boolean, false},
        {Setting::exportTelemetryFile, "ExportTelemetryFile", Type::boolean, false},
        {Setting::exportFrameRate, "ExportFrameRate", Type::word, QStringLiteral("source"), {"source", "30"}},
        {Setting::exportLayout, "ExportLayout", Type::word, QStringLiteral("grid"), {"grid", "wide", "row"}},
        {Setting::exportSpeed, "ExportSpeed", Type::integer, qint64(1), {}, 1, 120},
        {Setting::recentFolders, "RecentFolders", Type::textList, QStringList()},
        {Setting::mapTileUrlTemplate, "MapTileURLTemplate", Type::text,
         QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")},
        {Setting::windowFrame, "WindowFrame", Type::rectangle, QRect()},
        {Setting::windowMaximized, "WindowMaximized", Type::boolean, false},
        {Setting::splitterSizes, "SplitterSizes", Type::list, QVariantList()},
        {Setting::listColumnWidths, "ListColumnWidths", Type::list, QVariantList()},
    }};
    return entries;
}

const Entry& entry(Setting setting) {
    const Entry& found = table()[size_t(setting)];
    // Q_ASSERT does nothing in a build with QT_NO_DEBUG; there a misplaced row would answer with
    // another setting's key and default.
    Q_ASSERT(found.setting == setting); // the table is in the enumeration's order
    return found;
}

// A value the user edited into the file may have any type; each setting takes only its own.
std::optional<bool> asBool(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Zero is false and every other number true.
        return v.toLongLong() != 0;
    case QMetaType::QString: {
        // Trimmed and lower-cased first, so " Yes " is true; text outside the two groups is no
        // bool at all and leads to the default.
        const QString text = v.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes" || text == u"1")
            return true;
        if (text == u"false" || text == u"no" || text == u"0")
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Accepts numbers and decimal text. For other types ok stays false and the result is nullopt, so a
// value is never guessed as 0.
std::optional<qint64> asInteger(const QVariant& v) {
    bool ok = false;
    qint64 value = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        value = v.toLongLong(&ok);
        break;
    case QMetaType::QString:
        value = v.toString().trimmed().toLongLong(&ok);
        break;
    default:
        break;
    }
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> asReal(const QVariant& v) {
    bool ok = false;
    double value = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        value = v.toDouble(&ok);
        break;
    case QMetaType::QString:
        value = v.toString().trimmed().toDouble(&ok);
        break;
    default:
        break;
    }
    // The texts "inf" and "nan" parse as doubles but are refused here, which keeps them out of
    // settings such as the playback rate.
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Returns the value normalised to the entry's type, or nullopt to tell value that the default must
// answer.
std::optional<QVariant> asType(const Entry& e, const QVariant& v) {
    switch (e.type) {
    case Type::boolean:
        if (const auto b = asBool(v))
            return QVariant(*b);
        return std::nullopt;
    case Type::integer:
        // The limits apply after conversion: for ExportSpeed the text "60" gives 60, while "0" and
        // "121" give nullopt.
        if (const auto i = asInteger(v); i && *i >= e.least && *i <= e.most)
            return QVariant(*i);
        return std::nullopt;
    case Type::real:
        if (const auto r = asReal(v))
            return QVariant(*r);
        return std::nullopt;
    case Type::text:
        if (v.typeId() == QMetaType::QString)
            return v;
        return std::nullopt;
    case Type::word:
        // Compared and returned trimmed and in lower case, so " Date " in the file answers "date".
        // The words in the table must therefore be lower case themselves.
        if (v.typeId() == QMetaType::QString && e.words.contains(v.toString().trimmed().toLower()))
            return QVariant(v.toString().trimmed().toLower());
        return std::nullopt;
    case Type::textList:
        // A list of one is stored as plain text.
        if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QString ||
            v.typeId() == QMetaType::QVariantList)
            return QVariant(v.toStringList());
        return std::nullopt;
    case Type::rectangle:
        // QSettings restores a rectangle it wrote itself as a QRect; other text typed into the
        // file stays a string and is refused.
        if (v.typeId() == QMetaType::QRect)
            return v;
        return std::nullopt;
    case Type::list:
        // A list of numbers read back from an INI file arrives as a QStringList, so that type is
        // accepted too; its elements are then text that the caller converts.
        if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
            return QVariant(v.toList());
        return std::nullopt;
    }
    return std::nullopt;
}

// Earlier versions stored the sort as the sort menu's numbers, under other keys.
struct OlderSort {
    const char* key;
    Setting setting;
    // Pairs of older number and new word. Each row has room for three, and the sort order, which
    // has two words, fills the last with {-1, ""}.
    std::array<std::pair<qint64, const char*>, 3> words;
};
const OlderSort olderSorts[] = {
    {"EventSortBy", Setting::sortBy, {{{3000, "date"}, {3001, "location"}, {3003, "type"}}}},
    {"EventSortOrder", Setting::sortOrder, {{{3010, "ascending"}, {3011, "descending"}, {-1, ""}}}},
};

} // namespace

Settings::Settings() {
    const QString path = storePath();
    store_ = path.isEmpty()
                 ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("camdeck"), QStringLiteral("camdeck"))
                 : std::make_unique<QSettings>(path, QSettings::IniFormat);
    convertOlderSettings();
}

Settings::~Settings() = default;

// Runs at every construction but has work only while an older key is present. A file with
// EventSortBy=3001 and no SortBy gains SortBy=location and loses EventSortBy.
void Settings::convertOlderSettings() {
    for (const OlderSort& older : olderSorts) {
        const QString olderKey = QLatin1String(older.key);
        if (!store_->contains(olderKey))
            continue;
        // A value that is not an integer becomes nullopt, which equals no tag, so nothing is
        // written for it. A sort already stored under the new key wins over the older one.
        const std::optional<qint64> number = asInteger(store_->value(olderKey));
        for (const auto& [tag, word] : older.words)
            if (number == tag && !isSet(older.setting))
                store_->setValue(key(older.setting), QString::fromLatin1(word));
        // Comes after the new key is written, and also when no word matched, so an unknown number
        // is dropped and not examined again.
        store_->remove(olderKey);
        store_->sync();
    }
}

// This path is separate from the one PreferenceManager keeps: redirecting one class leaves the
// other on its own file.
void Settings::setStorePath(const QString& path) {
    const QMutexLocker lock(&storePathMutex);
    overriddenStorePath = path;
}

QString Settings::storePath() {
    const QMutexLocker lock(&storePathMutex);
    return overriddenStorePath;
}

QString Settings::fileName() const {
    return store_->fileName();
}

QString Settings::key(Setting setting) {
    return QLatin1String(entry(setting).key);
}

QVariant Settings::defaultValue(Setting setting) {
    return entry(setting).defaultValue;
}

QVariant Settings::value(Setting setting) const {
    const Entry& e = entry(setting);
    // A stored value that does not fit is left in the file; only the answer changes.
    if (const QVariant stored = store_->value(QLatin1String(e.key)); stored.isValid())
        if (const auto typed = asType(e, stored))
            return *typed;
    return e.defaultValue;
}

bool Settings::isSet(Setting setting) const {
    // Tells whether something is stored, even if value rejects it and answers the default.
    return store_->contains(key(setting));
}

void Settings::setValue(Setting setting, const QVariant& value) {
    // The value is not compared with the table here. A word or number outside its limits shows
    // only on reading, when value answers the default.
    store_->setValue(key(setting), value);
    store_->sync();
}

void Settings::remove(Setting setting) {
    store_->remove(key(setting));
    store_->sync();
}

std::optional<QString> Settings::defaultExportLocation() const {
    const QString folder = value(Setting::defaultExportLocation).toString();
    // The table's default is empty text, so an unset folder and an empty one both answer nullopt.
    return folder.isEmpty() ? std::nullopt : std::optional(folder);
}

} // namespace camdeck::platform
