#include "core/data_error.h"
#include "pos_fixture.h"

#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using Type = nelvo::discount::Type;

namespace {

QList<qint64> ids(const QList<CartItem>& cart) {
    QList<qint64> list;
    for (const CartItem& line : cart)
        list.append(line.product.id);
    return list;
}

} // namespace

class PosStateCartTest : public QObject {
    Q_OBJECT
private slots:
    void addingTheSameProductGrowsOneLine() {
        PosFixture f;
        QStringList banners;
        QObject::connect(f.pos.get(), &PosState::changed, [&] {
            if (f.pos->message() && (banners.isEmpty() || banners.last() != *f.pos->message()))
                banners.append(*f.pos->message());
        });
        const PosProduct ayran = PosFixture::product(1, "Ayran", 7.5);
        for (int i = 0; i < 3; ++i)
            f.pos->addProduct(ayran);
        QCOMPARE(f.pos->cart().size(), 1);
        QCOMPARE(f.pos->cart()[0].quantity, 3);
        QCOMPARE(f.changes->size(), 6); // the banner and the cart, each time
        QCOMPARE(f.pos->message(), u"Ayran sepete eklendi"_qs);
        QCOMPARE(f.pos->itemCount(), 3);
        QCOMPARE(f.pos->subtotal(), 22.5);
    }

    void linesKeepTheirPlace() {
        PosFixture f;
        f.pos->addProduct(PosFixture::product(1, "A", 1));
        f.pos->addProduct(PosFixture::product(2, "B", 1));
        f.pos->addProduct(PosFixture::product(3, "C", 1));
        f.pos->inc(1);
        QCOMPARE(ids(f.pos->cart()), (QList<qint64>{1, 2, 3}));
        f.pos->dec(1);
        f.pos->dec(1);
        QCOMPARE(ids(f.pos->cart()), (QList<qint64>{2, 3}));
        f.pos->addProduct(PosFixture::product(1, "A", 1));
        QCOMPARE(ids(f.pos->cart()), (QList<qint64>{2, 3, 1})); // back at the end

        f.changes->clear();
        f.pos->inc(99);
        QCOMPARE(f.changes->size(), 1); // notifies although nothing changed
        f.pos->dec(99);
        QCOMPARE(f.changes->size(), 1); // nothing to do, nothing said
        QCOMPARE(f.pos->itemCount(), 3);
    }

    void amounts_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<discount::Type>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("inForce");
        QTest::newRow("15 percent of 10.00") << 10.0 << Type::Percent << 15.0 << 1.5 << 8.5 << true;
        QTest::newRow("10 percent of 33.33") << 33.33 << Type::Percent << 10.0 << 3.33 << 30.0 << true;
        QTest::newRow("amount above the subtotal")
            << 30.0 << Type::Amount << 50.0 << 30.0 << 0.0 << true;
        QTest::newRow("100 percent") << 12.34 << Type::Percent << 100.0 << 12.34 << 0.0 << true;
        QTest::newRow("percent 0 is none") << 10.0 << Type::Percent << 0.0 << 0.0 << 10.0 << false;
        QTest::newRow("amount 0 is none") << 10.0 << Type::Amount << 0.0 << 0.0 << 10.0 << false;
        QTest::newRow("type none ignores the value")
            << 10.0 << Type::None << 5.0 << 0.0 << 10.0 << false;
        QTest::newRow("half kuruş rounds up") << 0.25 << Type::Percent << 50.0 << 0.13 << 0.12 << true;
    }
    void amounts() {
        QFETCH(double, price);
        QFETCH(discount::Type, type);
        QFETCH(double, value);
        QFETCH(double, discount);
        QFETCH(double, total);
        QFETCH(bool, inForce);
        PosFixture f;
        f.pos->addProduct(PosFixture::product(1, "X", price));
        f.pos->applyDiscount(type, value, "not");
        QCOMPARE(f.pos->discountAmount(), discount);
        QCOMPARE(f.pos->total(), total);
        QCOMPARE(f.pos->discountPayload().has_value(), inForce);
        if (inForce) {
            const Json payload = *f.pos->discountPayload();
            QStringList keys;
            for (const auto& [key, member] : payload.items())
                keys.append(QString::fromStdString(key));
            QCOMPARE(keys, (QStringList{"type", "value", "note"}));
            QVERIFY(payload["type"] == (type == Type::Percent ? "percent" : "amount"));
            QVERIFY(payload["value"] == value); // the entered value, not the amount
            QVERIFY(payload["note"] == "not");
        }
    }

    void subtotalIsNeverRoundedBeforeTheTotal() {
        PosFixture f;
        f.pos->addProduct(PosFixture::product(1, "X", 0.335));
        f.pos->addProduct(PosFixture::product(2, "Y", 0.335));
        QCOMPARE(f.pos->subtotal(), 0.67);
        QCOMPARE(f.pos->total(), 0.67);
    }

    void discountOutlivesTheLastLine() {
        PosFixture f;
        f.pos->addProduct(PosFixture::product(1, "X", 20));
        f.pos->applyDiscount(discount::Type::Percent, 10, "");
        f.pos->dec(1);
        QVERIFY(f.pos->cart().isEmpty());
        QCOMPARE(f.pos->discountAmount(), 0.0);
        QVERIFY(f.pos->discount().inForce());
        f.pos->addProduct(PosFixture::product(2, "Y", 50));
        QCOMPARE(f.pos->discountAmount(), 5.0);
        f.pos->clearCart();
        QVERIFY(!f.pos->discount().inForce());
        QCOMPARE(f.pos->discount().type, Type::None);
    }

    void serverLookupComesFirst() {
        PosFixture f;
        f.pos->setSearchQuery("86");
        f.route(
            {{"/api/pos/barcode", ScriptedReply::json(200, j("{'id':5,'name':'Su','price':5}"))}});
        QVERIFY(await(f.pos->resolveSearch("  8690000000017 ")));
        QCOMPARE(f.server.requests()[0].body, j("{'barcode':'8690000000017'}"));
        QCOMPARE(ids(f.pos->cart()), QList<qint64>{5});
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
        QCOMPARE(ids(f.pos->cart()), cart);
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
};

QTEST_GUILESS_MAIN(PosStateCartTest)
#include "pos_state_cart_test.moc"
