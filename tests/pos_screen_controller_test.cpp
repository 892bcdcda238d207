#include "await_task.h"
#include "platform/offline_cash_queue.h"
#include "sales/pos_state.h"
#include "sales_fixture.h"
#include "ui/till/pos_screen_controller.h"
#include "window_driver.h"

#include <QSignalSpy>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;

namespace {

// The screen's logic without a window, over a scripted backend.
struct ScreenFixture : SalesBackend {
    std::unique_ptr<PosState> pos;
    std::unique_ptr<PosScreenController> screen;
    std::unique_ptr<QSignalSpy> focus, cleared, searchTexts, questions, cardSheets;

    ScreenFixture() {
        signIn();
        pos = std::make_unique<PosState>(auth->client(), settings);
        screen = std::make_unique<PosScreenController>();
        screen->setAuth(auth.get());
        screen->setPosState(pos.get());
        focus = spy(&PosScreenController::barcodeFocusRequested);
        cleared = spy(&PosScreenController::barcodeClearRequested);
        searchTexts = spy(&PosScreenController::searchTextRequested);
        questions = spy(&PosScreenController::confirmRequested);
        cardSheets = spy(&PosScreenController::cardCheckoutRequested);
    }

    template <typename Signal>
    std::unique_ptr<QSignalSpy> spy(Signal signal) {
        return std::make_unique<QSignalSpy>(screen.get(), signal);
    }

    // Sales waiting in the stored queue from an earlier session.
    void queueSales(int n) {
        OfflineCashQueue queue(settings);
        for (int i = 0; i < n; ++i)
            queue.enqueue(std::nullopt, Json::array({{{"product_id", 4}, {"quantity", 1}}}), 12.5);
    }

    // The first show has ended; the focus requests it made (at its first frame and at its
    // end) are forgotten.
    void started() {
        QSignalSpy shown(screen.get(), &PosScreenController::firstShown);
        screen->start();
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(focus->size() >= 1);
        focus->clear();
    }

    QString banner() const { return pos->messageText(); }

    // The client sale ids of the cash sales sent, in order.
    QStringList cashIds() const {
        QStringList ids;
        for (const RecordedRequest& r : server.requests())
            if (r.path == "/api/pos/checkout/cash")
                ids.append(QString::fromStdString(
                    Json::parse(r.body.toStdString()).at("client_sale_id").get<std::string>()));
        return ids;
    }
};

} // namespace

class PosScreenControllerTest : public QObject {
    Q_OBJECT
private slots:
    void firstShowLoadsCountsSendsAndFocuses() {
        ScreenFixture f;
        f.queueSales(2);
        f.started();
        QCOMPARE(f.pos->favorites().size(), 12);
        QCOMPARE(f.cashSales, 2);
        QCOMPARE(f.pos->pendingCashCount(), 0);
        QCOMPARE(f.banner(), u"2 nakit satış senkronize edildi"_qs);
        QCOMPARE(f.server.requests().at(1).path, QByteArray("/api/pos/favorites"));
        QCOMPARE(f.screen->wasOnline(), true);
    }

    void firstShowOfflineSendsNothing() {
        ScreenFixture f;
        f.queueSales(1);
        f.auth->markOffline();
        f.started();
        QCOMPARE(f.count("/api/pos/checkout/cash"), 0);
        QCOMPARE(f.pos->pendingCashCount(), 1);
        QCOMPARE(f.screen->wasOnline(), false);
    }

