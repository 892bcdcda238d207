#include "core/data_error.h"
#include "pos_fixture.h"
#include "window_driver.h"

#include <QTest>
#include <QTimer>

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kCatalog = j("{'products':[{'id':2,'name':'Simit','price':10,'category_id':1},"
                              "{'id':1,'name':'Ayran','price':7.5,'category_id':2}],"
                              "'categories':[{'id':1,'name':'Unlu'},{'id':2,'name':'İçecek'}]}");
const QByteArray kFavorites =
    j("{'products':[{'id':1,'name':'Ayran','price':7.5,'category_id':2,'is_favorite':true}],"
      "'categories':[{'id':2,'name':'İçecek'}]}");

QStringList names(const QList<PosProduct>& products) {
    QStringList list;
    for (const PosProduct& p : products)
        list.append(p.name);
    return list;
}

} // namespace

// The catalog and favourites, their search and the look-up of a scanned or typed text.
class CatalogListsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsKeepServerOrderAndNotifyAtStartAndEnd() {
        PosFixture f;
        f.route({{"/api/pos/catalog", ScriptedReply::json(200, kCatalog)},
                 {"/api/pos/favorites", ScriptedReply::json(200, kFavorites)}});
        bool sawLoading = false;
        QObject::connect(f.pos.get(), &PosState::changed, [&] { sawLoading |= f.pos->loading(); });
        await(f.pos->loadCatalog());
        QCOMPARE(names(f.pos->catalog()), (QStringList{"Simit", "Ayran"}));
        QCOMPARE(f.pos->catalogCategories().size(), 2);
        QCOMPARE(f.changes->size(), 2);
        QVERIFY(sawLoading && !f.pos->loading());

