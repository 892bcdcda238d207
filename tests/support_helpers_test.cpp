#include "core/json_fields.h"
#include "core/kurus.h"
#include "core/money.h"
#include "core/search_text.h"
#include "core/uuid.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace nelvo;

class SupportHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void money_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"₺0,00"_qs;
        QTest::newRow("grouping and padding") << 1234.5 << u"₺1.234,50"_qs;
        QTest::newRow("whole") << 7.0 << u"₺7,00"_qs;
        QTest::newRow("negative") << -12.25 << u"-₺12,25"_qs;
        QTest::newRow("million") << 1000000.0 << u"₺1.000.000,00"_qs;
        QTest::newRow("half up") << 0.125 << u"₺0,13"_qs;
        QTest::newRow("negative half away from zero") << -0.125 << u"-₺0,13"_qs;
        QTest::newRow("decimal half that binary misses") << 1.005 << u"₺1,01"_qs;
        QTest::newRow("below half") << 2.994 << u"₺2,99"_qs;
    }
    void money() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(nelvo::money(amount), text);
    }

    void searchLower_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("lowered");
        QTest::newRow("dotted capital I") << u"İ"_qs << u"i"_qs;
        QTest::newRow("capital I") << u"I"_qs << u"i"_qs;
        QTest::newRow("dotless i stays") << u"ı"_qs << u"ı"_qs;
        QTest::newRow("C cedilla") << u"Ç"_qs << u"ç"_qs;
        QTest::newRow("Turkish word") << u"ŞEKER ÜZÜM ĞÖ"_qs << u"şeker üzüm ğö"_qs;
        QTest::newRow("outside the BMP") << u"\U00010400x"_qs << u"\U00010428x"_qs;
    }
    void searchLower() {
        QFETCH(QString, input);
        QFETCH(QString, lowered);
        QCOMPARE(nelvo::searchLower(input), lowered);
    }

    void searchContains_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("upper-case word") << u"Tam Buğday EKMEK"_qs << u"ekmek"_qs << true;
        QTest::newRow("no Turkish dotless rule") << u"ILIK"_qs << u"ılık"_qs << false;
        QTest::newRow("capital I matches i") << u"ILIK"_qs << u"ilik"_qs << true;
        QTest::newRow("query is lowered too") << u"simit"_qs << u"SİM"_qs << true;
        QTest::newRow("empty query") << u"Ayran"_qs << QString() << true;
    }
    void searchContains() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, found);
        QCOMPARE(nelvo::searchContains(text, query), found);
    }

    void uuidIsCanonicalVersion4() {
        static const QRegularExpression form(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs);
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = newUuidV4();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 200);
    }

    void roundKurus_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rounded");
        QTest::newRow("already whole kuruş") << 8.5 << 8.5;
        QTest::newRow("half up") << 0.125 << 0.13;
        QTest::newRow("half away from zero below 0") << -0.125 << -0.13;
        QTest::newRow("down") << 3.333 << 3.33;
        QTest::newRow("up") << 29.996 << 30.0;
        QTest::newRow("zero") << 0.0 << 0.0;
    }
    void roundKurus() {
        QFETCH(double, amount);
        QFETCH(double, rounded);
        QCOMPARE(nelvo::roundKurus(amount), rounded);
    }

    // The lenient readers of replies shown to the cashier: an unexpected type counts as absent,
    // and a reply that is no object at all reads as empty.
    void lenientReaders_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QVariant>("number"); // invalid: none
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<bool>("object");
        QTest::newRow("expected types")
            << QByteArray(R"({"v":true})") << true << QVariant() << QVariant("true") << false;
        QTest::newRow("number") << QByteArray(R"({"v":7.5})") << false << QVariant(7.5)
                                << QVariant("7.5") << false;
        QTest::newRow("text that looks like a flag or a number")
            << QByteArray(R"({"v":"1"})") << false << QVariant() << QVariant("1") << false;
        QTest::newRow("null is absent")
            << QByteArray(R"({"v":null})") << false << QVariant() << QVariant() << false;
        QTest::newRow("object") << QByteArray(R"({"v":{"a":1}})") << false << QVariant()
                                << QVariant(R"({"a":1})") << true;
        QTest::newRow("no object at all")
            << QByteArray(R"([{"v":true}])") << false << QVariant() << QVariant() << false;
        QTest::newRow("text reply")
            << QByteArray(R"("v")") << false << QVariant() << QVariant() << false;
    }
    void lenientReaders() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, flag);
        QFETCH(QVariant, number);
        QFETCH(QVariant, text);
        QFETCH(bool, object);
        const nelvo::Json value = nelvo::Json::parse(reply.toStdString());
        QCOMPARE(nelvo::json::flag(value, "v"), flag);
        const std::optional<double> n = nelvo::json::number(value, "v");
        QCOMPARE(n ? QVariant(*n) : QVariant(), number);
        const std::optional<QString> t = nelvo::json::anyText(value, "v");
        QCOMPARE(t ? QVariant(*t) : QVariant(), text);
        QCOMPARE(nelvo::json::objectMember(value, "v") != nullptr, object);
    }
};

QTEST_GUILESS_MAIN(SupportHelpersTest)
#include "support_helpers_test.moc"
