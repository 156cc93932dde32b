#include "shell/ListIcons.h"

#include <QFile>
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
    const QString path = QStringLiteral(":/images/") + name;
    if (!QFile::exists(path))
        return {};
    return QIcon(path);
}

QIcon requiredResourceIcon(const QString& name) {
    QIcon icon = resourceIcon(name);
    if (icon.isNull())
        qFatal("The image \"%s\" is missing from the application's resources", qPrintable(name));
    return icon;
}

} // namespace camdeck
