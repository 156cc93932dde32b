#include "shell/Settings.h"

#include <QSettings>

namespace camdeck::settings {

namespace {

QVariant read(const char* key, const QVariant& fallback) {
    QSettings store;
    return store.value(QLatin1String(key), fallback);
}

} // namespace

bool autodetectTeslaCam() {
    return read("AutodetectTeslaCam", true).toBool();
}
qint64 showVideos() {
    return read("ShowVideos", 1).toLongLong();
}
qint64 filterBy() {
    return read("FilterBy", 7).toLongLong();
}
float defaultRate() {
    return read("DefaultRate", 1.0).toFloat();
}
bool playerControlsAlwaysVisible() {
    return read("PlayerControlsAlwaysVisible", false).toBool();
}
qint64 eventSortBy() {
    return read("EventSortBy", 3000).toLongLong();
}
qint64 eventSortOrder() {
    return read("EventSortOrder", 3011).toLongLong();
}

void setValue(const QString& key, const QVariant& value) {
    QSettings store;
    store.setValue(key, value);
}

QStringList recentFolders() {
    return read("RecentFolders", QStringList()).toStringList();
}
void setRecentFolders(const QStringList& folders) {
    setValue(QStringLiteral("RecentFolders"), folders);
}

} // namespace camdeck::settings

namespace camdeck::settings {

QString mapTileUrlTemplate() {
    return read("MapTileURLTemplate", QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"))
        .toString();
}

} // namespace camdeck::settings
