// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's settings: their keys (PreferenceKeys.h), their types and the defaults that
// answer before the user has chosen anything. Create one wherever a setting is needed; it holds no
// state of its own and every read goes to the store. Registered defaults are answered for keys the
// user never set and are never written into the settings file.

#include "platform/PreferenceKeys.h"

#include <QSettings>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace camdeck::platform {

class PreferenceManager {
public:
    // Binds the store and registers the defaults.
    PreferenceManager();
    ~PreferenceManager();
    PreferenceManager(const PreferenceManager&) = delete;
    PreferenceManager& operator=(const PreferenceManager&) = delete;

    // The settings file; by default ~/.config/camdeck/camdeck.conf (under XDG_CONFIG_HOME). Tests
    // and tools point it elsewhere; an empty path restores the default. Affects stores created later.
    static void setStorePath(const QString& path);
    static QString storePath();

    // The registered defaults; stops the program when the build number is not an integer.
    static const QVariantMap& registeredDefaults();

    QSettings& userDefaults() const { return *userDefaults_; }

    bool autodetectTeslaCam() const;
    qint64 showVideos() const;
    qint64 filterBy() const;
    float defaultRate() const;
    bool playerControlsAlwaysVisible() const;
    qint64 eventSortBy() const;
    qint64 eventSortOrder() const;
    std::optional<QString> defaultExportLocation() const;

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;

    // The write path: typed setters that reach the settings file at once.
    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setFloat(const QString& key, float value);
    void setString(const QString& key, const QString& value);
    void setObject(const QString& key, const QVariant& value); // lists and other values
    void removeObject(const QString& key);

private:
    void store(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> userDefaults_;
};

} // namespace camdeck::platform
