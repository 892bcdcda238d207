#include "json_literal.h"
#include "setup_fixture.h"
#include "ui/kit/nelvo_pos_app.h"
#include "ui/setup/setup_code.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QPointer>
#include <QTemporaryDir>
#include <optional>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

class SetupScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        NelvoPosApp::applyApplicationLook();
        NelvoPosApp::setAssetsDir(QStringLiteral(NELVO_ASSETS));
    }

    void codeFilter_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << "123456"
                                << "123456";
        QTest::newRow("mixed") << "12-34 56"
                               << "123456";
        QTest::newRow("more than six") << "12345678"
                                       << "123456";
        QTest::newRow("letters") << "a1b2"
                                 << "12";
        QTest::newRow("other digit scripts") << u"١٢٣"_qs << "";
    }
    void codeFilter() {
        QFETCH(QString, input);
        QFETCH(QString, kept);
        QCOMPARE(SetupCode::filter(input), kept);
    }

    void fiveDigitsDoNothing() {
        SetupFixture f;
        typeText(&f.view, QStringLiteral("12345"));
        QCOMPARE(f.code(), QStringLiteral("12345"));
        QTest::keyClick(&f.view, Qt::Key_Return);
        f.tap(f.find("setupSubmit"));
        QVERIFY(drainQueuedCalls());
        QVERIFY(!f.auth->loading());
        // The sixth digit sends the first code: nothing went out before it.
        f.tap(f.find("setupCode"));
        QTRY_VERIFY(f.find("setupCode")->hasActiveFocus());
        QTest::keyClick(&f.view, Qt::Key_End);
        f.type(QStringLiteral("6"));
        QTRY_COMPARE(f.codesSent(), QList<QByteArray>{"123456"});
    }

    void lettersNeverEnter() {
        SetupFixture f;
        typeText(&f.view, QStringLiteral("1a2-b"));
        QCOMPARE(f.code(), QStringLiteral("12"));
    }

    void sixthDigitPairsAndARefusalLeavesAnEmptyFocusedField() {
        SetupFixture f;
        typeText(&f.view, QStringLiteral("12345"));
        // Where the card stands just before the sixth digit brings the error.
        QTRY_COMPARE(f.code(), QStringLiteral("12345"));
        QVERIFY(drawFrame(f.view));
        const QPointer<QQuickItem> firstCard = f.find("setupCard");
        const QPointF before = firstCard->mapToScene(QPointF(0, 0));
        // Where the new screen's card is drawn in its first frame: it must not jump later.
        std::optional<QPointF> firstDrawn;
        QObject::connect(&f.view, &QQuickWindow::frameSwapped, &f.view, [&] {
            QQuickItem* card = f.find("setupCard");
            if (!firstDrawn && card && !firstCard && f.find("setupError"))
                firstDrawn = card->mapToScene(QPointF(0, 0));
        });
        typeText(&f.view, QStringLiteral("6"));
        QTRY_COMPARE(f.codesSent(), QList<QByteArray>{"123456"});
        // A new setup screen: empty, focused, the server's message in red.
        QTRY_VERIFY(f.find("setupError"));
        QCOMPARE(f.find("setupError")->property("text").toString(), u"Kurulum kodu geçersiz."_qs);
        QCOMPARE(f.find("setupError")->property("color").value<QColor>(), QColor(0xBA, 0x1A, 0x1A));
        QTRY_VERIFY(f.find("setupCode") && f.find("setupCode")->hasActiveFocus());
        QCOMPARE(f.code(), QString());
        // The card keeps its place with the message, from the first frame on.
        QTRY_VERIFY(firstDrawn);
        QCOMPARE(*firstDrawn, before);
        QVERIFY(drawFrame(f.view));
        QCOMPARE(f.find("setupCard")->mapToScene(QPointF(0, 0)), before);
    }

    void pasting_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("digits among dashes and spaces") << "12-34 56" << QByteArray("123456");
        QTest::newRow("more than six digits") << "98765432" << QByteArray("987654");
    }
    void pasting() {
        QFETCH(QString, clipboard);
        QFETCH(QByteArray, sent);
        SetupFixture f;
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(&f.view, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(f.codesSent(), QList<QByteArray>{sent});
    }

    void layoutByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899 is narrow") << 899 << false;
        QTest::newRow("900 is wide") << 900 << true;
        QTest::newRow("1366 is wide") << 1366 << true;
    }
    void layoutByWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        SetupFixture f(QSize(width, 800));
        QCOMPARE(f.find("heroPanel") != nullptr, wide);
        QCOMPARE(f.find("cardLogo") != nullptr, !wide);
        if (!wide)
            QCOMPARE(f.find("cardLogo")->height(), 110.0);
        QVERIFY(f.find("setupCard")->width() <= 440);
        if (wide) {
            // The introduction and the card each take at most half of the row.
            const double row = std::min(1040.0, width - 80.0);
            QVERIFY(f.find("heroPanel")->width() <= row / 2);
            QVERIFY(f.find("setupCard")->width() <= row / 2);
        }
        // Centred: as much room left of the content as right of it.
        QQuickItem* card = f.find("setupCard");
        const double right = width - card->mapToScene(QPointF(card->width(), 0)).x();
        const double left = wide ? f.find("heroPanel")->mapToScene(QPointF(0, 0)).x()
                                 : card->mapToScene(QPointF(0, 0)).x();
        QVERIFY2(qAbs(left - right) <= 1, // a pixel of rounding on odd widths
                 qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
        if (!wide) {
            // The logo's drawing, not just its item, sits on the card's centre line.
            QQuickItem* logo = f.find("cardLogo");
            const QRect area = logo->mapRectToScene(logo->boundingRect()).toRect();
            const QImage shot = f.view.grabWindow();
            int inkLeft = area.right(), inkRight = area.left();
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < 200) {
                        inkLeft = std::min(inkLeft, x);
                        inkRight = std::max(inkRight, x);
                    }
            QVERIFY(inkLeft < inkRight);
            const double cardCentre = card->mapToScene(QPointF(card->width() / 2, 0)).x();
            QVERIFY2(qAbs((inkLeft + inkRight + 1) / 2.0 - cardCentre) <= 3,
                     qPrintable(QStringLiteral("ink %1..%2, card centre %3")
                                    .arg(inkLeft).arg(inkRight).arg(cardCentre)));
        }
    }

    void missingLogoFallsBack() {
        QTemporaryDir assets;
        QDir().mkpath(assets.filePath("brand"));
        QVERIFY(QFile::copy(QStringLiteral(NELVO_ASSETS "/brand/logo.png"),
                            assets.filePath("brand/logo.png")));
        NelvoPosApp::setAssetsDir(assets.path());
        {
            SetupFixture f(QSize(800, 900));
            QQuickItem* logo = f.find("cardLogo");
            QTRY_COMPARE(logo->property("status").toInt(), 1); // Image.Ready
            QVERIFY(logo->property("source").toUrl().toString().endsWith("brand/logo.png"));
            QCOMPARE(logo->height(), 110.0);
        }
        NelvoPosApp::setAssetsDir(QStringLiteral(NELVO_ASSETS));
    }

    void applicationButtonOpensTheForm() {
        SetupFixture f;
        f.tap(f.find("applyButton"));
        QTRY_VERIFY(f.find("demoRequestCard"));
        // The icon-only close button is named for screen readers and UI automation.
        QAccessibleInterface* close = QAccessible::queryAccessibleInterface(f.find("closeForm"));
        QVERIFY(close);
        QCOMPARE(close->text(QAccessible::Name), u"Kapat"_qs);
        f.tap(f.find("closeForm"));
        QTRY_VERIFY(!f.find("demoRequestCard"));
        // A code typed or scanned next lands in the code field again.
        QTRY_VERIFY(f.find("setupCode")->hasActiveFocus());

        // Keyboard only: Tab reaches the button, Space opens the form.
        QQuickItem* apply = f.find("applyButton");
        for (int i = 0; i < 3 && !apply->hasActiveFocus(); ++i)
            QTest::keyClick(&f.view, Qt::Key_Tab);
        QVERIFY(apply->hasActiveFocus());
        QTest::keyClick(&f.view, Qt::Key_Space);
        QTRY_VERIFY(f.find("demoRequestCard"));
    }
};

QTEST_MAIN(SetupScreenTest)
#include "setup_screen_test.moc"
