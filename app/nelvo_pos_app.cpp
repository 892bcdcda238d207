#include "nelvo_pos_app.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>

namespace nelvo {
namespace {

// A light scheme: the brand colour keeps its hue; containers and surfaces are tints of it.
QColor tone(double lightness, double saturationScale = 1.0) {
    const QColor seed = QColor::fromRgba(NelvoPosApp::kBrand).toHsl();
    return QColor::fromHslF(seed.hslHueF(), std::min(1.0, seed.hslSaturationF() * saturationScale),
                            lightness);
}

} // namespace

namespace {
QString& assetsDirOverride() {
    static QString dir;
    return dir;
}
} // namespace

QString NelvoPosApp::assetsDir() {
    const QString& set = assetsDirOverride();
    return set.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets")
                         : set;
}

void NelvoPosApp::setAssetsDir(const QString& dir) {
    assetsDirOverride() = dir;
}

QUrl NelvoPosApp::asset(const QString& relativePath) const {
    return QUrl::fromLocalFile(assetsDir() + QLatin1Char('/') + relativePath);
}

NelvoPosApp::NelvoPosApp(QObject* parent)
    : QObject(parent) {}

NelvoPosApp* NelvoPosApp::create(QQmlEngine* engine, QJSEngine*) {
    return new NelvoPosApp(engine);
}

QFont NelvoPosApp::appFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(14);
    return font;
}

void NelvoPosApp::applyApplicationLook() {
    QGuiApplication::setApplicationName(QStringLiteral("Nelvo POS"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Nelvo POS"));
    QGuiApplication::setFont(appFont());
    // The toolkit's own texts stay English; every text of ours is Turkish and fixed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

QColor NelvoPosApp::primary() const {
    return brand();
}
QColor NelvoPosApp::onPrimary() const {
    return QColor(Qt::white);
}
QColor NelvoPosApp::primaryContainer() const {
    return tone(0.90, 0.6);
}
QColor NelvoPosApp::onPrimaryContainer() const {
    return tone(0.12);
}
QColor NelvoPosApp::surface() const {
    return tone(0.985, 0.2);
}
QColor NelvoPosApp::surfaceVariant() const {
    return tone(0.93, 0.15);
}
QColor NelvoPosApp::onSurface() const {
    return tone(0.10, 0.1);
}
QColor NelvoPosApp::onSurfaceVariant() const {
    return tone(0.30, 0.1);
}
QColor NelvoPosApp::outline() const {
    return tone(0.50, 0.1);
}
QColor NelvoPosApp::error() const {
    return QColor(0xBA, 0x1A, 0x1A);
}
QColor NelvoPosApp::backgroundColor() {
    return tone(0.975, 0.2);
}
QColor NelvoPosApp::background() const {
    return backgroundColor();
}

} // namespace nelvo
