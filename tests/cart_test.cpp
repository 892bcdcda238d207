/*
 * Exercises the cart on its own: how lines merge, keep their order and disappear, and how a
 * discount becomes an amount, a total and a payload. Each test builds a fresh fixture, drives the
 * cart through its calls and reads back the results, while signal spies record what the cart and
 * its banner announced. The discount arithmetic runs as a table of rows, one cart per row.
 */
#include "pos_fixture.h"
#include "sales/banner.h"
#include "sales/cart.h"

#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using Type = nelvo::discount::Type;

namespace {

// A cart with its banner, and what each of them said.
struct CartFixture {
    // Declaration order matters: the cart is constructed from the banner, and the spies attach to
    // both, so each member must come after what it uses.
    Banner banner{std::chrono::seconds(2)};
    Cart cart{banner};
    QSignalSpy changes{&cart, &Cart::changed};
    QSignalSpy bannerChanges{&banner, &Banner::changed};
};

PosProduct product(qint64 id, const char* name, double price) {
    return PosFixture::product(id, QString::fromUtf8(name), price);
}

} // namespace

// The cart's lines, its discount and their amounts.
class CartTest : public QObject {
    Q_OBJECT
private slots:
    void addingTheSameProductGrowsOneLine() {
        CartFixture f;
        const PosProduct ayran = product(1, "Ayran", 7.5);
        for (int i = 0; i < 3; ++i)
            f.cart.add(ayran);
        QCOMPARE(f.cart.lines().size(), 1);
        QCOMPARE(f.cart.lines()[0].quantity, 3);
        QCOMPARE(f.changes.size(), 3);
        // The text is the same all three times, yet the banner has to signal for each add.
        QCOMPARE(f.bannerChanges.size(), 3); // each one is said
        QCOMPARE(f.banner.text(), u"Ayran sepete eklendi"_qs);
        QCOMPARE(f.cart.itemCount(), 3);
        QCOMPARE(f.cart.subtotal(), 22.5);
    }

    void linesKeepTheirPlace() {
        CartFixture f;
        f.cart.add(product(1, "A", 1));
        f.cart.add(product(2, "B", 1));
        f.cart.add(product(3, "C", 1));
        // Raises the first line to 2, so the two dec calls below first bring it back to 1 and then
        // remove it.
        f.cart.inc(1);
        QCOMPARE(lineIds(f.cart.lines()), (QList<qint64>{1, 2, 3}));
        f.cart.dec(1);
        f.cart.dec(1);
        QCOMPARE(lineIds(f.cart.lines()), (QList<qint64>{2, 3}));
        f.cart.add(product(1, "A", 1));
        QCOMPARE(lineIds(f.cart.lines()), (QList<qint64>{2, 3, 1})); // back at the end

        // Drops the signals counted so far, so the sizes below cover just the calls with id 99,
        // which is not in the cart.
        f.changes.clear();
        f.cart.inc(99);
        QCOMPARE(f.changes.size(), 1); // notifies although nothing changed
        f.cart.dec(99);
        QCOMPARE(f.changes.size(), 1); // nothing to do, nothing said
        QCOMPARE(f.cart.itemCount(), 3);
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
        // The discount is capped at the subtotal: 50 off 30 takes 30, and the total stops at 0
        // instead of going negative.
        QTest::newRow("amount above the subtotal")
            << 30.0 << Type::Amount << 50.0 << 30.0 << 0.0 << true;
        QTest::newRow("100 percent") << 12.34 << Type::Percent << 100.0 << 12.34 << 0.0 << true;
        QTest::newRow("percent 0 is none") << 10.0 << Type::Percent << 0.0 << 0.0 << 10.0 << false;
        QTest::newRow("amount 0 is none") << 10.0 << Type::Amount << 0.0 << 0.0 << 10.0 << false;
        QTest::newRow("type none ignores the value")
            << 10.0 << Type::None << 5.0 << 0.0 << 10.0 << false;
        // Half of 0.25 is 0.125, rounded to 0.13. The total is 0.25 - 0.13 = 0.12, so discount and
        // total still add up to the subtotal; rounding both halves up would give 0.26.
        QTest::newRow("half kuruş rounds up") << 0.25 << Type::Percent << 50.0 << 0.13 << 0.12 << true;
    }
    void amounts() {
        QFETCH(double, price);
        QFETCH(discount::Type, type);
        QFETCH(double, value);
        QFETCH(double, discount);
        QFETCH(double, total);
        QFETCH(bool, inForce);
        CartFixture f;
        f.cart.add(product(1, "X", price));
        f.cart.applyDiscount(type, value, "not");
        // QCOMPARE allows doubles a tiny relative error, but an expected 0.0 must be met exactly.
        QCOMPARE(f.cart.discountAmount(), discount);
        QCOMPARE(f.cart.total(), total);
        QCOMPARE(f.cart.discountPayload().has_value(), inForce);
        if (inForce) {
            const Json payload = *f.cart.discountPayload();
            QStringList keys;
            for (const auto& [key, member] : payload.items())
                keys.append(QString::fromStdString(key));
            // List comparison is order-sensitive, and this order is not alphabetical, so the
            // payload must keep its keys in this sequence.
            QCOMPARE(keys, (QStringList{"type", "value", "note"}));
            QVERIFY(payload["type"] == (type == Type::Percent ? "percent" : "amount"));
            QVERIFY(payload["value"] == value); // the entered value, not the amount
            QVERIFY(payload["note"] == "not");
        }
    }

    void subtotalIsNeverRoundedBeforeTheTotal() {
        CartFixture f;
        // Rounding each line first would give 0.34 + 0.34 = 0.68.
        f.cart.add(product(1, "X", 0.335));
        f.cart.add(product(2, "Y", 0.335));
        QCOMPARE(f.cart.subtotal(), 0.67);
        QCOMPARE(f.cart.total(), 0.67);
    }

    void discountOutlivesTheLastLine() {
        CartFixture f;
        f.cart.add(product(1, "X", 20));
        f.cart.applyDiscount(discount::Type::Percent, 10, "");
        // Removes the only line. The 10 percent stays in force but amounts to 0 on an empty cart,
        // then takes 5 from the next product at 50; clear is what resets it.
        f.cart.dec(1);
        QVERIFY(f.cart.lines().isEmpty());
        QCOMPARE(f.cart.discountAmount(), 0.0);
        QVERIFY(f.cart.discount().inForce());
        f.cart.add(product(2, "Y", 50));
        QCOMPARE(f.cart.discountAmount(), 5.0);
        f.cart.clear();
        QVERIFY(!f.cart.discount().inForce());
        QCOMPARE(f.cart.discount().type, Type::None);
    }

};

QTEST_GUILESS_MAIN(CartTest)
#include "cart_test.moc"
