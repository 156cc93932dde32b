// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings the shell reads and writes, by their keys. Reads answer the registered default for a
// key the user never set; writes go straight to the store under the key.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace camdeck::settings {

bool autodetectTeslaCam();
qint64 showVideos();
qint64 filterBy();
float defaultRate();
bool playerControlsAlwaysVisible();
qint64 eventSortBy();
qint64 eventSortOrder();

void setValue(const QString& key, const QVariant& value);

// The folders opened before, newest first (the recent-documents list of the desktop).
QStringList recentFolders();
void setRecentFolders(const QStringList& folders);

} // namespace camdeck::settings

namespace camdeck::settings {

// The map's raster tiles: {z}, {x} and {y} are replaced. Default: OpenStreetMap's standard tiles.
QString mapTileUrlTemplate();

} // namespace camdeck::settings
