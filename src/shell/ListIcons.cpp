// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ListIcons.h"

#include "library/TableRow.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <utility>

namespace camdeck {

namespace {

// Maps a clip type to an image name and loads the images from the application's resources.
// typeIcon checks its images through requiredResourceIcon, which relies on resourceIcon, so a
// missing one stops the application when that type's icon is first made. The icons are kept in
// static hashes without a lock, which ties the callers to one thread, the GUI thread.
QString resourcePath(const QString& name) {
    return QStringLiteral(":/images/") + name;
}

} // namespace

QString iconNameForType(const QString& type, bool selected) {
    QString name = QStringLiteral("Recent");
    if (type == QLatin1String(savedClipsType))
        name = QStringLiteral("Dashcam");
    else if (type == QLatin1String(sentryClipsType))
        name = QStringLiteral("Sentry");
    return selected ? name + QStringLiteral("-dark") : name;
}

QIcon typeIcon(const QString& type) {
    // Kept once made: the list asks for its icons on every repaint.
    static QHash<QString, QIcon> made;
    // The key is the image name and not the type, so all types that fall back to "Recent" share
    // one entry.
    const QString normal = iconNameForType(type, false);
    if (const auto it = made.constFind(normal); it != made.constEnd())
        return *it;
    QIcon icon;
    for (const auto& [selected, mode] : {std::pair{false, QIcon::Normal}, std::pair{true, QIcon::Selected}}) {
        const QString name = iconNameForType(type, selected);
        // Called for its check alone: the returned icon is dropped, and a missing image ends the
        // program before its path is added.
        requiredResourceIcon(name);
        icon.addFile(resourcePath(name), {}, mode);
    }
    made.insert(normal, icon);
    return icon;
}

QIcon resourceIcon(const QString& name) {
    // Kept once loaded: the list asks for its icons on every repaint.
    static QHash<QString, QIcon> loaded;
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return *it;
    const QString path = resourcePath(name);
    // A missing file gives a null icon, which requiredResourceIcon tests for. It is kept as well,
    // so later calls do not look for the file again.
    const QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
    loaded.insert(name, icon);
    return icon;
}

QIcon requiredResourceIcon(const QString& name) {
    QIcon icon = resourceIcon(name);
    if (icon.isNull())
        qFatal("The image \"%s\" is missing from the application's resources", qPrintable(name));
    return icon;
}

} // namespace camdeck
