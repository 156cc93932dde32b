// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppServices.h"

#include "platform/Settings.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStandardPaths>

namespace camdeck {

// Works on its own copy of the services and returns it with defaults in the empty fields it tests,
// so whatever a caller supplied is kept. The openers, the tile fetcher and quit are stored as
// functions and do nothing yet: the map address and cache folder, for instance, are read when a
// fetcher is requested.
AppServices withDefaults(AppServices services) {
    if (!services.openUrl)
        services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (services.readmePath.isEmpty())
        services.readmePath = QStringLiteral("/usr/share/doc/camdeck/README.md");
    if (!services.makeTileFetcher)
        services.makeTileFetcher = [] {
            const QString cache =
                QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/camdeck/tiles";
            return std::make_shared<NetworkTileFetcher>(platform::Settings().mapTileUrlTemplate(), cache);
        };
    if (services.mountInfoPath.isEmpty())
        services.mountInfoPath = QLatin1String(platform::defaultMountInfoPath);
    if (services.sysClassBlock.isEmpty())
        services.sysClassBlock = QLatin1String(platform::defaultSysClassBlock);
    if (!services.quit)
        services.quit = [] { QCoreApplication::quit(); };

    return services;
}

} // namespace camdeck
