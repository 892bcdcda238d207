#include "platform/image_cache.h"
#include "test_http_server.h"
#include "ui/kit/nelvo_pos_app.h"
#include "ui/kit/rfid_pulse_canvas.h"
#include "window_driver.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

// A window showing `qml` (a root item), exposed and active.
struct Scene : WindowDriver {
    explicit Scene(const QByteArray& qml, QQmlNetworkAccessManagerFactory* network = nullptr) {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (network)
            view.engine()->setNetworkAccessManagerFactory(network);
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                          "import NelvoPos\n" + qml,
                          QUrl(QStringLiteral("qrc:/scene.qml")));
        auto* root = qobject_cast<QQuickItem*>(component.create());
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(400, 400);
        view.show();
        view.requestActivate();
        if (!QTest::qWaitForWindowActive(&view))
            qFatal("window not active");
    }

    QVariant eval(QObject* scope, const QString& expression) {
        QQmlExpression e(qmlContext(scope), scope, expression);
        return e.evaluate();
    }
};

const QByteArray kField = R"(
Item {
    width: 400; height: 400
    RfidCaptureField { objectName: "field"; x: 10; y: 10; autofocus: AUTO }
    TextField { objectName: "other"; x: 100; y: 100; width: 200 }
})";

QByteArray fieldScene(bool autofocus) {
    return QByteArray(kField).replace("AUTO", autofocus ? "true" : "false");
}

} // namespace

class ReaderWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { NelvoPosApp::applyApplicationLook(); }

    // One call per Enter with everything typed so far, untrimmed; the field never clears.
    void captureFieldHandsOverEachReading() {
        Scene s(fieldScene(true));
        QQuickItem* field = s.find("field");
        QTRY_VERIFY(field->hasActiveFocus());
        QSignalSpy readings(field, SIGNAL(submitted(QString)));

        typeText(&s.view, QStringLiteral(" 12345 "));
        QTest::keyClick(&s.view, Qt::Key_Return);
        QCOMPARE(readings.size(), 1);
        QCOMPARE(readings.at(0).at(0).toString(), u" 12345 "_qs);

        typeText(&s.view, QStringLiteral("67"));
        QTest::keyClick(&s.view, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(readings.size(), 2);
        QCOMPARE(readings.at(1).at(0).toString(), u" 12345 67"_qs);

        QMetaObject::invokeMethod(field, "clear");
        QTest::keyClick(&s.view, Qt::Key_Return);
        QCOMPARE(readings.size(), 3);
        QCOMPARE(readings.at(2).at(0).toString(), QString());
        QCOMPARE(field->property("color").value<QColor>().alpha(), 0);
        QCOMPARE(field->width(), 1.0);
    }

    void captureFieldTakesFocusOnlyWhenAsked() {
        Scene s(fieldScene(false));
        QQuickItem* field = s.find("field");
        QQuickItem* other = s.find("other");
        QVERIFY(drawFrame(s.view));
        QVERIFY(drainQueuedCalls());
        QVERIFY(!field->hasActiveFocus());

        other->forceActiveFocus();
        QMetaObject::invokeMethod(field, "ensureFocus");
        QVERIFY(field->hasActiveFocus());
        // It does not take the focus back by itself.
        other->forceActiveFocus();
        QVERIFY(drawFrame(s.view));
        QVERIFY(drainQueuedCalls());
        QVERIFY(!field->hasActiveFocus());
        // A tap gives it the focus; a second tap keeps it.
        const QPoint onField = field->mapToScene(QPointF(0, 0)).toPoint();
        QTest::mouseClick(&s.view, Qt::LeftButton, {}, onField);
        QVERIFY(field->hasActiveFocus());
        QTest::mouseClick(&s.view, Qt::LeftButton, {}, onField);
        QVERIFY(field->hasActiveFocus());
    }

    // The animation rules: periods, stop at 0, no jump and no restart.
    void pulseAnimation() {
        Scene s(R"(Item { width: 400; height: 400
            RfidPulse { objectName: "pulse"; size: 168 } })");
        auto* canvas = s.find("pulse")->property("canvas").value<RfidPulseCanvas*>();
        QVERIFY(canvas);
        QVERIFY(canvas->running());
        QCOMPARE(canvas->periodMs(), 1800);

        canvas->advance(900);
        QCOMPARE(canvas->value(), 0.5);
        canvas->setPulseState(RfidPulseCanvas::Busy);
        QCOMPARE(canvas->periodMs(), 1200);
        QCOMPARE(canvas->value(), 0.5); // same place, faster
        canvas->advance(300);
        QCOMPARE(canvas->value(), 0.75);

        QSignalSpy running(canvas, &RfidPulseCanvas::runningChanged);
        canvas->setPulseState(RfidPulseCanvas::Busy);
        QCOMPARE(canvas->value(), 0.75);
        QCOMPARE(running.size(), 0);

        canvas->setPulseState(RfidPulseCanvas::Success);
        QVERIFY(!canvas->running());
        QCOMPARE(canvas->value(), 0.0);
        canvas->setPulseState(RfidPulseCanvas::Error);
        QVERIFY(!canvas->running());

        canvas->setPulseState(RfidPulseCanvas::Waiting);
        QVERIFY(canvas->running());
        QCOMPARE(canvas->periodMs(), 1800);
        QCOMPARE(canvas->value(), 0.0);
        // The clock really moves it.
        QTRY_VERIFY(canvas->value() > 0);
    }

    void pulseFirstShownFinishedRunsButDrawsNoWaves() {
        const QByteArray scene = R"(Item { width: 400; height: 400
            Rectangle { anchors.fill: parent; color: "white" }
            RfidPulse { objectName: "pulse"; x: 100; y: 100; size: 168; pulseState: STATE } })";
        const auto ringPixels = [](const QByteArray& qml) {
            Scene s(qml);
            auto* canvas = s.find("pulse")->property("canvas").value<RfidPulseCanvas*>();
            const QImage frame = s.view.grabWindow();
            // Whatever the animation's value, one of the two rings is in the band from the
            // shadow's edge (64) to the largest ring (97), at an opacity of 0.12 or more.
            const QPoint centre(100 + 84, 100 + 84);
            int darkest = 255;
            for (int dx = 64; dx <= 98; ++dx)
                darkest = std::min(darkest, qGray(frame.pixel(centre + QPoint(dx, 0))));
            return std::pair(canvas->running(), darkest);
        };
        const auto [waitingRuns, waitingRing] =
            ringPixels(QByteArray(scene).replace("STATE", "RfidPulseCanvas.Waiting"));
        const auto [successRuns, successRing] =
            ringPixels(QByteArray(scene).replace("STATE", "RfidPulseCanvas.Success"));
        QVERIFY(waitingRuns);
        QVERIFY(successRuns);
        QVERIFY2(waitingRing < 240, qPrintable(QString::number(waitingRing)));
        QCOMPARE(successRing, 255);
    }

    // Green for ready and done, teal for processing, red for failure.
    void pulseLooks_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("symbol");
        QTest::addColumn<QString>("hue");
        QTest::newRow("waiting") << int(RfidPulseCanvas::Waiting)
                                 << int(RfidPulseCanvas::Symbol::Contactless) << "brand";
        QTest::newRow("busy") << int(RfidPulseCanvas::Busy)
                              << int(RfidPulseCanvas::Symbol::Hourglass) << "teal";
        QTest::newRow("success") << int(RfidPulseCanvas::Success)
                                 << int(RfidPulseCanvas::Symbol::Check) << "brand";
        QTest::newRow("error") << int(RfidPulseCanvas::Error)
                               << int(RfidPulseCanvas::Symbol::Exclamation) << "red";
    }
    void pulseLooks() {
        QFETCH(int, state);
        QFETCH(int, symbol);
        QFETCH(QString, hue);
        const auto s = RfidPulseCanvas::PulseState(state);
        QCOMPARE(int(RfidPulseCanvas::icon(s)), symbol);
        const QColor wave = RfidPulseCanvas::waveColor(s);
        if (hue == u"brand"_qs)
            QCOMPARE(wave.rgb(), QColor::fromRgba(NelvoPosApp::kBrand).rgb());
        else if (hue == u"teal"_qs)
            QVERIFY(wave.hslHue() >= 160 && wave.hslHue() <= 190);
        else
            QVERIFY(wave.hslHue() <= 10 || wave.hslHue() >= 350);
        // The disc is lighter at its top-left than at its bottom-right.
        const auto [light, dark] = RfidPulseCanvas::iconGradient(s);
        QVERIFY(light.lightness() > dark.lightness());
    }

    void waves_data() {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("start") << 0.0 << 0.0 << 0.75 << 0.55;
        QTest::newRow("half way") << 0.0 << 0.5 << 0.375 << 0.85;
        QTest::newRow("wraps") << 0.75 << 0.5 << 0.5625 << 0.7;
        QTest::newRow("end") << 0.999999 << 0.0 << 0.0 << 1.15;
    }
    void waves() {
        QFETCH(double, v);
        QFETCH(double, offset);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QVERIFY(qAbs(RfidPulseCanvas::waveOpacity(v, offset) - opacity) < 1e-5);
        QVERIFY(qAbs(RfidPulseCanvas::waveScale(v, offset) - scale) < 1e-5);
    }

    // A grid shows the layout kit's column count and tile width, on a real GridView.
    void gridColumns_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("maxTile");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        QTest::newRow("700 / 170") << 700.0 << 170.0 << 4 << 166.0;
        QTest::newRow("886 / 188") << 886.0 << 188.0 << 5 << 167.6;
        QTest::newRow("100 wide") << 100.0 << 152.0 << 1 << 100.0;
        QTest::newRow("exact fit") << 532.0 << 170.0 << 3 << 169.33333;
    }
    void gridColumns() {
        QFETCH(double, width);
        QFETCH(double, maxTile);
        QFETCH(int, columns);
        QFETCH(double, tile);
        Scene s(QByteArray(R"(Item { width: 1000; height: 600
            ProductGrid { objectName: "grid"; height: 600; availableWidth: WIDTH;
                maxTileWidth: MAX; tileHeight: 178; model: 12
                delegate: Rectangle { width: GridView.view.layout.tileWidth; height: 178 } } })")
                    .replace("WIDTH", QByteArray::number(width))
                    .replace("MAX", QByteArray::number(maxTile)));
        auto* grid = s.find("grid");
        QVERIFY(drawFrame(s.view));
        QQuickItem* last = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                                  Q_ARG(int, columns - 1));
        QQuickItem* next = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, next),
                                  Q_ARG(int, columns));
        QVERIFY(last && next);
        QCOMPARE(last->y(), 0.0);
        QVERIFY(qAbs(last->x() + last->width() - width) < 0.01); // the last column ends flush
        QCOMPARE(next->x(), 0.0);
        QCOMPARE(next->y(), 178.0 + 12);
        QVERIFY(qAbs(last->width() - tile) < 0.001);
    }

    // Pictures come back from the disk cache when the server is gone.
    void picturesSurviveWithoutTheNetwork() {
        TestHttpServer server;
        server.start();
        QFile png(QStringLiteral(NELVO_ASSETS "/brand/logo-mobil.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        server.setDefaultReply({200, {{"Content-Type", "image/png"}}, png.readAll(), 0, false});
        QTemporaryDir cache;
        const QByteArray scene = QByteArray(R"(Item { width: 200; height: 200
            Image { objectName: "image"; asynchronous: true; source: "URL/img/1.png" } })")
                                     .replace("URL", server.baseUrl().toUtf8());
        {
            ImageCacheFactory factory(cache.path());
            Scene s(scene, &factory);
            QTRY_COMPARE(s.find("image")->property("status").toInt(), 1); // Ready
        }
        server.setDefaultReply({0, {}, {}, 0, true});
        const qsizetype served = server.requests().size();
        ImageCacheFactory factory(cache.path());
        Scene s(scene, &factory);
        QTRY_COMPARE(s.find("image")->property("status").toInt(), 1);
        QCOMPARE(server.requests().size(), served);
    }

    // Dialogs live on the window's overlay: they get the application's accent too.
    void overlayHasTheBrandAccent() {
        Scene s(R"(Item { width: 400; height: 400
            Popup { objectName: "popup"; parent: Overlay.overlay; visible: true
                TextField { objectName: "inPopup" } } })");
        auto* field = s.view.contentItem()->findChild<QQuickItem*>(QStringLiteral("inPopup"));
        if (!field) {
            auto* popup = s.view.rootObject()->findChild<QObject*>(QStringLiteral("popup"));
            QVERIFY(popup);
            field = popup->findChild<QQuickItem*>(QStringLiteral("inPopup"));
        }
        QVERIFY(field);
        QCOMPARE(s.eval(field, QStringLiteral("Material.accent")).value<QColor>(),
                 QColor(0x0F, 0x6B, 0x4C));
    }
};

QTEST_MAIN(ReaderWidgetsTest)
#include "reader_widgets_test.moc"
