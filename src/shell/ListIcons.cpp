// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ListIcons.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace camdeck {

namespace {

QString plainType(const QString& type) {
    return type.endsWith(u'*') ? type.chopped(1) : type;
}

bool isKnownType(const QString& type) {
    static const QStringList known{QStringLiteral("Saved Clips"), QStringLiteral("Sentry Clips"),
                                   QStringLiteral("Recent Clips")};
    return known.contains(type);
}

} // namespace

QString iconNameForType(const QString& type, bool selected) {
    QString name = QStringLiteral("Recent");
    if (type == QLatin1String("Saved Clips"))
        name = QStringLiteral("Dashcam");
    else if (type == QLatin1String("Sentry Clips"))
        name = QStringLiteral("Sentry");
    return selected ? name + QStringLiteral("-dark") : name;
}

QString markedType(const QString& type, bool selected) {
    const QString plain = plainType(type);
    if (!isKnownType(plain))
        return type;
    return selected ? plain + u'*' : plain;
}

QIcon resourceIcon(const QString& name) {
    // Kept once loaded: the list asks for its icons on every repaint.
    static QHash<QString, QIcon> loaded;
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return *it;
    const QString path = QStringLiteral(":/images/") + name;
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
