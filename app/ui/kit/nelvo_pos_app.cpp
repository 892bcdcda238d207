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

QColor NelvoPosApp::tint(const QColor& colour, double alpha) {
    QColor tinted = colour;
    tinted.setAlphaF(static_cast<float>(alpha));
    return tinted;
}

namespace {
// `colour` at `alpha`, laid over `below`.
QColor over(const QColor& colour, double alpha, const QColor& below) {
    return QColor::fromRgbF(colour.redF() * alpha + below.redF() * (1 - alpha),
                            colour.greenF() * alpha + below.greenF() * (1 - alpha),
                            colour.blueF() * alpha + below.blueF() * (1 - alpha));
}
} // namespace

QList<NelvoPosApp::ColourPair> NelvoPosApp::colourPairs() {
    const NelvoPosApp t;
    const QColor white(Qt::white);
    const QColor cartLine = over(Qt::white, t.cartLine().alphaF(), t.cartTop());
    constexpr double text = 4.5;
    constexpr double edge = 3.0;
    return {
        {"text on a sheet", t.onSurface(), white, text},
        {"text on the page", t.onSurface(), t.background(), text},
        {"secondary text on a sheet", t.onSurfaceVariant(), white, text},
        {"secondary text on the page", t.onSurfaceVariant(), t.background(), text},
        {"secondary text in a field", t.onSurfaceVariant(), t.fieldFill(), text},
        {"secondary text on a ticked line", t.onSurfaceVariant(), t.selectedFill(), text},
        {"placeholder on a sheet", t.placeholder(), white, text},
        {"placeholder in a field", t.placeholder(), t.fieldFill(), text},
        {"brand text on a sheet", t.primary(), white, text},
        {"brand text on the page", t.primary(), t.background(), text},
        {"text on the brand", t.onPrimary(), t.primary(), text},
        {"heading on its container", t.onPrimaryContainer(), t.primaryContainer(), text},
        {"error on a sheet", t.error(), white, text},
        {"error on its container", t.error(), t.errorContainer(), text},
        {"text on the error colour", t.onPrimary(), t.error(), text},
        {"success message", t.onSuccessContainer(), t.successContainer(), text},
        {"warning message", t.onAmberContainer(), t.amberContainer(), text},
        {"cart text", t.onCart(), t.cartTop(), text},
        {"cart secondary text", t.onCartMuted(), t.cartTop(), text},
        {"cart line text", t.onCart(), cartLine, text},
        {"cart line price", t.onCartMuted(), cartLine, text},
        {"cart discount", t.onCartDiscount(), t.cartTop(), text},
        {"cart clear", t.onCartDanger(), t.cartTop(), text},
        {"cash button text", t.onCashFill(), t.cashFill(), text},
        {"cash button subtitle", over(t.onCashFill(), t.subtitleAlpha(), t.cashFill()),
         t.cashFill(), text},
        {"card button text", t.onCardFill(), t.cardFill(), text},
        {"card button subtitle", over(t.onCardFill(), t.subtitleAlpha(), t.cardFill()),
         t.cardFill(), text},
        {"chip text", t.onSurface(), t.chipFill(), text},
        {"pressed chip text", t.onSurface(), t.chipFillPressed(), text},
        {"text on a strip", t.onSurface(), t.stripFill(), text},
        {"brand text on a strip", t.primary(), t.stripFill(), text},
        {"secondary text on a strip", t.onSurfaceVariant(), t.stripFill(), text},
        {"text of a purchase in the cart", t.onSurface(), t.amberContainer(), text},
        {"detail of a purchase in the cart", t.onSurfaceVariant(), t.amberContainer(), text},
        {"refusal of a waiting sale", t.error(), t.fieldFill(), text},
        {"field and tile edge on a sheet", t.outline(), white, edge},
        {"field and tile edge on the page", t.outline(), t.background(), edge},
        {"selected chip on a sheet", t.primary(), white, edge},
        {"queue pill edge", t.amber(), t.background(), edge},
        {"refused pill edge", t.error(), t.background(), edge},
        {"connection dot", t.success(), t.background(), edge},
        {"ring on a sheet", over(t.onSurfaceVariant(), t.ringAlpha(), white), white, edge},
        {"ring on a ticked line", over(t.primary(), t.ringAlpha(), t.selectedFill()),
         t.selectedFill(), edge},
        {"ring on a cart line", over(Qt::white, t.ringAlpha(), cartLine), cartLine, edge},
        {"outlined button on the cart", over(Qt::white, t.onCartEdge().alphaF(), t.cartTop()),
         t.cartTop(), edge},
        {"pay buttons on the cart", t.cashFill(), t.cartTop(), edge},
        {"card button on the cart", t.cardFill(), t.cartTop(), edge},
    };
}

} // namespace nelvo
