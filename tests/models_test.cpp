/*
 * Checks how products, categories and stored cash sales are read from JSON, and how a sale is
 * written back. Each case goes through parse and then a model's fromJson, and ends either in
 * compared fields or in an expected DataError. Qt Test runs a slot ending in _data first and then
 * the slot of the same name once per row, so the column names and types must agree in both. The
 * tests share no state.
 */
#include "core/data_error.h"
#include "core/json.h"
#include "core/offline_cash_sale.h"
#include "core/pos_category.h"
#include "core/pos_product.h"
#include "json_literal.h"

#include <QTest>

using namespace nelvo;
using nelvo::test::j;

namespace {

// Rows that expect a rejection still need well-formed text: a syntax mistake would fail here,
// before fromJson is reached, and the row would no longer test the model's own checks.
Json parse(const QByteArray& text) {
    return Json::parse(text.toStdString());
}

} // namespace

class ModelsTest : public QObject {
    Q_OBJECT
private slots:
    void productReadsLeniently() {
        // A fractional stock is accepted and cut to a whole number, whereas a fractional id or
        // category_id is an error in the rejection rows below.
        const PosProduct full = PosProduct::fromJson(parse(
            j("{'id':5,'name':'Ayran','price':7.5,'stock':2.9,'min_stock':-1.7,'is_favorite':true,"
              "'barcode':'869','category_id':2,'category_name':'İçecek','image':'https://x/"
              "a.png'}")));
        QCOMPARE(full.id, 5);
        QCOMPARE(full.name, QStringLiteral("Ayran"));
        QCOMPARE(full.price, 7.5);
        QCOMPARE(full.stock, 2);     // truncated toward zero
        QCOMPARE(full.minStock, -1); // toward zero, not down
        QVERIFY(full.isFavorite);
        QCOMPARE(full.barcode, QStringLiteral("869"));
        QCOMPARE(full.categoryId, 2);
        QCOMPARE(full.image, QStringLiteral("https://x/a.png"));

        // An explicit null and an absent key both give the default: name and price are null here,
        // stock and the rest are missing.
        const PosProduct bare = PosProduct::fromJson(parse(j("{'id':1,'name':null,'price':null}")));
        QCOMPARE(bare.name, QString());
        QCOMPARE(bare.price, 0.0);
        QCOMPARE(bare.stock, 0);
        QVERIFY(!bare.isFavorite && !bare.barcode && !bare.categoryId && !bare.image);
    }

    void productFavouriteOnlyForLiteralTrue_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("favorite");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("number 1") << QByteArray("1") << false;
        QTest::newRow("string") << QByteArray("\"true\"") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void productFavouriteOnlyForLiteralTrue() {
        QFETCH(QByteArray, value);
        QFETCH(bool, favorite);
        // The value is spliced in as raw JSON, which is why the "string" row brings its own quotes
        // and yields \"is_favorite\":\"true\". A value of another type reads as false here instead
        // of throwing.
        QCOMPARE(PosProduct::fromJson(parse("{\"id\":1,\"is_favorite\":" + value + "}")).isFavorite,
                 favorite);
    }

