/*
 * Checks a queue of cash sales that is stored as one JSON text under a single settings key. Most
 * tests use an in-memory store, so they can plant a raw text before the queue reads it and look at
 * what is there afterwards; the last one works on a real INI file. A sale returned by enqueue
 * carries the id under which it is later listed and removed.
 */
#include "core/data_error.h"
#include "core/json.h"
#include "json_literal.h"
#include "memory_settings_store.h"
#include "platform/ini_settings_store.h"
#include "platform/offline_cash_queue.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;
using nelvo::test::j;

namespace {

// Must equal the key the queue itself uses: with another one, planted texts would go unseen and
// the queue would look empty.
const QString kKey = QStringLiteral("offline_cash_queue_v1");

Json items(int productId, int quantity) {
    // The outer braces list the array's elements, the next pair makes one object and the inner
    // ones its members: items(7, 2) is [{\"product_id\":7,\"quantity\":2}].
    return Json::array({{{"product_id", productId}, {"quantity", quantity}}});
}

} // namespace

class OfflineCashQueueTest : public QObject {
    Q_OBJECT
private slots:
    void storedTexts_data() {
        QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
        QTest::addColumn<int>("count");
        QTest::newRow("nothing stored") << QVariant() << 0;
        QTest::newRow("empty text") << QVariant(QString()) << 0;
        // An entry that is not an object is skipped, so three entries count as two sales.
        QTest::newRow("a number and two sales")
            << QVariant(QString::fromLatin1(j("[3,{'client_sale_id':'a','items':[],'total':1},"
                                              "{'client_sale_id':'b','items':[],'total':2}]")))
            << 2;
    }
    void storedTexts() {
        QFETCH(QVariant, stored);
        QFETCH(int, count);
        MemorySettingsStore settings;
        // Keeps a missing key apart from a key holding an empty text; both must count as zero.
        if (stored.isValid())
            settings.setValue(kKey, stored.toString());
        QCOMPARE(OfflineCashQueue(settings).count(), count);
    }

    void enqueueKeepsOrderAndIds() {
        MemorySettingsStore settings;
        OfflineCashQueue queue(settings);
        // The caller's id is trimmed before use, so the spaces and the newline around sent-id are
        // gone in the returned and the stored sale.
        const OfflineCashSale first =
            queue.enqueue(std::nullopt, items(7, 2), 13.0, QStringLiteral("  sent-id \n"));
        const OfflineCashSale second =
            queue.enqueue(Json{{"type", "amount"}, {"value", 1}, {"note", ""}}, items(3, 1), 4.0,
                          QStringLiteral("   "));
        const OfflineCashSale third = queue.enqueue(std::nullopt, items(1, 1), 2.0);
        QCOMPARE(first.clientSaleId, QStringLiteral("sent-id"));
        QCOMPARE(second.clientSaleId.size(), 36); // blank: a new one
        QVERIFY(third.clientSaleId != second.clientSaleId);

        const QList<OfflineCashSale> sales = queue.list();
        QCOMPARE(sales.size(), 3);
        QCOMPARE(sales[0].clientSaleId, QStringLiteral("sent-id"));
        QCOMPARE(sales[1].clientSaleId, second.clientSaleId);
        QVERIFY(sales[1].discount.has_value());
        QVERIFY(sales[0].items == items(7, 2));

        // Taking out the middle sale shows that the order of the others holds: the third moves
        // from index 2 to 1.
        queue.remove(second.clientSaleId);
        QCOMPARE(queue.count(), 2);
        QCOMPARE(queue.list()[1].clientSaleId, third.clientSaleId);

        // Removing what is not there writes the same queue back.
        const QString before = *settings.value(kKey);
        // The enqueues and the first remove have already written, so only the difference is
        // checked.
        const int writes = settings.writes();
        queue.remove(QStringLiteral("not-queued"));
        QCOMPARE(settings.writes(), writes + 1);
        QCOMPARE(*settings.value(kKey), before);
    }

    void unreadableQueueIsNeverOverwritten_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("[{\"client_sale_id\":");
        // Valid JSON, but read as an empty queue the next sale would be written over it.
        QTest::newRow("an object") << QString::fromLatin1(j("{'a':1}"));
        QTest::newRow("a number") << QStringLiteral("3");
        // Unlike a stray number, an object that fails to read as a sale is not skipped: it makes
        // the whole queue unreadable, since dropping it could lose a sale.
        QTest::newRow("a sale without items")
            << QString::fromLatin1(j("[{'client_sale_id':'a','total':1}]"));
    }
    void unreadableQueueIsNeverOverwritten() {
        QFETCH(QString, stored);
        MemorySettingsStore settings;
        settings.setValue(kKey, stored);
        OfflineCashQueue queue(settings);
        QVERIFY_THROWS_EXCEPTION(DataError, queue.list());
        QVERIFY_THROWS_EXCEPTION(DataError, queue.count());
        // Both changing calls have to read the old queue before they write, so the error arrives
        // while the stored text is still untouched.
        QVERIFY_THROWS_EXCEPTION(DataError, queue.enqueue(std::nullopt, items(1, 1), 1.0));
        QVERIFY_THROWS_EXCEPTION(DataError, queue.remove(QStringLiteral("a")));
        QCOMPARE(*settings.value(kKey), stored);
    }

    void everyChangeIsOnDiskWhenItReturns() {
        // Declared first and so destroyed last: the folder must outlive the store and the readers
        // that use the file in it.
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        IniSettingsStore settings(path);
        OfflineCashQueue queue(settings);
        const OfflineCashSale sale = queue.enqueue(std::nullopt, items(7, 1), 9.5);
        {
            // A separate reader of the file, as after a crash and restart.
            QSettings file(path, QSettings::IniFormat);
            QVERIFY(file.value(kKey).toString().contains(sale.clientSaleId));
        }
        queue.remove(sale.clientSaleId);
        QSettings file(path, QSettings::IniFormat);
        // Removing the last sale leaves an empty array under the key, not a missing key.
        QCOMPARE(file.value(kKey).toString(), QStringLiteral("[]"));
    }
};

QTEST_GUILESS_MAIN(OfflineCashQueueTest)
#include "offline_cash_queue_test.moc"
