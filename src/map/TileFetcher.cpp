// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/TileFetcher.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace camdeck {

// Fetches map tiles over HTTP with a 200 MiB disk cache and passes each one to its callback as an
// image. An unusable URL, a network error and undecodable data all end as a null image.
NetworkTileFetcher::NetworkTileFetcher(QString urlTemplate, QString cacheFolder)
    : urlTemplate_(std::move(urlTemplate)), network_(std::make_unique<QNetworkAccessManager>()) {
    auto* cache = new QNetworkDiskCache(network_.get());
    cache->setCacheDirectory(cacheFolder);
    cache->setMaximumCacheSize(200 * 1024 * 1024);
    network_->setCache(cache);
}

NetworkTileFetcher::~NetworkTileFetcher() = default;

QString NetworkTileFetcher::userAgent() {
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Camdeck/%1 (dashcam footage viewer)")
        .arg(version.isEmpty() ? QStringLiteral("0.1") : version);
}

void NetworkTileFetcher::fetch(const TileKey& key, std::function<void(const QImage&)> done) {
    const QUrl url(tileUrl(urlTemplate_, key));
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        // Answers before fetch returns, so the caller must have recorded its request already.
        done({});
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // A stalled transfer is aborted after 15 s and finishes with an error, so the callback still
    // runs.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // Deletion is deferred to the event loop, so the reply can still be read below.
        reply->deleteLater();
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(reply->readAll());
        done(image);
    });
}

} // namespace camdeck
