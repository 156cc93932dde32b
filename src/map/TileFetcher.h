// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the map's tiles come from. The map asks; the answer arrives later on the GUI thread, a null
// image when the tile cannot be had (offline, refused, not an image).

#include "map/TileMath.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace camdeck {

class TileFetcher {
public:
    virtual ~TileFetcher() = default;
    virtual void fetch(const TileKey& key, std::function<void(const QImage&)> done) = 0;
};

// Tiles over HTTP from the tile URL template, kept in a disk cache that honours the server's cache
// headers, and asked for with a User-Agent that names Camdeck (OpenStreetMap's tile policy asks both).
class NetworkTileFetcher : public TileFetcher {
public:
    NetworkTileFetcher(QString urlTemplate, QString cacheFolder);
    ~NetworkTileFetcher() override;

    void fetch(const TileKey& key, std::function<void(const QImage&)> done) override;

    static QString userAgent();

private:
    QString urlTemplate_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace camdeck
