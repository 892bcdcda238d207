#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>

namespace nelvo {

// The network access of the views (product pictures): every answer is kept in a disk cache,
// and a picture once loaded is taken from there, so that the grids show it again after a
// restart without the network.
class CachingNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    CachingNetworkAccess(const QString& cacheDir, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

// Hands the QML engine a CachingNetworkAccess per thread that asks.
class ImageCacheFactory : public QQmlNetworkAccessManagerFactory {
public:
    // `cacheDir` empty: the per-user cache folder's "images".
    explicit ImageCacheFactory(QString cacheDir = QString());
    QNetworkAccessManager* create(QObject* parent) override;
    const QString& cacheDir() const { return m_cacheDir; }

private:
    QString m_cacheDir;
};

} // namespace nelvo
