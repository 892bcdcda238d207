#include "ui/kit/nelvo_pos_app.h"

#include <QTest>
#include <cmath>

using namespace nelvo;

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(const QColor& colour) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
           + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class ThemeContrastTest : public QObject {
    Q_OBJECT
private slots:
    // The ratio function itself, on pairs whose ratio is known.
    void ratio_data() {
        QTest::addColumn<QColor>("one");
        QTest::addColumn<QColor>("two");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x76, 0x89, 0x83) << QColor(0x76, 0x89, 0x83) << 1.0;
        QTest::newRow("old success banner") << QColor(0x1E, 0x8E, 0x4E) << QColor(0xE7, 0xF5, 0xEC)
                                            << 3.71;
    }
    void ratio() {
        QFETCH(QColor, one);
        QFETCH(QColor, two);
        QFETCH(double, expected);
        QCOMPARE(std::round(contrast(one, two) * 100) / 100, expected);
    }

    // Every pair the screens draw meets its ratio; the table is printed for the record.
    void everyPairMeetsItsRatio() {
        const auto pairs = NelvoPosApp::colourPairs();
        QVERIFY(!pairs.isEmpty());
        QStringList under;
        for (const auto& pair : pairs) {
            const double ratio = contrast(pair.foreground, pair.background);
            qInfo("%-36s %s on %s  %5.2f (needs %.1f)", pair.name,
                  qPrintable(pair.foreground.name()), qPrintable(pair.background.name()), ratio,
                  pair.minimum);
            if (ratio < pair.minimum)
                under.append(QStringLiteral("%1: %2").arg(QLatin1String(pair.name)).arg(ratio));
        }
        QVERIFY2(under.isEmpty(), qPrintable(under.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(ThemeContrastTest)
#include "theme_contrast_test.moc"
