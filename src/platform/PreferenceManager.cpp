// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PreferenceManager.h"

#include "platform/BundleVersion.h"

#include <QMutex>
#include <cmath>

namespace camdeck::platform {
namespace {

// Reads and writes typed settings through a QSettings store, backed by a table of defaults that is
// built once. A getter hands its key and a converter to read, which takes the stored value if the
// converter accepts it and the registered default otherwise. The typed setters funnel into store,
// which writes and syncs. The mutex and path here are shared by all managers, and setStorePath has
// to run before a manager is constructed, because the constructor picks its file once.
QMutex storePathMutex;
QString overriddenStorePath;

// A value the user edited into the file may have any type; each reader takes only its own type
// and otherwise answers the registered default.
std::optional<bool> asBool(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Any nonzero number counts as true, so 2 and -1 do as well as 1.
        return v.toLongLong() != 0;
    // An INI file holds text, so a bool written earlier can come back as the string "true".
    case QMetaType::QString: {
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

// ok starts false, so a type outside the cases ends as nullopt, and so does text that is not a
// whole decimal number: " 42 " gives 42, "1.5" gives nullopt.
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
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The value types here matter: read dereferences the converted default directly, so each one must
// be of a type that its getter's converter accepts. qFatal does not return, which is why *build
// may be used below.
QVariantMap buildRegisteredDefaults() {
    const QString version = bundleVersion();
    const std::optional<qint64> build = parseBundleVersion(version);
    if (!build)
        qFatal("The build number \"%s\" is not a decimal integer", qPrintable(version));
    return {
        {prefs::FirstRun, true},
        {prefs::LastRunVersion, *build},
        {prefs::PreferencesVersion, version},
        {prefs::AutodetectTeslaCam, true},
        {prefs::ShowVideos, qint64(1)},
        {prefs::FilterBy, qint64(7)},
        {prefs::DefaultRate, 1.0},
        {prefs::PlayerControlsAlwaysVisible, false},
        {prefs::EventSortBy, qint64(3000)},
        {prefs::EventSortOrder, qint64(3011)},
        {prefs::Events, qint64(0)},
        {prefs::Feedback, qint64(-1)},
    };
}

// A stored value that convert refuses is treated like a missing one: FilterBy=abc answers the
// registered 7. Call it only with keys that have a registered default.
template <typename T, typename Convert> T read(const QSettings& store, const char* key, Convert convert) {
    if (const QVariant stored = store.value(QLatin1String(key)); stored.isValid()) {
        if (const auto value = convert(stored))
            return T(*value);
    }
    return T(*convert(PreferenceManager::registeredDefaults().value(QLatin1String(key))));
}

} // namespace

PreferenceManager::PreferenceManager() {
    // Builds the defaults now, so a malformed build number stops the program at construction and
    // not at some later read.
    registeredDefaults();
    const QString path = storePath();
    // A path that was set is read as an INI file on every platform; without one Qt chooses the
    // native per-user location.
    userDefaults_ = path.isEmpty()
                        ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                      QStringLiteral("camdeck"), QStringLiteral("camdeck"))
                        : std::make_unique<QSettings>(path, QSettings::IniFormat);
}

PreferenceManager::~PreferenceManager() = default;

void PreferenceManager::setStorePath(const QString& path) {
    const QMutexLocker lock(&storePathMutex);
    overriddenStorePath = path;
}

QString PreferenceManager::storePath() {
    // The copy is made under the lock, so a setStorePath on another thread cannot change the
    // string while it is being read.
    const QMutexLocker lock(&storePathMutex);
    return overriddenStorePath;
}

const QVariantMap& PreferenceManager::registeredDefaults() {
    // The initialiser runs once even when several threads arrive together, and the map is constant
    // afterwards, so it can be shared by reference.
    static const QVariantMap defaults = buildRegisteredDefaults();
    return defaults;
}

bool PreferenceManager::autodetectTeslaCam() const {
    return read<bool>(*userDefaults_, prefs::AutodetectTeslaCam, asBool);
}

qint64 PreferenceManager::showVideos() const {
    return read<qint64>(*userDefaults_, prefs::ShowVideos, asInteger);
}

qint64 PreferenceManager::filterBy() const {
    return read<qint64>(*userDefaults_, prefs::FilterBy, asInteger);
}

float PreferenceManager::defaultRate() const {
    return read<float>(*userDefaults_, prefs::DefaultRate, asReal);
}

bool PreferenceManager::playerControlsAlwaysVisible() const {
    return read<bool>(*userDefaults_, prefs::PlayerControlsAlwaysVisible, asBool);
}

qint64 PreferenceManager::eventSortBy() const {
    return read<qint64>(*userDefaults_, prefs::EventSortBy, asInteger);
}

qint64 PreferenceManager::eventSortOrder() const {
    return read<qint64>(*userDefaults_, prefs::EventSortOrder, asInteger);
}

std::optional<QString> PreferenceManager::defaultExportLocation() const {
    const QVariant stored = userDefaults_->value(QLatin1String(prefs::DefaultExportLocation));
    // This key has no registered default; an absent, empty or non-text value means that no folder
    // is known.
    if (stored.typeId() != QMetaType::QString || stored.toString().isEmpty())
        return std::nullopt;
    return stored.toString();
}

QVariant PreferenceManager::objectForKey(const QString& key) const {
    const QVariant stored = userDefaults_->value(key);
    // Unlike the typed getters this converts nothing: the caller gets the type the store delivers,
    // which from an INI file may be text where a number was written.
    return stored.isValid() ? stored : registeredDefaults().value(key);
}

void PreferenceManager::setBool(const QString& key, bool value) {
    store(key, value);
}

void PreferenceManager::setInteger(const QString& key, qint64 value) {
    store(key, value);
}

void PreferenceManager::setFloat(const QString& key, float value) {
    // Widened to double, the type that the registered DefaultRate has too.
    store(key, double(value));
}

void PreferenceManager::setString(const QString& key, const QString& value) {
    store(key, value);
}

void PreferenceManager::setObject(const QString& key, const QVariant& value) {
    store(key, value);
}

void PreferenceManager::removeObject(const QString& key) {
    // With the user's value gone, later reads can fall back to the registered default.
    userDefaults_->remove(key);
    userDefaults_->sync();
}

void PreferenceManager::store(const QString& key, const QVariant& value) {
    userDefaults_->setValue(key, value);
    userDefaults_->sync(); // a crash later must not lose what the user chose
}

} // namespace camdeck::platform
