// Selling while the server cannot be reached: local look-ups that never wait, proxies that
// answer for a backend that is down, a start on the lists loaded last, refused cash sales that
// are kept, and a queue that is sent as soon as the session is confirmed.
#include "await_task.h"
#include "platform/list_cache.h"
#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"
#include "sales/pos_state.h"
#include "sales_fixture.h"
#include "ui/queue/pending_sales_sheet.h"
#include "ui/till/pos_screen_controller.h"
#include "window_driver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

#define QVERIFY_RETURN(cond, ret)                                                                  \
    do {                                                                                           \
        if (!QTest::qVerify(static_cast<bool>(cond), #cond, "", __FILE__, __LINE__))               \
            return ret;                                                                            \
    } while (false)

namespace {

// A session over the scripted backend with a sales state that keeps its lists in a cache file.
struct TillFixture : SalesBackend {
    QTemporaryDir folder;
    std::unique_ptr<PosState> pos;
    std::unique_ptr<PosScreenController> screen;

    explicit TillFixture(std::chrono::milliseconds beat = 1h) {
        heartbeat = beat;
        listCachePath = folder.filePath(QStringLiteral("lists_cache.json"));
    }

    // A new sales state, as at each start of the program.
    PosState& open() {
        if (!auth)
            signIn();
        screen.reset();
        PosStateOptions options;
        options.listCachePath = listCachePath;
        pos = std::make_unique<PosState>(auth->client(), settings, options);
        pos->setSession(auth.get());
        return *pos;
    }

    PosScreenController& started() {
        screen = std::make_unique<PosScreenController>();
        screen->setAuth(auth.get());
        screen->setPosState(pos.get());
        QSignalSpy shown(screen.get(), &PosScreenController::firstShown);
        screen->start();
        if (shown.isEmpty())
            QVERIFY_RETURN(shown.wait(10000), *screen);
        return *screen;
    }

    void queueSales(int n) {
        OfflineCashQueue queue(settings);
        for (int i = 0; i < n; ++i)
            queue.enqueue(std::nullopt, Json::array({{{"product_id", 4}, {"quantity", 1}}}), 12.5);
    }

    QList<qint64> cartIds() const {
        QList<qint64> ids;
        for (const CartItem& line : pos->cart())
            ids.append(line.product.id);
        return ids;
    }
};

} // namespace

class OfflineTillTest : public QObject {
    Q_OBJECT
private slots:
    // Offline, one local match goes into the cart before anything is sent; none is said at
    // once, while the server is still asked; several wait for the server's exact answer.
    void offlineScansAnswerFromTheLocalLists_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("catalogLoaded");
        QTest::addColumn<QList<qint64>>("cart");
        QTest::addColumn<int>("lookups");
        QTest::addColumn<QString>("bannerBeforeReply");
        QTest::newRow("favourite barcode")
            << "8690000000011" << false << QList<qint64>{1} << 0 << "Çay sepete eklendi";
        QTest::newRow("favourite name")
            << "ayran" << false << QList<qint64>{2} << 0 << "Ayran sepete eklendi";
        QTest::newRow("catalog-only barcode")
            << "8690000000448" << true << QList<qint64>{13} << 0 << "Maden Suyu sepete eklendi";
        QTest::newRow("unknown barcode")
            << "4000000000000" << true << QList<qint64>{} << 1 << "Ürün bulunamadı.";
        // Known to the server only: still found once it answers.
        QTest::newRow("catalog-only, catalog never loaded")
            << "8690000000448" << false << QList<qint64>{13} << 1 << "Ürün bulunamadı.";
        QTest::newRow("several names")
            << "tost" << false << QList<qint64>{} << 1 << "2 ürün bulundu, listeden seçin.";
    }
    void offlineScansAnswerFromTheLocalLists() {
        QFETCH(QString, text);
        QFETCH(bool, catalogLoaded);
        QFETCH(QList<qint64>, cart);
        QFETCH(int, lookups);
        QFETCH(QString, bannerBeforeReply);
        TillFixture f;
        PosState& pos = f.open();
        await(pos.loadFavorites());
        if (catalogLoaded)
            await(pos.loadCatalog());
        f.auth->markOffline();
        // A network that accepts and never answers.
        f.server.setHolding(true);

        const auto scan = launch(pos.resolveSearch(text));
        if (lookups == 0) {
            QVERIFY(scan->done); // no wait at all: nothing was sent
        } else {
            QTRY_COMPARE(f.count("/api/pos/barcode"), 1);
            QVERIFY(!scan->done);
            QCOMPARE(pos.messageText(), bannerBeforeReply);
            f.server.releaseHeld();
            QTRY_VERIFY(scan->done);
        }
        QCOMPARE(f.count("/api/pos/barcode"), lookups);
        QCOMPARE(f.cartIds(), cart);
        QCOMPARE(*scan->value, !cart.isEmpty());
        if (lookups == 0)
            QCOMPARE(pos.messageText(), bannerBeforeReply);
        if (QByteArray(QTest::currentDataTag()) == "several names")
            QCOMPARE(pos.searchQuery(), u"tost"_qs);
    }

    // Offline with no catalog loaded in this session, the cache answers a scan.
    void offlineScanUsesTheCachedCatalog() {
        TillFixture f;
        await(f.open().loadCatalog());
        PosState& pos = f.open(); // a new start: nothing loaded yet
        f.auth->markOffline();
        f.server.setHolding(true);
        const auto scan = launch(pos.resolveSearch(QStringLiteral("8690000000462")));
        QVERIFY(scan->done);
        QCOMPARE(f.cartIds(), QList<qint64>{14});
        QVERIFY(pos.catalogCached());
        QCOMPARE(f.count("/api/pos/catalog"), 1); // the first start's load only
    }

    // Replies that mean the backend was not reached turn the session offline and queue a
    // cash sale; any other refusal stays a refusal.
    void unreachableServerReplies_data() {
        QTest::addColumn<int>("status"); // 0: the connection closes without a reply
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("no reply") << 0 << true;
        QTest::newRow("502") << 502 << true;
        QTest::newRow("503") << 503 << true;
        QTest::newRow("504") << 504 << true;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("422") << 422 << false;
    }
    void unreachableServerReplies() {
        QFETCH(int, status);
        QFETCH(bool, unreachable);
        const ScriptedReply reply = status == 0
                                        ? ScriptedReply{0, {}, {}, 0, true}
                                        : ScriptedReply::json(status, j("{'message':'Olmadı'}"));

        // A look-up.
        {
            TillFixture f;
            PosState& pos = f.open();
            await(pos.loadFavorites());
            f.replies["/api/pos/barcode"] = reply;
            QVERIFY(await(pos.resolveSearch(QStringLiteral("8690000000011"))));
            QCOMPARE(f.auth->offline(), unreachable);
            // The next scan does not ask again while offline.
            const int asked = f.count("/api/pos/barcode");
            QVERIFY(await(pos.resolveSearch(QStringLiteral("8690000000073"))));
            QCOMPARE(f.count("/api/pos/barcode"), unreachable ? asked : asked + 1);
        }
        // A cash sale, through the screen's confirmation.
        {
            TillFixture f;
            PosState& pos = f.open();
            f.started();
            f.replies["/api/pos/checkout/cash"] = reply;
            pos.addProductById(4);
            QSignalSpy alerts(f.screen.get(), &PosScreenController::alertRequested);
            await(f.screen->sellCash(false));
            QCOMPARE(OfflineCashQueue(f.settings).count(), unreachable ? 1 : 0);
            QCOMPARE(pos.cart().isEmpty(), unreachable);
            QCOMPARE(f.auth->offline(), unreachable);
            // The sale's own request: a list the start loads may be asked for after it.
            QByteArray sent;
            for (const RecordedRequest& r : f.server.requests())
                if (r.path == "/api/pos/checkout/cash")
                    sent = r.body;
            if (unreachable)
                QCOMPARE(OfflineCashQueue(f.settings).list().first().clientSaleId,
                         QString::fromStdString(
                             Json::parse(sent.toStdString()).at("client_sale_id").get<std::string>()));
            else
                QVERIFY(alerts.value(0).value(1).toString().startsWith(u"Olmadı"_qs));
        }
    }

    // A cart that changed under an open cash question (a look-up that answered late) is asked
    // about again: the cashier never confirms one amount and takes another.
    void aCartChangedUnderTheQuestionIsAskedAgain() {
        TillFixture f;
        PosState& pos = f.open();
        f.started();
        QSignalSpy questions(f.screen.get(), &PosScreenController::confirmRequested);
        pos.addProductById(4);
        f.screen->confirmCashCheckout();
        QCOMPARE(questions.size(), 1);
        pos.addProductById(1);
        f.screen->answerCashQuestion(true);
        QCOMPARE(questions.size(), 2);
        QVERIFY(questions.last().at(1).toString().contains(u"₺17,50"_qs));
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.count("/api/pos/checkout/cash"), 0);
        f.screen->answerCashQuestion(true);
        QTRY_COMPARE(f.cashSales, 1);
        QTRY_VERIFY(!f.screen->cashBusy()); // its answer is in before the backend goes
    }

    // The catalog sheet offline opens at once on what was loaded last.
    void catalogOfflineOpensOnTheListsLoadedLast() {
        TillFixture f;
        PosState& first = f.open();
        await(first.loadFavorites());
        await(first.loadCatalog());
        QCOMPARE(first.catalog().size(), 16);

        // Next start, offline: the cache.
        f.auth->markOffline();
        f.server.setHolding(true);
        PosState& pos = f.open();
        const int before = int(f.server.requests().size());
        auto opened = launch(pos.prepareCatalog());
        QVERIFY(opened->done && !opened->error);
        QCOMPARE(pos.catalog().size(), 16);
        QVERIFY(pos.catalogCached());
        QCOMPARE(int(f.server.requests().size()), before);

        // No cache: the favourites stand in; nothing at all: a network failure.
        QFile::remove(f.listCachePath);
        PosState& bare = f.open();
        QVERIFY_THROWS_EXCEPTION(ApiException, await(bare.prepareCatalog()));
        f.server.setHolding(false);
        f.server.releaseHeld();
        f.auth->markOnline();
        await(bare.loadFavorites());
        QFile::remove(f.listCachePath);
        f.auth->markOffline();
        await(bare.prepareCatalog());
        QCOMPARE(bare.catalog().size(), 12);
        QVERIFY(bare.catalogCached());
    }

    // Killed and started again while the server cannot be reached: the till sells from the
    // lists loaded last, and once the server is back the sale arrives once and the lists are
    // loaded afresh.
    // A till that was always online and never opened "Ürünler" still scans every product
    // once the network drops: the first show kept the catalog in the background, and a
    // reconnection loads it again.
    void catalogKeptInTheBackgroundScansOffline() {
        TillFixture f;
        PosState& pos = f.open();
        f.started();
        QTRY_COMPARE(pos.catalog().size(), 16);
        QCOMPARE(f.count("/api/pos/catalog"), 1);
        f.down = true;
        f.auth->markOffline();
        QVERIFY(await(pos.resolveSearch(QStringLiteral("8690000000448")))); // catalog only
        QCOMPARE(f.cartIds(), QList<qint64>{13});

        f.down = false;
        f.auth->markOnline();
        QTRY_COMPARE(f.count("/api/pos/catalog"), 2);
    }

    // Restarted on a silent network: the lists loaded last are on screen at once, while the
    // first load waits, and a barcode scanned meanwhile goes in from them.
    void restartOnASilentNetworkShowsTheListsAtOnce() {
        TillFixture f;
        {
            PosState& pos = f.open();
            f.started();
            QTRY_COMPARE(pos.catalog().size(), 16);
        }
        f.screen.reset();
        f.pos.reset();
        f.server.setHolding(true); // accepted, never answered
        PosState& pos = f.open();
        f.screen = std::make_unique<PosScreenController>();
        f.screen->setAuth(f.auth.get());
        f.screen->setPosState(&pos);
        QSignalSpy focus(f.screen.get(), &PosScreenController::barcodeFocusRequested);
        f.screen->start();
        QTRY_COMPARE(pos.favorites().size(), 12);
        QVERIFY(pos.favoritesCached());
        QVERIFY(!f.screen->prepared()); // the favourites load still waits
        QVERIFY(!focus.isEmpty());       // and the scanner already types into the screen
        f.screen->onBarcode(QStringLiteral("8690000000448"));
        QTRY_COMPARE_WITH_TIMEOUT(f.cartIds(), QList<qint64>{13}, 10000);
        f.server.setHolding(false);
        f.server.releaseHeld();
    }

    void restartDuringAnOutageStillSells() {
        TillFixture f;
        {
            PosState& pos = f.open();
            f.started();
            await(pos.loadCatalog());
            QVERIFY(QFile::exists(f.listCachePath));
        }
        f.screen.reset();
        f.pos.reset();
        f.auth.reset();
        f.down = true;
        f.signIn(); // restored offline
        QVERIFY(f.auth->offline());
        PosState& pos = f.open();
        f.started();
        QCOMPARE(pos.favorites().size(), 12);
        QCOMPARE(pos.favoriteCategories().size(), 3);
        QVERIFY(pos.favoritesCached());
        QVERIFY(pos.favoritesLoaded());

        pos.addProductById(3);                                      // a tile
        QVERIFY(await(pos.resolveSearch(QStringLiteral("KSU15")))); // a scan
        QCOMPARE(f.cartIds(), (QList<qint64>{3, 15}));
        await(f.screen->sellCash(true));
        QCOMPARE(pos.pendingCashCount(), 1);
        QCOMPARE(f.cashSales, 0);

        const int favoritesBefore = f.count("/api/pos/favorites");
        f.down = false;
        await(f.auth->checkSession());
        QTRY_COMPARE(f.cashSales, 1);
        QTRY_VERIFY(!pos.favoritesCached() && !pos.catalogCached());
        QVERIFY(f.count("/api/pos/favorites") > favoritesBefore);
        QTRY_COMPARE(pos.pendingCashCount(), 0);
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.cashSales, 1);
        QCOMPARE(f.count("/api/pos/checkout/cash"), 1);
    }

    // The lists of one canteen never show at another's till: every pairing drops them (the
    // sales screen loads the new session's at once, pairing needs the server anyway).
    void pairingDropsTheCache() {
        TillFixture f;
        await(f.open().loadFavorites());
        QVERIFY(QFile::exists(f.listCachePath));
        f.replies["/api/pos/activate"] = ScriptedReply::json(
            200, j("{'token':'new','user':{'id':9,'name':'Kasa','canteen_name':'Spor Salonu'}}"));
        await(f.auth->activate(QStringLiteral("123456")));
        QVERIFY(f.auth->hasUser());
        QVERIFY(!QFile::exists(f.listCachePath));
    }

    // A 422 takes the sale out of the queue so that the ones behind it go, but keeps it, with
    // the server's message, in a list of its own that is never sent.
    void refusedSalesAreKeptNeverSent() {
        TillFixture f;
        PosState& pos = f.open();
        f.queueSales(3);
        const QString refusedId = OfflineCashQueue(f.settings).list().at(1).clientSaleId;
        int sends = 0;
        f.server.setHandler([&](const RecordedRequest& request) {
            if (request.path == "/api/pos/checkout/cash" && ++sends == 2)
                return ScriptedReply::json(422, j("{'message':'Ürün stokta yok.'}"));
            return f.answer(request);
        });
        QCOMPARE(await(pos.flushCashQueue()), 2);
        QCOMPARE(pos.pendingCashCount(), 0);
        QCOMPARE(pos.refusedCashCount(), 1);
        const QList<RefusedCashSale> refused = RefusedCashSales(f.settings).list();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0].sale.clientSaleId, refusedId);
        QCOMPARE(refused[0].message, u"Ürün stokta yok."_qs);
        QCOMPARE(refused[0].sale.total, 12.5);
        QVERIFY(refused[0].sale.items.size() == 1);

        // Never sent again, kept once even if refused again.
        QCOMPARE(await(pos.flushCashQueue()), 0);
        QCOMPARE(sends, 3);
        RefusedCashSales(f.settings).add(refused[0].sale, QStringLiteral("x"));
        QCOMPARE(RefusedCashSales(f.settings).count(), 1);

        // The sheet lists both kinds and empties the refused one.
        f.queueSales(1);
        await(pos.refreshPendingCashCount());
        PendingSalesSheet sheet;
        sheet.setPosState(&pos);
        QCOMPARE(sheet.queued().size(), 1);
        QCOMPARE(sheet.queued()[0].toMap().value("total").toString(), u"₺12,50"_qs);
        QCOMPARE(sheet.queued()[0].toMap().value("itemCount").toInt(), 1);
        QCOMPARE(sheet.refused().size(), 1);
        QCOMPARE(sheet.refused()[0].toMap().value("message").toString(), u"Ürün stokta yok."_qs);
        // Only what the cashier was asked about goes: a sale refused meanwhile stays.
        const QStringList asked = sheet.refusedIds();
        OfflineCashSale late = refused[0].sale;
        late.clientSaleId = QStringLiteral("late");
        RefusedCashSales(f.settings).add(late, QStringLiteral("Geç"));
        sheet.clearRefused(asked);
        QCOMPARE(sheet.refused().size(), 1);
        QCOMPARE(sheet.refused()[0].toMap().value("clientSaleId").toString(), u"late"_qs);
        QCOMPARE(pos.refusedCashCount(), 1);
        sheet.clearRefused(sheet.refusedIds());
        QCOMPARE(sheet.refused().size(), 0);
        QCOMPARE(pos.refusedCashCount(), 0);
        QCOMPARE(RefusedCashSales(f.settings).count(), 0);
        QCOMPARE(sheet.queued().size(), 1);
    }

    // Sales left queued while the session stays online (the server failed the pass, then
    // recovered) go out at a heartbeat, but not at every one.
    void heartbeatSendsAQueueLeftBehind() {
        TillFixture f(40ms);
        bool failing = true;
        f.server.setHandler([&](const RecordedRequest& request) {
            if (request.path == "/api/pos/checkout/cash" && failing)
                return ScriptedReply::json(500, j("{'message':'Hata'}"));
            return f.answer(request);
        });
        f.queueSales(3);
        f.open();
        f.screen = std::make_unique<PosScreenController>();
        f.screen->setHeartbeatPassGap(1h);
        f.screen->setAuth(f.auth.get());
        f.screen->setPosState(f.pos.get());
        f.screen->start();
        // The first show's pass: each sale refused, none holding the others back.
        QTRY_COMPARE(f.count("/api/pos/checkout/cash"), 3);
        QTRY_VERIFY(!f.pos->flushing());
        failing = false;

        // Within the gap: heartbeats come and go, nothing is sent.
        QSignalSpy confirmed(f.auth.get(), &AuthState::sessionConfirmed);
        QTRY_VERIFY(confirmed.size() >= 3);
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.count("/api/pos/checkout/cash"), 3);
        QCOMPARE(f.pos->pendingCashCount(), 3);

        // Past it: the next heartbeat starts a pass.
        f.screen->setHeartbeatPassGap(0ms);
        QTRY_COMPARE(f.cashSales, 3);
        QTRY_COMPARE(f.pos->pendingCashCount(), 0);
        QVERIFY(f.auth->online());
    }

    void listCacheKeepsEachListWhole() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lists_cache.json"));
        ListCache cache(path);
        QVERIFY(!cache.read(ListCache::List::Favorites));
        QVERIFY(cache.write(ListCache::List::Favorites, Json::array({{{"id", 1}}}), Json::array()));
        QVERIFY(cache.write(ListCache::List::Catalog, Json::array({{{"id", 2}}}), Json::array()));
        const auto idIn = [&](ListCache::List list) {
            return ListCache(path).read(list)->at("products").at(0).at("id").get<int>();
        };
        QCOMPARE(idIn(ListCache::List::Favorites), 1);
        QCOMPARE(idIn(ListCache::List::Catalog), 2);
        // Nothing but the file is left in the folder after the replaces.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // A change is written at once; a change of stock alone waits for the next refresh.
        const Json product = {{"id", 1}, {"price", 5}, {"stock", 10}};
        QVERIFY(cache.write(ListCache::List::Favorites, Json::array({product}), Json::array()));
        Json fewer = product;
        fewer["stock"] = 9;
        QVERIFY(cache.write(ListCache::List::Favorites, Json::array({fewer}), Json::array()));
        Json dearer = fewer;
        dearer["price"] = 6;
        const auto stored = [&](const char* key) {
            return ListCache(path).read(ListCache::List::Favorites)->at("products").at(0).at(key);
        };
        QCOMPARE(stored("stock").get<int>(), 10);
        QVERIFY(cache.write(ListCache::List::Favorites, Json::array({dearer}), Json::array()));
        QCOMPARE(stored("price").get<int>(), 6);
        QCOMPARE(stored("stock").get<int>(), 9);
        QCOMPARE(idIn(ListCache::List::Catalog), 2);

        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{\"favorites\":");
        damaged.close();
        QVERIFY(!ListCache(path).read(ListCache::List::Favorites));
        cache.clear();
        QVERIFY(!QFile::exists(path));
        QVERIFY(!ListCache().write(ListCache::List::Catalog, Json::array(), Json::array()));
    }
};

QTEST_GUILESS_MAIN(OfflineTillTest)
#include "offline_till_test.moc"
