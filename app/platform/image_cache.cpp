#include "image_cache.h"

#include <QAbstractNetworkCache>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace nelvo {

CachingNetworkAccess::CachingNetworkAccess(const QString& cacheDir, QObject* parent)
    : QNetworkAccessManager(parent) {
    auto* cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(cacheDir);
    cache->setMaximumCacheSize(200LL * 1024 * 1024);
    setCache(cache);
}

QNetworkReply* CachingNetworkAccess::createRequest(Operation op, const QNetworkRequest& request,
                                                   QIODevice* outgoingData) {
    if (op != GetOperation)
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // A product's picture keeps its address: a copy on disk is used as it is, without asking
    // the network, so that an offline start still shows it.
    if (!cache() || !cache()->metaData(request.url()).isValid())
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    QNetworkRequest cached(request);
    cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                        QNetworkRequest::AlwaysCache);
    return QNetworkAccessManager::createRequest(op, cached, outgoingData);
}

ImageCacheFactory::ImageCacheFactory(QString cacheDir)
    : m_cacheDir(cacheDir.isEmpty()
                     ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           QStringLiteral("/images")
                     : std::move(cacheDir)) {}

QNetworkAccessManager* ImageCacheFactory::create(QObject* parent) {
    return new CachingNetworkAccess(m_cacheDir, parent);
}

} // namespace nelvo
