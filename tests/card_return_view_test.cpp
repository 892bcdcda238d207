#include "dev_server_fixture.h"
#include "sales/pos_state.h"
#include "scripted_session.h"
#include "session/auth_state.h"
#include "ui/kit/nelvo_pos_app.h"
#include "window_driver.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

struct DemoBackend {
    DevServerFixture backend;
};

// The terminal paired with the development backend and its demo data, on the sales screen.
// Card readings are typed into the window as the reader types them. The backend outlives the
// session, and the session the window.
struct DemoTerminal : DemoBackend, SessionStores, WindowDriver {
    DemoTerminal() {
        startSessionAt(backend.baseUrl(), {1h, ApiTimeouts{3000ms, 3000ms}, {}});
        QTRY_VERIFY(!auth->loading());
        QCoro::waitFor(auth->activate(QString::fromLatin1(DevServerFixture::kSetupCode)));
        if (!showRoot(view, {1366, 768}))
            qFatal("no window");
        QTRY_VERIFY(find("posScreen") &&
                    find("posScreen")->property("controller").value<QObject*>()->property(
                        "prepared").toBool());
        QTRY_VERIFY(find("scanField") && find("scanField")->hasActiveFocus());
        QTRY_VERIFY(!pos()->catalog().isEmpty()); // the first show's, in the background
    }
    PosState* pos() { return find("posScreen")->property("posState").value<PosState*>(); }
    void read(const QString& card) {
        typeText(&view, card);
        QTest::keyClick(&view, Qt::Key_Return);
    }
    // The sales screen's scan, then its product in the cart.
    void scan(const QString& barcode, int items) {
        read(barcode);
        QTRY_COMPARE(pos()->itemCount(), items);
    }
    QString fading(const char* name) {
        // The label that is fading in (or shown).
        for (QQuickItem* label : find(name)->childItems())
            if (label->opacity() >= 0.5)
                return label->property("text").toString();
        return QString();
    }
};

} // namespace

class CardReturnViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { NelvoPosApp::applyApplicationLook(); }

    void cardSaleAndTooLittleBalance() {
        DemoTerminal t;
        t.scan(QStringLiteral("8690000000011"), 1);
        t.tap("cardButton");
        QTRY_VERIFY(t.find("rfidCheckoutSheet"));
        QTRY_VERIFY(t.find("cardCapture")->hasActiveFocus());
        QTRY_COMPARE(t.text("readerStatus"), u"Okuyucu hazır · ₺10,00"_qs);

        // Blanks stay in the field and change nothing.
        t.read(QStringLiteral("  "));
        QVERIFY(drainQueuedCalls()); // a submission would have started by now
        QCOMPARE(t.text("cardCapture"), u"  "_qs);
        QTRY_COMPARE(t.fading("checkoutTitle"), u"Kart Okutun"_qs);

        // The card with ₺5: refused; the cart stays.
        t.read(QStringLiteral("04C1D2E3"));
        QTRY_COMPARE(t.fading("checkoutTitle"), u"Satış Başarısız"_qs);
        QTRY_COMPARE(t.fading("checkoutSubtitle"), u"Yetersiz bakiye."_qs);
        QCOMPARE(t.pos()->itemCount(), 1);
        t.tap("checkoutRetry");
        QTRY_COMPARE(t.fading("checkoutTitle"), u"Kart Okutun"_qs);
        QTRY_VERIFY(t.find("cardCapture")->hasActiveFocus());
        QCOMPARE(t.text("cardCapture"), QString());

        // Ayşe's card: sold.
        t.read(QStringLiteral("04A1B2C3"));
        QTRY_COMPARE(t.fading("checkoutTitle"), u"Satış Başarılı"_qs);
        QTRY_COMPARE(t.fading("checkoutSubtitle"), u"Ayşe Yılmaz"_qs);
        QCOMPARE(t.find("spentTile")->property("valueText").toString(), u"₺10,00"_qs);
        QCOMPARE(t.find("balanceTile")->property("valueText").toString(), u"₺240,00"_qs);
        QCOMPARE(t.pos()->itemCount(), 0);
        t.tap("checkoutDone");
        QTRY_VERIFY(!t.find("rfidCheckoutSheet"));
        QTRY_VERIFY(t.find("scanField")->hasActiveFocus());
    }

    // The backend books the charge and answers after the terminal has given up. The sheet
    // says the outcome is unknown, looks at the student's day (the cart's product marked
    // first), and charging again goes under the same key: the student pays once.
    void chargeBookedButAnsweredLate() {
        DemoTerminal t;
        t.scan(QStringLiteral("8690000000011"), 1);
        const auto cardSales = [&t] {
            return t.backend.scalar("SELECT COUNT(*) FROM sales WHERE kind = 'card'");
        };
        const auto balance = [&t] {
            return t.backend.scalar("SELECT balance_kurus FROM students WHERE rfid_uid = ?",
                                    {std::string("04A1B2C3")});
        };
        const std::int64_t salesBefore = cardSales();
        const std::int64_t balanceBefore = balance();
        t.tap("cardButton");
        QTRY_VERIFY(t.find("cardCapture") && t.find("cardCapture")->hasActiveFocus());
        t.backend.faults.lateMs = 4500; // the terminal waits 3 s
        t.read(QStringLiteral("04A1B2C3"));
        QTRY_COMPARE(cardSales(), salesBefore + 1); // booked at once
        t.backend.faults.lateMs = 0;
        t.backend.faults.setPause(true); // the check waits until the sheet has been tried

        QTRY_COMPARE(t.fading("checkoutTitle"), u"Sonuç bilinmiyor"_qs);
        QTRY_COMPARE(t.backend.faults.holding.load(), 1);
        // While it checks, nothing else happens: Escape and a tap outside leave it open.
        QTest::keyClick(&t.view, Qt::Key_Escape);
        QTest::mouseClick(&t.view, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(drainQueuedCalls());
        QVERIFY(t.find("rfidCheckoutSheet"));
        QVERIFY(!t.find("checkoutChargeAgain")->isEnabled());
        t.backend.faults.setPause(false);
        QVERIFY(!t.find("checkoutRetry")); // no plain retry (only shown items are found)
        QTRY_VERIFY(t.find("checkoutChargeAgain")->isEnabled());
        QVERIFY(t.find("checkoutWasCharged")->isEnabled());
        auto* dialog = t.find("rfidCheckoutSheet")->property("dialog").value<QObject*>();
        const QVariantList purchases = dialog->property("purchases").toList();
        QVERIFY(!purchases.isEmpty());
        QCOMPARE(purchases.first().toMap().value("inCart").toBool(), true);
        QVERIFY(t.find("purchaseList"));
        QCOMPARE(t.pos()->itemCount(), 1); // nothing decided yet

        t.tap("checkoutChargeAgain");
        QTRY_COMPARE(t.fading("checkoutTitle"), u"Satış Başarılı"_qs);
        QCOMPARE(cardSales(), salesBefore + 1);
        QCOMPARE(balance(), balanceBefore - 1000);
        QCOMPARE(t.pos()->itemCount(), 0);
        t.tap("checkoutDone");
        QTRY_VERIFY(!t.find("rfidCheckoutSheet"));
    }

    // Closed by a tap outside while the card is read: the sale still completes.
    void closedDuringTheSale() {
        DemoTerminal t;
        t.scan(QStringLiteral("8690000000011"), 1);
        t.tap("cardButton");
        QTRY_VERIFY(t.find("cardCapture") && t.find("cardCapture")->hasActiveFocus());
        // The sale waits at the backend until the sheet is closed.
        t.backend.faults.setPause(true);
        t.read(QStringLiteral("04A1B2C3"));
        QTRY_COMPARE(t.backend.faults.holding.load(), 1);
        QTRY_COMPARE(t.fading("checkoutTitle"), u"Kart okunuyor…"_qs);
        QVERIFY(!t.find("checkoutCancel")->isEnabled());
        QTest::mouseClick(&t.view, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!t.find("rfidCheckoutSheet"));
        QCOMPARE(t.pos()->itemCount(), 1);
        t.backend.faults.setPause(false);
        QTRY_COMPARE(t.pos()->itemCount(), 0);
    }

    void cardSaleOfflineOpensNothing() {
        DemoTerminal t;
        t.scan(QStringLiteral("8690000000011"), 1);
        t.auth->markOffline();
        t.tap("cardButton");
        QTRY_COMPARE(t.pos()->messageText(), u"Kart satışı için internet bağlantısı gerekli."_qs);
        QVERIFY(drainQueuedCalls()); // the sheet would open from the same answer
        QVERIFY(!t.find("rfidCheckoutSheet"));
    }

    // Today's purchases of a demo card go back onto the balance.
    void returnOfTodaysPurchases() {
        DemoTerminal t;
        t.tap("returnButton");
        QTRY_VERIFY(t.find("returnSheet"));
        QTRY_VERIFY(t.find("returnCapture")->hasActiveFocus());
        QCOMPARE(t.text("returnTitle"), u"İade için Kart Okutun"_qs);
        t.read(QStringLiteral("04A1B2C3"));
        QTRY_VERIFY(t.find("returnStudent"));
        QCOMPARE(t.text("returnStudent"), u"Ayşe Yılmaz"_qs);
        QCOMPARE(t.text("returnClassLine"), u"9-A · Bugünkü alışverişler"_qs);
        QCOMPARE(t.text("returnBalance"), u"₺250,00"_qs);
        QVERIFY(!t.find("returnSave")->isEnabled());

        QQuickItem* lines = t.find("returnLines");
        QVERIFY(lines && lines->property("count").toInt() > 0);
        // The line exists before the list has laid it out in its view; until then it is hidden.
        const auto firstCheck = [lines]() -> QQuickItem* {
            QQuickItem* first = nullptr;
            QMetaObject::invokeMethod(lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first),
                                      Q_ARG(int, 0));
            return first ? findVisible(first, QStringLiteral("lineCheck")) : nullptr;
        };
        QTRY_VERIFY(firstCheck());
        t.tap(firstCheck());
        QTRY_VERIFY(t.find("returnSave")->isEnabled());
        QVERIFY(t.text("returnTotal") != u"₺0,00"_qs);
        const QString refund = t.text("returnTotal");
        t.tap("returnSave");
        QTRY_VERIFY(t.find("refundTile"));
        QCOMPARE(t.text("returnTitle"), u"İade Kaydedildi"_qs);
        QCOMPARE(t.find("refundTile")->property("valueText").toString(), u"+"_qs + refund);
        QVERIFY(t.find("newBalanceTile")->property("valueText").toString() != u"₺250,00"_qs);
        t.tap("returnDone");
        QTRY_VERIFY(!t.find("returnSheet"));
    }

    // A student without purchases today.
    void nothingToReturn() {
        DemoTerminal t;
        t.tap("returnButton");
        QTRY_VERIFY(t.find("returnCapture") && t.find("returnCapture")->hasActiveFocus());
        t.read(QStringLiteral("0478A9B0"));
        QTRY_VERIFY(t.find("noReturnLines"));
        QCOMPARE(t.text("returnTotal"), u"₺0,00"_qs);
        QVERIFY(!t.find("returnSave")->isEnabled());
        QCOMPARE(t.text("returnClassLine"), u"11-C · Bugünkü alışverişler"_qs);
    }

    void unknownCardClosesTheSheetWithANotice() {
        DemoTerminal t;
        t.tap("returnButton");
        QTRY_VERIFY(t.find("returnCapture") && t.find("returnCapture")->hasActiveFocus());
        t.read(QStringLiteral("FFFFFFFF"));
        QTRY_VERIFY(!t.find("returnSheet"));
        QTRY_VERIFY(t.find("posAlertCard"));
        QCOMPARE(t.find("posAlertCard")->property("title").toString(), u"İade Başarısız"_qs);
        QVERIFY(!t.find("posAlertCard")->property("message").toString().isEmpty());
    }
};

QTEST_MAIN(CardReturnViewTest)
#include "card_return_view_test.moc"
