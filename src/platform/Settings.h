// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's settings: one table of key, type and default (Settings.cpp), read and written by
// name. Create one wherever a setting is needed; it holds no state of its own and every read goes to
// the store. A setting the user never set answers its default, which is never written to the file; a
// value edited into the file that is not of the setting's type answers the default too.

#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace camdeck::platform {

enum class Setting {
    autodetectTeslaCam,          // bool: the folder chooser starts on a detected drive
    showVideos,                  // integer: 1 one day of the calendar, 2 all videos
    filterBy,                    // integer bits: 1 Sentry, 2 Saved, 4 Recent
    defaultRate,                 // real: the playback rate
    playerControlsAlwaysVisible, // bool
    sortBy,                      // word: "date", "location" or "type"
    sortOrder,                   // word: "ascending" or "descending"
    defaultExportLocation,       // text: the folder exports were last saved in; empty: none
    showTelemetry,               // bool: the telemetry overlay
    telemetrySpeedUnit,          // word: "kmh" or "mph"; empty: the locale's measurement system
    exportBurnIn,                // bool: date, time and speed burnt into exports
    exportTelemetryFile,         // bool: the telemetry saved as GPX beside an exported movie
    exportFrameRate,             // word: "source" (every frame as recorded) or "30"
    exportLayout,                // word: "grid", "wide" or "row"
    exportSpeed,                 // integer: 1 real time, 2 to 120 a timelapse so many times faster
    recentFolders,               // list of text: the folders opened before, newest first
    mapTileUrlTemplate,          // text: the map's raster tiles, {z}, {x} and {y} replaced
    windowFrame,                 // rectangle: the window's normal (not maximised) geometry
    windowMaximized,             // bool
    splitterSizes,               // list of integers: the list's and the player's widths
    listColumnWidths,            // list of integers: one width per column of the list
};

class Settings {
public:
    // Binds the store; settings written by earlier versions are converted once.
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The settings file; by default ~/.config/camdeck/camdeck.conf (under XDG_CONFIG_HOME). Tests
    // and tools point it elsewhere; an empty path restores the default. Affects stores created later.
    static void setStorePath(const QString& path);
    static QString storePath();
    QString fileName() const;

    static QString key(Setting setting);
    static QVariant defaultValue(Setting setting);

    // The stored value as the setting's type, else its default.
    QVariant value(Setting setting) const;
    bool isSet(Setting setting) const;
    // Reaches the file at once: a crash later must not lose what the user chose.
    void setValue(Setting setting, const QVariant& value);
    void remove(Setting setting);

    bool autodetectTeslaCam() const { return value(Setting::autodetectTeslaCam).toBool(); }
    qint64 showVideos() const { return value(Setting::showVideos).toLongLong(); }
    qint64 filterBy() const { return value(Setting::filterBy).toLongLong(); }
    float defaultRate() const { return value(Setting::defaultRate).toFloat(); }
    bool playerControlsAlwaysVisible() const { return value(Setting::playerControlsAlwaysVisible).toBool(); }
    QString sortBy() const { return value(Setting::sortBy).toString(); }
    QString sortOrder() const { return value(Setting::sortOrder).toString(); }
    std::optional<QString> defaultExportLocation() const;
    QStringList recentFolders() const { return value(Setting::recentFolders).toStringList(); }
    QString mapTileUrlTemplate() const { return value(Setting::mapTileUrlTemplate).toString(); }

private:
    void convertOlderSettings();

    std::unique_ptr<QSettings> store_;
};

} // namespace camdeck::platform