        f.settings.setValue(
            "offline_cash_queue_v1",
            QString::fromLatin1(j("[{'client_sale_id':'a','items':[],'total':1}]")));
        await(f.pos->loadFavorites());
        QCOMPARE(names(f.pos->favorites()), QStringList{"Ayran"});
        QCOMPARE(f.pos->favoriteCategories()[0].name, u"İçecek"_qs);
        QCOMPARE(f.pos->pendingCashCount(), 1); // refreshed by the favourites load
    }

    void failedLoadsLeaveTheirMessage() {
        PosFixture f(100ms);
        f.route({{"/api/pos/favorites", ScriptedReply::json(200, kFavorites)}});
        await(f.pos->loadFavorites());
        f.route({});
        f.server.setDefaultReply({200, {}, {}, 0, true}); // unreachable
        f.server.setHandler(nullptr);

        // Favourites: no failure, last lists kept, the error stays without a timer.
        await(f.pos->loadFavorites());
        QCOMPARE(names(f.pos->favorites()), QStringList{"Ayran"});
        QCOMPARE(f.pos->message(),
                 u"Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin."_qs);
        QVERIFY(f.pos->messageIsError());
        // A timer due after the flash time's end: a flash timer would have cleared it by then.
        bool looked = false;
        QTimer::singleShot(200ms, f.pos.get(), [&] { looked = true; });
        QTRY_VERIFY(looked);
        QVERIFY(f.pos->message());

        // Catalog: the same banner, and the caller hears of it.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(f.pos->loadCatalog()));
        QVERIFY(!f.pos->loading());
        QVERIFY(f.pos->messageIsError());

        // A good load clears it.
        f.server.setDefaultReply(ScriptedReply::json(200, kCatalog));
        await(f.pos->loadCatalog());
        QVERIFY(!f.pos->message());
    }

    void malformedListsFailWithADataError_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("catalogAfter");
        QTest::newRow("products missing") << j("{'categories':[]}") << 0;
        QTest::newRow("a product with a text price")
            << j("{'products':[{'id':1,'price':'5'}],'categories':[]}") << 0;
        QTest::newRow("categories missing: products stay") << j("{'products':[{'id':1}]}") << 1;
    }
    void malformedListsFailWithADataError() {
        QFETCH(QByteArray, reply);
        QFETCH(int, catalogAfter);
        PosFixture f;
        f.server.setDefaultReply(ScriptedReply::json(200, reply));
        QVERIFY_THROWS_EXCEPTION(DataError, await(f.pos->loadCatalog()));
        QVERIFY(!f.pos->loading());
        QCOMPARE(f.pos->catalog().size(), catalogAfter);
        QVERIFY_THROWS_EXCEPTION(DataError, await(f.pos->loadFavorites()));
        QVERIFY(!f.pos->loading());
    }

    void toggleFavorite_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("reloads");
        QTest::newRow("now a favourite")
            << ScriptedReply::json(200, j("{'is_favorite':true}")) << u"Eklendi"_qs << false << 2;
        QTest::newRow("no longer") << ScriptedReply::json(200, j("{'is_favorite':false}"))
                                   << u"Çıkarıldı"_qs << false << 2;
        QTest::newRow("1 is not true")
            << ScriptedReply::json(200, j("{'is_favorite':1}")) << u"Çıkarıldı"_qs << false << 2;
        QTest::newRow("server message")
            << ScriptedReply::json(200, j("{'is_favorite':true,'message':'Hızlı satışa eklendi'}"))
            << u"Hızlı satışa eklendi"_qs << false << 2;
        QTest::newRow("message of another type")
            << ScriptedReply::json(200, j("{'message':5}")) << u"5"_qs << false << 2;
        QTest::newRow("refused") << ScriptedReply::json(403, j("{'message':'Yetkiniz yok'}"))
                                 << u"Yetkiniz yok"_qs << true << 0;
    }
    void toggleFavorite() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, banner);
        QFETCH(bool, error);
        QFETCH(int, reloads);
        PosFixture f;
        // The catalog reload fails; that is ignored.
        f.route({{"/api/pos/products/42/favorite", reply},
                 {"/api/pos/favorites", ScriptedReply::json(200, kFavorites)},
                 {"/api/pos/catalog", ScriptedReply::json(500, "{}")}});
        await(f.pos->toggleFavorite(PosFixture::product(42, "Su", 5)));
        QCOMPARE(f.pos->message(), banner);
        QCOMPARE(f.pos->messageIsError(), error);
        QCOMPARE(f.server.requests().size(), 1 + reloads);
        QVERIFY(f.server.requests()[0].body.isEmpty());
        if (reloads)
            QCOMPARE(f.paths().mid(1),
                     (QList<QByteArray>{"/api/pos/favorites", "/api/pos/catalog"}));
    }

    void visibleFavorites_data() {
        QTest::addColumn<QVariant>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("everything")
            << QVariant() << "" << QStringList{"Tam Buğday EKMEK", "ÇAY", "ILIK SÜT", "Simit"};
        QTest::newRow("upper-case name")
            << QVariant() << "ekmek" << QStringList{"Tam Buğday EKMEK"};
        QTest::newRow("Ç lower-cases to ç") << QVariant() << "çay" << QStringList{"ÇAY"};
        QTest::newRow("no dotless-i rule") << QVariant() << "ılık" << QStringList{};
        QTest::newRow("blanks with a category")
            << QVariant(1) << "   " << QStringList{"Tam Buğday EKMEK", "Simit"};
        QTest::newRow("category and query") << QVariant(1) << " sim " << QStringList{"Simit"};
        QTest::newRow("part of a barcode") << QVariant() << "0123" << QStringList{"ILIK SÜT"};
    }
    void visibleFavorites() {
        QFETCH(QVariant, category);
        QFETCH(QString, query);
        QFETCH(QStringList, visible);
        PosFixture f;
        f.server.setDefaultReply(ScriptedReply::json(
            200, j("{'products':[{'id':1,'name':'Tam Buğday EKMEK','category_id':1},"
                   "{'id':2,'name':'ÇAY','category_id':2},"
                   "{'id':3,'name':'ILIK SÜT','barcode':'9990123','category_id':2},"
                   "{'id':4,'name':'Simit','category_id':1}],'categories':[]}")));
        await(f.pos->loadFavorites());
        f.pos->setCategoryFilter(category.isValid() ? std::optional<qint64>(category.toLongLong())
                                                    : std::nullopt);
        f.pos->setSearchQuery(query);
        QCOMPARE(f.pos->searchQuery(), query); // stored as typed
        QCOMPARE(names(f.pos->visibleFavorites()), visible);
    }

    void settersNotify() {
        PosFixture f;
        f.pos->setCategoryFilter(std::nullopt);
        f.pos->setCategoryFilter(std::nullopt);
        QCOMPARE(f.changes->size(), 2); // even when unchanged
        f.pos->clearSearchQuery();
        QCOMPARE(f.changes->size(), 2); // nothing to clear
        f.pos->setSearchQuery("a");
        f.pos->clearSearchQuery();
        QCOMPARE(f.changes->size(), 4);
        QCOMPARE(f.pos->searchQuery(), QString());
    }

    // Looking up a scanned or typed text.

    void serverLookupComesFirst() {
        PosFixture f;
        f.pos->setSearchQuery("86");
        f.route(
            {{"/api/pos/barcode", ScriptedReply::json(200, j("{'id':5,'name':'Su','price':5}"))}});
        QVERIFY(await(f.pos->resolveSearch("  8690000000017 ")));
        QCOMPARE(f.server.requests()[0].body, j("{'barcode':'8690000000017'}"));
        QCOMPARE(lineIds(f.pos->cart()), QList<qint64>{5});
        QCOMPARE(f.pos->searchQuery(), QString());
        QCOMPARE(f.pos->message(), u"Su sepete eklendi"_qs);
    }

    void localLookUpAfterTheServer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QList<qint64>>("cart");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("query");
        QTest::newRow("whole barcode of a catalog product")
            << "0123" << true << QList<qint64>{3} << "Çay sepete eklendi"
            << "";
        QTest::newRow("part of a barcode is no match")
            << "123" << false << QList<qint64>{} << "Ürün bulunamadı."
            << "";
        QTest::newRow("one name") << "SİMİT" << true << QList<qint64>{1} << "Simit sepete eklendi"
                                  << "";
        QTest::newRow("a product in both lists counts once")
            << "a" << false << QList<qint64>{} << "2 ürün bulundu, listeden seçin."
            << "a";
        QTest::newRow("query kept as typed, trimmed")
            << " Ayr " << true << QList<qint64>{2} << "Ayran sepete eklendi"
            << "";
    }
    void localLookUpAfterTheServer() {
        QFETCH(QString, text);
        QFETCH(bool, added);
        QFETCH(QList<qint64>, cart);
        QFETCH(QString, banner);
        QFETCH(QString, query);
        PosFixture f;
        // Simit is a favourite; Ayran is in both lists; Çay only in the catalog.
        f.route({{"/api/pos/favorites",
                  ScriptedReply::json(200, j("{'products':[{'id':1,'name':'Simit','barcode':'1234'}"
                                             ",{'id':2,'name':'Ayran'}],'categories':[]}"))},
                 {"/api/pos/catalog",
                  ScriptedReply::json(200, j("{'products':[{'id':2,'name':'Ayran'},{'id':3,'name':'"
                                             "Çay','barcode':'0123'}],'categories':[]}"))}});
        await(f.pos->loadFavorites());
        QCOMPARE(await(f.pos->resolveSearch(text)), added);
        QCOMPARE(lineIds(f.pos->cart()), cart);
        QCOMPARE(f.pos->message(), banner);
        QCOMPARE(f.pos->messageIsError(), banner == u"Ürün bulunamadı."_qs);
        QCOMPARE(f.pos->searchQuery(), query.isEmpty() ? QString() : text.trimmed());
        // The server was asked first, and the empty catalog was loaded before the local search.
        QCOMPARE(f.paths().mid(1, 2), (QList<QByteArray>{"/api/pos/barcode", "/api/pos/catalog"}));
    }

    void lookUpEdgeCases() {
        PosFixture f;
        QVERIFY(!await(f.pos->resolveSearch("  \t")));
        QCOMPARE(f.server.requests().size(), 0);

        // A barcode reply that is no product is a data error; nothing is added.
        f.route({{"/api/pos/barcode", ScriptedReply::json(200, j("{'product':{'id':1}}"))}});
        QVERIFY_THROWS_EXCEPTION(DataError, await(f.pos->resolveSearch("869")));
        QVERIFY(f.pos->cart().isEmpty());

        // The server down and no catalog to be had: still a clean "not found".
        f.server.setHandler(nullptr);
        f.server.setDefaultReply({200, {}, {}, 0, true});
        QVERIFY(!await(f.pos->resolveSearch("869")));
        QCOMPARE(f.pos->message(), u"Ürün bulunamadı."_qs);
    }

    // A scan whose answer comes after a sale started or the cart was emptied belongs to the
    // customer who has gone: it adds nothing to the next one's cart, and the banner says so.
    void lateAnswerAfterTheCartMovedOnIsDropped_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("cart cleared") << "clear";
        QTest::newRow("cash sale queued") << "cash";
        QTest::newRow("card charge done") << "card";
        // The same customer's cart: a sale refused took nothing.
        QTest::newRow("card charge refused") << "refused card";
        QTest::newRow("nothing") << "";
    }
    void lateAnswerAfterTheCartMovedOnIsDropped() {
        QFETCH(QString, meanwhile);
        PosFixture f;
        f.route({{"/api/pos/barcode",
                  ScriptedReply::json(200, j("{'id':2,'name':'Simit','price':10}"))},
                 {"/api/pos/checkout",
                  meanwhile == "refused card"
                      ? ScriptedReply::json(422, j("{'message':'Yetersiz bakiye.'}"))
                      : ScriptedReply::json(200, j("{'sale':{'total':7.5}}"))},
                 {"/api/pos/favorites", ScriptedReply::json(200, kFavorites)}});
        f.pos->addProduct(PosFixture::product(1, "Ayran", 7.5));
        f.server.setHolding(true);
        const auto scan = launch(f.pos->resolveSearch(QStringLiteral("8690000000011")));
        QVERIFY(f.server.waitForRequests(1));
        if (meanwhile == "clear")
            f.pos->clearCart();
        else if (meanwhile == "cash")
            await(f.pos->checkoutCash(true));
        const auto card = meanwhile.endsWith("card")
                              ? launch(f.pos->checkout(QStringLiteral("04A1")))
                              : nullptr;
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(scan->done);
        if (card)
            QTRY_VERIFY(card->done);
        const bool dropped = !meanwhile.isEmpty() && meanwhile != "refused card";
        QCOMPARE(*scan->value, !dropped);
        QCOMPARE(f.pos->itemCount(), dropped ? 0 : 2);
        if (dropped)
            QCOMPARE(f.pos->messageText(), u"Geç yanıtlanan okuma sepete eklenmedi: Simit"_qs);
    }

    // A slow server: a barcode the lists hold exactly goes into the cart without it (here at
    // once: no patience), and its late answer adds nothing more. A text the lists do not hold
    // as a barcode waits for the server, saying that it searches.
    void slowLookUpFallsBackToAnExactBarcode() {
        PosFixture f;
        PosStateOptions options;
        options.searching = 100ms;
        options.patience = 0ms;
        f.pos = std::make_unique<PosState>(*f.api, f.settings, options);
        f.route({{"/api/pos/favorites",
                  ScriptedReply::json(
                      200, j("{'products':[{'id':1,'name':'Ayran','price':7.5,'barcode':'869'}],"
                             "'categories':[]}"))},
                 {"/api/pos/barcode", ScriptedReply::json(200, j("{'id':1,'name':'Ayran',"
                                                                 "'price':7.5,'barcode':'869'}"))}});
        await(f.pos->loadFavorites());
        f.server.setHolding(true);
        QVERIFY(await(f.pos->resolveSearch(QStringLiteral(" 869 "))));
        QCOMPARE(f.pos->itemCount(), 1);
        QVERIFY(f.server.waitForRequests(2));
        QCOMPARE(f.server.releaseHeld(), 1);
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.pos->itemCount(), 1);

        // A name is no barcode: past the patience (the searching banner comes later) it still
        // waits for the server.
        const auto byName = launch(f.pos->resolveSearch(QStringLiteral("Ayr")));
        QTRY_COMPARE(f.pos->messageText(), u"Aranıyor… Ayr"_qs);
        QVERIFY(!byName->done);
        QCOMPARE(f.server.releaseHeld(), 1);
        QTRY_VERIFY(byName->done);
        QVERIFY(*byName->value);
        QCOMPARE(f.pos->itemCount(), 2);
        QVERIFY(f.pos->messageText() != u"Aranıyor… Ayr"_qs);
    }
};

QTEST_GUILESS_MAIN(CatalogListsTest)
#include "catalog_lists_test.moc"
