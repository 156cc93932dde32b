// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Settings.h"

#include "platform/PreferenceManager.h"

namespace camdeck::settings {

namespace {

// Keys of the shell's own that have no registered default.
constexpr auto recentFoldersKey = "RecentFolders";
// Read only through mapTileUrlTemplate(), which falls back to the template below while nothing is
// stored under this key.
constexpr auto mapTileUrlTemplateKey = "MapTileURLTemplate";
constexpr auto defaultTileUrlTemplate = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

} // namespace

// This getter and those below build a PreferenceManager for the one call and keep no copy here, so
// a changed preference needs no refresh in this file.
bool autodetectTeslaCam() {
    return platform::PreferenceManager().autodetectTeslaCam();
}
qint64 showVideos() {
    return platform::PreferenceManager().showVideos();
}
qint64 filterBy() {
    return platform::PreferenceManager().filterBy();
}
float defaultRate() {
    return platform::PreferenceManager().defaultRate();
}
bool playerControlsAlwaysVisible() {
    return platform::PreferenceManager().playerControlsAlwaysVisible();
}
qint64 eventSortBy() {
    return platform::PreferenceManager().eventSortBy();
}
qint64 eventSortOrder() {
    return platform::PreferenceManager().eventSortOrder();
}

void setValue(const QString& key, const QVariant& value) {
    platform::PreferenceManager().setObject(key, value);
}

QStringList recentFolders() {
    // An invalid variant converts to an empty list, so a key with nothing stored needs no check of
    // its own.
    return platform::PreferenceManager().objectForKey(QLatin1String(recentFoldersKey)).toStringList();
}

void setRecentFolders(const QStringList& folders) {
    setValue(QLatin1String(recentFoldersKey), folders);
}

QString mapTileUrlTemplate() {
    const QVariant stored = platform::PreferenceManager().objectForKey(QLatin1String(mapTileUrlTemplateKey));
    // The test is for presence, not content: a stored string is returned as it stands, even an
    // empty one, and the default serves only when the lookup gives an invalid variant.
    return stored.isValid() ? stored.toString() : QString::fromLatin1(defaultTileUrlTemplate);
}

} // namespace camdeck::settings
