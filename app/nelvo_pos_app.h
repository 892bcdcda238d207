#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace nelvo {

// The application object: the application-wide look (title, colour scheme from the brand
// colour, font, touch sizes, locale). QML reads the scheme from the `NelvoPosApp` singleton.
class NelvoPosApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(int minTouchSize READ minTouchSize CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)

public:
    static constexpr QRgb kBrand = 0xFF0F6B4C;
    static constexpr int kMinTouchSize = 48;

    // Sets the process-wide look; call once before any QML is loaded.
    static void applyApplicationLook();
    // The application font: "Segoe UI", with fallbacks where it is not installed.
    static QFont appFont();
    // The colour behind every page.
    static QColor backgroundColor();

    static NelvoPosApp* create(QQmlEngine*, QJSEngine*);

    // The folder of the shipped asset files: data/assets beside the host unless set.
    static QString assetsDir();
    static void setAssetsDir(const QString& dir);
    // A file URL of an asset, by its path inside the asset folder.
    Q_INVOKABLE QUrl asset(const QString& relativePath) const;

    QString title() const { return QStringLiteral("Nelvo POS"); }
    QColor brand() const { return QColor::fromRgba(kBrand); }
    QColor primary() const;
    QColor onPrimary() const;
    QColor primaryContainer() const;
    QColor onPrimaryContainer() const;
    QColor surface() const;
    QColor surfaceVariant() const;
    QColor onSurface() const;
    QColor onSurfaceVariant() const;
    QColor outline() const;
    QColor error() const;
    QColor background() const;
    int minTouchSize() const { return kMinTouchSize; }
    QFont font() const { return appFont(); }

private:
    explicit NelvoPosApp(QObject* parent = nullptr);
};

} // namespace nelvo