    // Apart from the rows about the id and the one that is not an object, every row has a valid id
    // and one bad field, so the error can only come from the field it names.
    void productRejectsWrongTypes_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << j("{'name':'A'}");
        QTest::newRow("id with a fraction") << j("{'id':1.5}");
        QTest::newRow("price as text") << j("{'id':1,'price':'7.50'}");
        QTest::newRow("stock as text") << j("{'id':1,'stock':'3'}");
        QTest::newRow("name a number") << j("{'id':1,'name':3}");
        QTest::newRow("barcode a number") << j("{'id':1,'barcode':869}");
        QTest::newRow("category_id fractional") << j("{'id':1,'category_id':2.5}");
        QTest::newRow("category_name a number") << j("{'id':1,'category_name':2}");
        QTest::newRow("image an object") << j("{'id':1,'image':{}}");
        // A price no canteen has turns the cart's total infinite, and a queued sale unreadable.
        QTest::newRow("price beyond any sale") << j("{'id':1,'price':1e308}");
        // The price limit holds in both directions: minus 20 million is rejected although it is a
        // well-formed number.
        QTest::newRow("price far below zero") << j("{'id':1,'price':-2e7}");
        QTest::newRow("not an object") << j("[1]");
    }
    void productRejectsWrongTypes() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(DataError, PosProduct::fromJson(parse(json)));
    }

    void category() {
        // A category follows the product's rules: a null name becomes empty, while a missing id or
        // a name of another type is an error.
        const PosCategory c = PosCategory::fromJson(parse(j("{'id':3,'name':null}")));
        QCOMPARE(c.id, 3);
        QCOMPARE(c.name, QString());
        QVERIFY_THROWS_EXCEPTION(DataError, PosCategory::fromJson(parse(j("{'name':'x'}"))));
        QVERIFY_THROWS_EXCEPTION(DataError, PosCategory::fromJson(parse(j("{'id':3,'name':1}"))));
    }

    void storedSaleRoundTrip() {
        OfflineCashSale sale;
        sale.clientSaleId = QStringLiteral("7d3f");
        sale.items = parse(j("[{'product_id':7,'quantity':2}]"));
        sale.discount = parse(j("{'type':'percent','value':10,'note':'ikram'}"));
        sale.total = 13.5;
        // The 250 milliseconds make the test notice if created_at were written in whole seconds.
        sale.createdAt = QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7, 250));
        // The texts are compared, so key order counts too. client_sale_id, items, discount, total,
        // created_at is not alphabetical, and a Json type that sorted its keys would fail here.
        QCOMPARE(QString::fromStdString(sale.toJson().dump()),
                 QString::fromLatin1(
                     j("{'client_sale_id':'7d3f','items':[{'product_id':7,'quantity':2}],"
                       "'discount':{'type':'percent','value':10,'note':'ikram'},"
                       "'total':13.5,'created_at':'2025-03-14T09:05:07.250'}")));
        // The body sent to the server leaves out total and created_at, which only the stored form
        // carries.
        QCOMPARE(QString::fromStdString(sale.requestBody().dump()),
                 QString::fromLatin1(
                     j("{'client_sale_id':'7d3f','items':[{'product_id':7,'quantity':2}],"
                       "'discount':{'type':'percent','value':10,'note':'ikram'}}")));
        // Without a discount the key must be absent altogether; a null under it would still
        // satisfy contains.
        sale.discount.reset();
        QVERIFY(!sale.toJson().contains("discount"));
        QVERIFY(!sale.requestBody().contains("discount"));

        // The sale has no discount by now, so this also shows that the stored form reads back
        // without one.
        const OfflineCashSale back = OfflineCashSale::fromJson(sale.toJson());
        QCOMPARE(back.clientSaleId, sale.clientSaleId);
        QCOMPARE(back.createdAt, sale.createdAt);
        QCOMPARE(back.total, 13.5);
    }

    // createdNow marks rows whose time is missing or unreadable, where reading falls back to the
    // current time. Rows that are not valid never reach the last two columns, so their false
    // values there mean nothing.
    void storedSaleReading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasDiscount");
        QTest::addColumn<bool>("createdNow");
        // Six fractional digits must be readable as well, although toJson writes three.
        QTest::newRow("complete") << j("{'client_sale_id':'a','items':[],'total':1,'created_at':'"
                                       "2025-03-14T09:05:07.250431'}")
                                  << true << false << false;
        QTest::newRow("zone designator")
            << j("{'client_sale_id':'a','items':[],'total':1,'created_at':'2025-03-14T09:05:07Z'}")
            << true << false << false;
        QTest::newRow("no created_at")
            << j("{'client_sale_id':'a','items':[],'total':1}") << true << false << true;
        QTest::newRow("created_at unreadable")
            << j("{'client_sale_id':'a','items':[],'total':1,'created_at':'dün'}") << true << false
            << true;
        QTest::newRow("discount kept") << j("{'client_sale_id':'a','items':[],'total':1,'discount':"
                                            "{'type':'amount','value':2,'note':''}}")
                                       << true << true << true;
        // A discount of the wrong type is dropped and the sale survives, unlike a wrong type in
        // the id, items or total, which rejects the whole sale.
        QTest::newRow("discount of another type dropped")
            << j("{'client_sale_id':'a','items':[],'total':1,'discount':'x'}") << true << false
            << true;
        QTest::newRow("id missing") << j("{'items':[],'total':1}") << false << false << false;
        QTest::newRow("id a number")
            << j("{'client_sale_id':1,'items':[],'total':1}") << false << false << false;
        QTest::newRow("items not a list")
            << j("{'client_sale_id':'a','items':{},'total':1}") << false << false << false;
        QTest::newRow("an item not an object")
            << j("{'client_sale_id':'a','items':[1],'total':1}") << false << false << false;
        QTest::newRow("total as text")
            << j("{'client_sale_id':'a','items':[],'total':'1'}") << false << false << false;
    }
    void storedSaleReading() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(bool, hasDiscount);
        QFETCH(bool, createdNow);
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(DataError, OfflineCashSale::fromJson(parse(json)));
            return;
        }
        // Taken before the read, so a time filled in by fromJson cannot be earlier, while the
        // stored times from March 2025 are.
        const QDateTime before = QDateTime::currentDateTime();
        const OfflineCashSale sale = OfflineCashSale::fromJson(parse(json));
        QCOMPARE(sale.discount.has_value(), hasDiscount);
        QCOMPARE(sale.createdAt >= before, createdNow);
        // Qt orders an invalid QDateTime before valid ones, so a row with createdNow false would
        // pass the comparison above even if its time had not been read.
        QVERIFY(sale.createdAt.isValid());
    }
};

QTEST_GUILESS_MAIN(ModelsTest)
#include "models_test.moc"
