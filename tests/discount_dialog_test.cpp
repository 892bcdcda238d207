#include "pos_fixture.h"
#include "ui/discount/discount_dialog.h"

#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using Type = nelvo::discount::Type;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A dialog over a cart of `subtotal` lira (one product at that price).
struct DialogFixture : PosFixture {
    DiscountDialog dialog;

    explicit DialogFixture(double subtotal = 100) {
        pos->addProduct(PosFixture::product(1, "Tost", subtotal));
        dialog.setPosState(pos.get());
    }
};

} // namespace

class DiscountDialogTest : public QObject {
    Q_OBJECT
private slots:
    void parseValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("whole") << u"15"_qs << std::optional(15.0);
        QTest::newRow("decimal comma") << u"12,5"_qs << std::optional(12.5);
        QTest::newRow("decimal point") << u"12.5"_qs << std::optional(12.5);
        QTest::newRow("blanks around") << u"  7 "_qs << std::optional(7.0);
        QTest::newRow("zero") << u"0"_qs << std::optional(0.0);
        QTest::newRow("two separators") << u"1,2,3"_qs << std::optional<double>();
        QTest::newRow("mixed separators") << u"1.2,3"_qs << std::optional<double>();
        QTest::newRow("a comma alone") << u","_qs << std::optional<double>();
        QTest::newRow("empty") << QString() << std::optional<double>();
        QTest::newRow("blanks") << u"   "_qs << std::optional<double>();
        QTest::newRow("a blank inside") << u"1 2"_qs << std::optional<double>();
    }
    void parseValue() {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, value);
        QCOMPARE(DiscountDialog::parseValue(text), value);
    }

    void apply_data() {
        QTest::addColumn<discount::Type>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<QString>("message"); // empty: applied
        const QString invalid = u"Geçerli bir indirim değeri girin."_qs;
        const QString overPercent = u"Yüzde indirim 100'den büyük olamaz."_qs;
        const QString overAmount = u"İndirim tutarı ara toplamdan büyük olamaz."_qs;
        QTest::newRow("15 percent") << Type::Percent << "15" << 100.0 << QString();
        QTest::newRow("100 percent") << Type::Percent << "100" << 100.0 << QString();
        QTest::newRow("above 100 percent") << Type::Percent << "150" << 100.0 << overPercent;
        QTest::newRow("150 as an amount on 100") << Type::Amount << "150" << 100.0 << overAmount;
        QTest::newRow("amount equal to the subtotal") << Type::Amount << "100" << 100.0 << QString();
        QTest::newRow("amount above the subtotal") << Type::Amount << "100,01" << 100.0 << overAmount;
        QTest::newRow("150 as an amount on 200") << Type::Amount << "150" << 200.0 << QString();
        QTest::newRow("zero") << Type::Percent << "0" << 100.0 << invalid;
        QTest::newRow("empty") << Type::Amount << "" << 100.0 << invalid;
        QTest::newRow("a comma alone") << Type::Percent << "," << 100.0 << invalid;
        QTest::newRow("not one number") << Type::Percent << "1,2,3" << 100.0 << invalid;
    }
    void apply() {
        QFETCH(discount::Type, type);
        QFETCH(QString, value);
        QFETCH(double, subtotal);
        QFETCH(QString, message);
        DialogFixture f(subtotal);
        f.dialog.setType(type);
        f.dialog.setValue(value);
        f.dialog.setNote(u"  Öğretmen "_qs);
        const bool applied = f.dialog.apply();
        QCOMPARE(applied, message.isEmpty());
        QCOMPARE(f.dialog.valueError(), message);
        if (applied) {
            QCOMPARE(f.pos->discount().type, type);
            QCOMPARE(f.pos->discount().value, *DiscountDialog::parseValue(value));
            QCOMPARE(f.pos->discount().note, u"Öğretmen"_qs); // trimmed
        } else {
            QVERIFY(!f.pos->discount().inForce());
            QCOMPARE(f.dialog.value(), value); // what was typed stays
        }
    }

    // The amount check reads the subtotal when "Uygula" is pressed.
    void amountCheckUsesTheSubtotalNow() {
        DialogFixture f(20);
        f.dialog.setType(Type::Amount);
        f.dialog.setValue(u"30"_qs);
        f.pos->addProduct(PosFixture::product(2, "Ayran", 15));
        QVERIFY(f.dialog.apply());
        QCOMPARE(f.pos->discount().value, 30.0);
    }

    void messagesClearOnChange() {
        DialogFixture f;
        f.dialog.setValue(u"150"_qs);
        QVERIFY(!f.dialog.apply());
        f.dialog.setValue(u"1500"_qs);
        QCOMPARE(f.dialog.valueError(), QString());
        QVERIFY(!f.dialog.apply());
        f.dialog.setType(Type::Amount); // a tab tap
        QCOMPARE(f.dialog.valueError(), QString());
        QCOMPARE(f.dialog.value(), u"1500"_qs); // not converted
        QVERIFY(!f.dialog.apply());
        f.dialog.setType(Type::Amount); // the selected tab again
        QCOMPARE(f.dialog.valueError(), QString());
    }

    void startsFromTheCartsDiscount_data() {
        QTest::addColumn<discount::Type>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("note");
        QTest::addColumn<discount::Type>("tab");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<QString>("noteText");
        QTest::newRow("amount 12.5, ikram") << Type::Amount << 12.5 << "ikram" << Type::Amount << "12,5"
                                            << "ikram";
        QTest::newRow("10 percent") << Type::Percent << 10.0 << "" << Type::Percent << "10" << "";
        QTest::newRow("none") << Type::None << 0.0 << "" << Type::Percent << "" << "";
        QTest::newRow("amount of 0 is not in force") << Type::Amount << 0.0 << "x" << Type::Amount << ""
                                                     << "";
    }
    void startsFromTheCartsDiscount() {
        QFETCH(discount::Type, type);
        QFETCH(double, value);
        QFETCH(QString, note);
        QFETCH(discount::Type, tab);
        QFETCH(QString, valueText);
        QFETCH(QString, noteText);
        PosFixture f;
        f.pos->addProduct(PosFixture::product(1, "Tost", 100));
        f.pos->applyDiscount(type, value, note);
        DiscountDialog dialog;
        dialog.setPosState(f.pos.get());
        QCOMPARE(dialog.type(), tab);
        QCOMPARE(dialog.value(), valueText);
        QCOMPARE(dialog.note(), noteText);
    }

    void fieldsKeepOnlyWhatTheyTake() {
        DialogFixture f;
        f.dialog.setValue(u"1a2,5₺x"_qs);
        QCOMPARE(f.dialog.value(), u"12,5"_qs);
        f.dialog.setNote(QString(300, QLatin1Char('n')));
        QCOMPARE(f.dialog.note().size(), 255);
        f.dialog.setNote(u"   "_qs);
        f.dialog.setValue(u"5"_qs);
        QVERIFY(f.dialog.apply());
        QCOMPARE(f.pos->discount().note, QString()); // blanks only: no note
    }
};

QTEST_MAIN(DiscountDialogTest)
#include "discount_dialog_test.moc"