    void backOnlineSendsTheQueueOncePerChange() {
        ScreenFixture f;
        f.auth->markOffline();
        f.started();
        f.queueSales(2);
        f.auth->markOnline();
        QTRY_COMPARE(f.cashSales, 2);
        QTRY_COMPARE(f.banner(), u"2 nakit satış senkronize edildi"_qs);
        QCOMPARE(f.pos->pendingCashCount(), 0);

        // Online again without a change: no pass. A new offline spell: one more pass.
        int passes = 0;
        bool flushing = f.pos->flushing();
        QObject::connect(f.pos.get(), &PosState::changed, [&] {
            passes += !flushing && f.pos->flushing();
            flushing = f.pos->flushing();
        });
        f.auth->markOnline();
        QVERIFY(drainQueuedCalls()); // a pass starts from a queued call
        QCOMPARE(passes, 0);
        f.pos->flash(QStringLiteral("x"));
        f.auth->markOffline();
        f.auth->markOnline();
        QTRY_COMPARE(passes, 1);
        QTRY_VERIFY(!f.pos->flushing());
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.count("/api/pos/checkout/cash"), 2); // nothing queued: no banner either
        QCOMPARE(f.banner(), u"x"_qs);
        QCOMPARE(passes, 1);
    }

    void scans() {
        ScreenFixture f;
        f.started();
        f.focus->clear();

        f.screen->onBarcode(QStringLiteral("   "));
        QCOMPARE(f.cleared->size(), 1);
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.focus->size(), 0);

        f.screen->onBarcode(QStringLiteral(" 8690000000011 "));
        QCOMPARE(f.cleared->size(), 2);
        QTRY_COMPARE(f.pos->itemCount(), 1);
        QTRY_COMPARE(f.focus->size(), 1);
        QCOMPARE(f.count("/api/pos/barcode"), 1); // this one: the blanks asked nothing
        QCOMPARE(f.pos->cart().first().product.name, u"Çay"_qs);
        QVERIFY(f.searchTexts->isEmpty()); // the search field is not touched

        // While the search field has the focus, nothing takes it away.
        f.screen->onSearchFocusChange(true);
        f.screen->onBarcode(QStringLiteral("8690000000011"));
        QTRY_COMPARE(f.pos->itemCount(), 2);
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.focus->size(), 1);
        f.screen->onSearchFocusChange(false);
        QCOMPARE(f.focus->size(), 2);
    }

    void searchSubmit() {
        ScreenFixture f;
        f.started();

        f.screen->onSearchSubmit(QStringLiteral("  tost "));
        QTRY_COMPARE(f.searchTexts->size(), 1);
        QCOMPARE(f.searchTexts->first().first().toString(), u"tost"_qs);
        QCOMPARE(f.banner(), u"2 ürün bulundu, listeden seçin."_qs);
        QCOMPARE(f.pos->itemCount(), 0);

        f.screen->onSearchSubmit(QStringLiteral("Simit"));
        QTRY_COMPARE(f.searchTexts->size(), 2);
        QCOMPARE(f.searchTexts->last().first().toString(), QString());
        QCOMPARE(f.pos->itemCount(), 1);

        // Nothing found: the field keeps what was typed.
        f.screen->onSearchSubmit(QStringLiteral("pizza"));
        QTRY_COMPARE(f.banner(), u"Ürün bulunamadı."_qs);
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.searchTexts->size(), 2);
    }

    void cashQuestion_data() {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("message");
        QTest::newRow("offline")
            << true << 12.5
            << u"İnternet yok. Toplam ₺12,50 yerel kuyruğa kaydedilecek; bağlantı gelince gönderilir."_qs;
        QTest::newRow("online") << false << 1234.5
                                << u"Toplam ₺1.234,50 misafir nakit satışı olarak kaydedilecek. "
                                   u"Öğrenci bakiyesine yazılmaz."_qs;
    }
    void cashQuestion() {
        QFETCH(bool, offline);
        QFETCH(double, total);
        QFETCH(QString, message);
        QCOMPARE(PosScreenController::cashQuestion(offline, total), message);
    }

    void offlineCashSaleIsQueued() {
        ScreenFixture f;
        f.started();
        f.auth->markOffline();
        f.pos->addProductById(4); // Simit, 12.5
        f.screen->confirmCashCheckout();
        QCOMPARE(f.questions->size(), 1);
        const QVariantList question = f.questions->first();
        QCOMPARE(question.at(0).toString(), u"Nakit satış?"_qs);
        QCOMPARE(question.at(1).toString(),
                 u"İnternet yok. Toplam ₺12,50 yerel kuyruğa kaydedilecek; bağlantı gelince "
                 u"gönderilir."_qs);
        QCOMPARE(question.at(2).toString(), u"Offline kaydet"_qs);
        QCOMPARE(question.at(3).toBool(), false);

        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(f.banner(), u"Nakit kuyruğa alındı · ₺12,50"_qs);
        QCOMPARE(f.pos->pendingCashCount(), 1);
        QCOMPARE(f.pos->itemCount(), 0);
        QCOMPARE(f.count("/api/pos/checkout/cash"), 0);
        QVERIFY(!f.screen->cashBusy());
    }

    void cancelledCashSendsNothing() {
        ScreenFixture f;
        f.started();
        f.pos->addProductById(4);
        f.screen->confirmCashCheckout();
        QCOMPARE(f.questions->last().at(2).toString(), u"Nakit onayla"_qs);
        f.screen->answerCashQuestion(false);
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.pos->itemCount(), 1);
        // A new question can be asked; the sale it confirms is the only one sent.
        f.screen->confirmCashCheckout();
        QCOMPARE(f.questions->size(), 2);
        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(f.pos->itemCount(), 0);
        QTRY_VERIFY(!f.screen->cashBusy());
        QCOMPARE(f.count("/api/pos/checkout/cash"), 1);
    }

    void onlineCashSale() {
        ScreenFixture f;
        f.started();
        f.pos->addProductById(1);
        f.pos->addProductById(1);
        f.screen->confirmCashCheckout();
        f.screen->answerCashQuestion(true);
        QVERIFY(f.screen->cashBusy());
        f.screen->confirmCashCheckout(); // a second tap while the first is sent asks nothing
        QCOMPARE(f.questions->size(), 1);
        // The server's total, not the one asked about.
        QTRY_COMPARE(f.banner(), u"Nakit satış tamamlandı · ₺12,50"_qs);
        QCOMPARE(f.cashSales, 1);
        QCOMPARE(f.pos->itemCount(), 0);
        QVERIFY(f.auth->online());
    }

    void unreachableServerQueuesAndTurnsOffline() {
        ScreenFixture f;
        f.started();
        f.pos->addProductById(4);
        f.down = true;
        f.screen->confirmCashCheckout();
        QCOMPARE(f.questions->last().at(2).toString(), u"Nakit onayla"_qs);
        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(f.banner(), u"Nakit kuyruğa alındı · ₺12,50"_qs);
        QVERIFY(f.auth->offline());
        QCOMPARE(f.pos->pendingCashCount(), 1);
        QCOMPARE(f.pos->itemCount(), 0);
    }

    // A cash sale that did not go through while its cash is in the drawer: said until the
    // cashier closes it, the cart kept. Confirmed again unchanged, a refusal the server may
    // have booked before failing goes out under the same client sale id; a final 422 or a
    // changed cart under a new one.
    void refusedSaleKeepsTheCartAndItsId_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("sameId");
        QTest::newRow("500, unchanged") << 500 << "" << true;
        QTest::newRow("409, unchanged") << 409 << "" << true;
        QTest::newRow("500, cart changed") << 500 << "add" << false;
        // The same lines again after the cart was emptied are another customer's sale.
        QTest::newRow("500, emptied and filled alike") << 500 << "rebuild" << false;
        QTest::newRow("422, unchanged") << 422 << "" << false;
    }
    void refusedSaleKeepsTheCartAndItsId() {
        QFETCH(int, status);
        QFETCH(QString, meanwhile);
        QFETCH(bool, sameId);
        ScreenFixture f;
        f.started();
        const auto alerts = f.spy(&PosScreenController::alertRequested);
        f.pos->addProductById(4);
        f.replies["/api/pos/checkout/cash"] =
            ScriptedReply::json(status, j("{'message':'Stok yetersiz.'}"));
        f.screen->confirmCashCheckout();
        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(alerts->size(), 1);
        QCOMPARE(alerts->last().at(0).toString(), u"Nakit satış yapılamadı"_qs);
        QVERIFY(alerts->last().at(1).toString().startsWith(u"Stok yetersiz."_qs));
        // A final refusal booked nothing; any other may have been booked.
        QCOMPARE(alerts->last().at(1).toString().contains(u"belli değil"_qs), status != 422);
        QCOMPARE(f.pos->itemCount(), 1);
        QCOMPARE(f.pos->pendingCashCount(), 0);
        QVERIFY(f.auth->online());

        if (meanwhile == "add")
            f.pos->addProductById(4);
        if (meanwhile == "rebuild") {
            f.pos->clearCart();
            f.pos->addProductById(4);
        }
        f.replies.remove("/api/pos/checkout/cash");
        f.screen->confirmCashCheckout();
        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(f.pos->itemCount(), 0);
        const QStringList ids = f.cashIds();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids[0] == ids[1], sameId);
    }

    // A sale that can be neither sent nor queued (the settings file refuses every write): an
    // error that stays until the cashier closes it, the cart kept, nothing said to be done.
    // Confirmed again once the file takes writes, it is queued under the id it went out with.
    void saleNeitherSentNorQueuedIsSaid_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("offline") << true;
        QTest::newRow("unreachable") << false;
    }
    void saleNeitherSentNorQueuedIsSaid() {
        QFETCH(bool, offline);
        ScreenFixture f;
        f.started();
        const auto alerts = f.spy(&PosScreenController::alertRequested);
        f.pos->addProductById(4);
        f.down = true;
        if (offline)
            f.auth->markOffline();
        f.settings.setFailWrites(true);
        f.screen->confirmCashCheckout();
        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(alerts->size(), 1);
        QCOMPARE(alerts->last().at(0).toString(), u"Satış kaydedilemedi"_qs);
        QCOMPARE(f.pos->itemCount(), 1);
        QVERIFY(!f.banner().startsWith(u"Nakit"_qs));
        QVERIFY(!f.screen->cashBusy());

        f.settings.setFailWrites(false);
        f.screen->confirmCashCheckout();
        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(f.pos->itemCount(), 0);
        QCOMPARE(alerts->size(), 1);
        const QList<OfflineCashSale> queued = OfflineCashQueue(f.settings).list();
        QCOMPARE(queued.size(), 1);
        if (!offline) {
            const QStringList ids = f.cashIds();
            QCOMPARE(ids.size(), 2);
            QCOMPARE(ids[1], ids[0]);
            QCOMPARE(queued.first().clientSaleId, ids.first());
        }
    }

    void guards() {
        ScreenFixture f;
        f.started();
        f.screen->confirmCashCheckout();
        QCOMPARE(f.banner(), u"Sepet boş"_qs);
        QVERIFY(f.pos->messageIsError());
        QVERIFY(f.questions->isEmpty());

        f.screen->onCardCheckout();
        QCOMPARE(f.cardSheets->size(), 1);
        f.auth->markOffline();
        f.screen->onCardCheckout();
        QCOMPARE(f.cardSheets->size(), 1);
        QCOMPARE(f.banner(), u"Kart satışı için internet bağlantısı gerekli."_qs);
        QVERIFY(f.pos->messageIsError());
    }
};

QTEST_MAIN(PosScreenControllerTest)
#include "pos_screen_controller_test.moc"
