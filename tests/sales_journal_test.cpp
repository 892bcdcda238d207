// The till's record of its day: the figures of a day as its sales come and go, the close, the
// day that midnight ends, and the files as a kill or a bad disk leaves them.

#include "core/data_error.h"
#include "core/offline_cash_sale.h"
#include "platform/sales_journal.h"
#include "platform/settings_store.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;

namespace {

using Kind = JournalEntry::Kind;
using State = JournalEntry::CashState;

QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

JournalEntry entry(const char* time, Kind kind, const char* id, double total, double discount = 0,
                   State state = State::Sent) {
    JournalEntry e;
    e.at = at(time);
    e.kind = kind;
    e.id = QString::fromLatin1(id);
    e.total = total;
    e.discount = discount;
    e.state = state;
    return e;
}

OfflineCashSale queued(const char* id, const char* time, double total) {
    OfflineCashSale sale;
    sale.clientSaleId = QString::fromLatin1(id);
    sale.createdAt = at(time);
    sale.total = total;
    return sale;
}

// A day's story told to a journal kept in a folder, with the queue and the refused list as
// the cashier's other stores would hold them; `reopen` is a restart of the terminal.
struct Till {
    QTemporaryDir folder;
    std::unique_ptr<SalesJournal> journal = std::make_unique<SalesJournal>(folder.path());
    QList<OfflineCashSale> queue;
    QSet<QString> refused;

    void reopen() {
        journal = std::make_unique<SalesJournal>(folder.path());
        journal->reconcile(queue, refused);
    }
    QSet<QString> queuedIds() const {
        QSet<QString> ids;
        for (const OfflineCashSale& sale : queue)
            ids.insert(sale.clientSaleId);
        return ids;
    }
    SalesJournal::Day today(const char* now) { return journal->today(at(now), queuedIds(), refused); }
    // A sale queued as the sales state queues one: the queue first, then the record.
    void queueSale(const char* time, const char* id, double total, double discount = 0) {
        queue.append(queued(id, time, total));
        journal->record(entry(time, Kind::Cash, id, total, discount, State::Queued));
    }
    // A pass over the queue that the server answers for this sale.
    void sendQueued(const char* id, bool accepted) {
        const QString saleId = QString::fromLatin1(id);
        if (!accepted)
            refused.insert(saleId);
        journal->setCashState(saleId, accepted ? State::Sent : State::Refused);
        queue.removeIf([&](const OfflineCashSale& sale) { return sale.clientSaleId == saleId; });
    }
};

using Story = std::function<void(Till&)>;

DayFigures::Tally tally(int count, qint64 kurus) {
    return {count, kurus};
}

} // namespace

Q_DECLARE_METATYPE(Story)
Q_DECLARE_METATYPE(DayFigures::Tally)

class SalesJournalTest : public QObject {
    Q_OBJECT

private slots:
    // A day's sales of each kind and state, and the figures the sheet shows for it at 18:00.
    void figuresOfTheDay_data() {
        QTest::addColumn<Story>("story");
        QTest::addColumn<DayFigures::Tally>("sent");
        QTest::addColumn<DayFigures::Tally>("queued");
        QTest::addColumn<DayFigures::Tally>("refused");
        QTest::addColumn<DayFigures::Tally>("card");
        QTest::addColumn<DayFigures::Tally>("returns");
        QTest::addColumn<DayFigures::Tally>("discounts");
        QTest::addColumn<qint64>("expected"); // kuruş in the drawer

        QTest::newRow("no sales") << Story([](Till&) {}) << tally(0, 0) << tally(0, 0)
                                  << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(0, 0)
                                  << qint64(0);
        QTest::newRow("one of each kind and state")
            << Story([](Till& t) {
                   t.journal->record(entry("2027-01-04T08:10:00", Kind::Cash, "c1", 12.5, 1.25));
                   t.queueSale("2027-01-04T09:00:00", "c2", 20);
                   t.queueSale("2027-01-04T09:30:00", "c3", 7.75);
                   t.sendQueued("c3", false);
                   t.journal->record(entry("2027-01-04T10:00:00", Kind::Card, "k1", 30, 3));
                   t.journal->record(entry("2027-01-04T11:00:00", Kind::Return, "r1", 5.5));
               })
            << tally(1, 1250) << tally(1, 2000) << tally(1, 775) << tally(1, 3000)
            << tally(1, 550) << tally(2, 425) << qint64(1250 + 2000 + 775);
        QTest::newRow("a queued sale refused later, another sent later")
            << Story([](Till& t) {
                   t.queueSale("2027-01-04T09:00:00", "c1", 10);
                   t.queueSale("2027-01-04T09:01:00", "c2", 15);
                   t.sendQueued("c1", false);
                   t.sendQueued("c2", true);
               })
            << tally(1, 1500) << tally(0, 0) << tally(1, 1000) << tally(0, 0) << tally(0, 0)
            << tally(0, 0) << qint64(2500);
        QTest::newRow("a sale sent after a restart")
            << Story([](Till& t) {
                   t.queueSale("2027-01-04T09:00:00", "c1", 10);
                   t.reopen();
                   t.sendQueued("c1", true);
                   t.reopen();
               })
            << tally(1, 1000) << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(0, 0)
            << tally(0, 0) << qint64(1000);
        QTest::newRow("the same charge confirmed twice counts once")
            << Story([](Till& t) {
                   t.journal->record(entry("2027-01-04T10:00:00", Kind::Card, "k1", 30));
                   t.journal->record(entry("2027-01-04T10:00:05", Kind::Card, "k1", 30));
               })
            << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(1, 3000) << tally(0, 0)
            << tally(0, 0) << qint64(0);
        QTest::newRow("a close, then a sale after it, the float carried")
            << Story([](Till& t) {
                   t.journal->record(entry("2027-01-04T09:00:00", Kind::Cash, "c1", 40));
                   t.journal->close(at("2027-01-04T12:00:00"), 4000, 10000, {}, {});
                   t.journal->record(entry("2027-01-04T12:30:00", Kind::Cash, "c2", 8.25));
                   t.reopen();
               })
            << tally(1, 825) << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(0, 0)
            << tally(0, 0) << qint64(10000 + 825);
        QTest::newRow("a sale queued before a close and sent after it")
            << Story([](Till& t) {
                   t.queueSale("2027-01-04T09:00:00", "c1", 10);
                   t.journal->close(at("2027-01-04T12:00:00"), 1000, 0, t.queuedIds(), {});
                   t.sendQueued("c1", true);
                   t.reopen();
               })
            << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(0, 0)
            << tally(0, 0) << qint64(0);
        QTest::newRow("a day change at midnight")
            << Story([](Till& t) {
                   t.journal->record(entry("2027-01-03T23:58:00", Kind::Cash, "c1", 99));
                   t.queueSale("2027-01-03T23:59:00", "c2", 5);
                   t.journal->record(entry("2027-01-04T00:01:00", Kind::Cash, "c3", 3));
               })
            << tally(1, 300) << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(0, 0)
            << tally(0, 0) << qint64(9900 + 500 + 300); // nobody emptied the drawer
        QTest::newRow("a sale sent whose mark did not reach the disk")
            << Story([](Till& t) {
                   t.queueSale("2027-01-04T09:00:00", "c1", 10);
                   t.queue.clear(); // the pass took it out; the record still says queued
                   t.reopen();
               })
            << tally(1, 1000) << tally(0, 0) << tally(0, 0) << tally(0, 0) << tally(0, 0)
            << tally(0, 0) << qint64(1000);
        QTest::newRow("a queued sale whose record was not written, with its discount")
            << Story([](Till& t) {
                   OfflineCashSale sale = queued("c1", "2027-01-04T09:00:00", 9);
                   sale.discount = Json{{"type", "percent"}, {"value", 10}, {"note", ""}};
                   t.queue.append(sale);
                   OfflineCashSale fixed = queued("c2", "2027-01-04T09:05:00", 6);
                   fixed.discount = Json{{"type", "amount"}, {"value", 1.5}, {"note", ""}};
                   t.queue.append(fixed);
                   t.reopen();
               })
            << tally(0, 0) << tally(2, 1500) << tally(0, 0) << tally(0, 0) << tally(0, 0)
            << tally(2, 250) << qint64(1500);
    }
    void figuresOfTheDay() {
        QFETCH(Story, story);
        Till till;
        story(till);
        const DayFigures f = till.today("2027-01-04T18:00:00").figures;
        QFETCH(DayFigures::Tally, sent);
        QFETCH(DayFigures::Tally, queued);
        QFETCH(DayFigures::Tally, refused);
        QFETCH(DayFigures::Tally, card);
        QFETCH(DayFigures::Tally, returns);
        QFETCH(DayFigures::Tally, discounts);
        QFETCH(qint64, expected);
        QCOMPARE(f.cashSent, sent);
        QCOMPARE(f.cashQueued, queued);
        QCOMPARE(f.cashRefused, refused);
        QCOMPARE(f.card, card);
        QCOMPARE(f.returns, returns);
        QCOMPARE(f.discounts, discounts);
        QCOMPARE(f.expectedCash(), expected);
        // Read again from its file, the day is the same.
        till.reopen();
        QCOMPARE(till.today("2027-01-04T18:00:00").figures, f);
    }

    // Midnight ends a day nobody closed: its sales are kept as a day of their own, without a
    // count, and the new day starts at midnight with all the drawer held (nobody emptied it).
    void midnightEndsAnUnclosedDay() {
        Till till;
        till.journal->close(at("2027-01-03T07:00:00"), 0, 5000, {}, {});
        till.journal->record(entry("2027-01-03T23:58:00", Kind::Cash, "c1", 99));
        till.queueSale("2027-01-03T23:59:00", "c2", 5);
        till.journal->record(entry("2027-01-04T00:01:00", Kind::Card, "k1", 3));

        const SalesJournal::Day day = till.today("2027-01-04T08:00:00");
        QCOMPARE(day.startedAt, at("2027-01-04T00:00:00"));
        QCOMPARE(day.entries.size(), 1);
        QCOMPARE(day.openingFloat, qint64(5000 + 9900 + 500));
        const QStringList files = till.journal->dayFiles();
        QCOMPARE(files.size(), 2);
        QFile kept(files.last());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const DayClose ended = DayClose::fromJson(Json::parse(kept.readAll().toStdString()));
        QVERIFY(!ended.closedByCashier());
        QCOMPARE(ended.openedAt, at("2027-01-03T07:00:00"));
        QCOMPARE(ended.closedAt, at("2027-01-04T00:00:00"));
        QCOMPARE(ended.entries.size(), 2);
        QCOMPARE(ended.figures.expectedCash(), qint64(5000 + 9900 + 500));
        QCOMPARE(ended.nextFloat, ended.figures.expectedCash());
        // The next morning's close holds only the new day.
        const DayClose close = till.journal->close(at("2027-01-04T17:00:00"), 15000, 5000,
                                                   till.queuedIds(), {});
        QCOMPARE(close.openedAt, at("2027-01-04T00:00:00"));
        QCOMPARE(close.entries.size(), 1);
        QCOMPARE(close.difference(), qint64(15000 - 15400));
    }

    // A close is kept in its own file first and the journal emptied after: a kill between the
    // two is mended at the next start, and no sale is counted in both.
    void closeCutShortIsFinishedAtStart() {
        Till till;
        till.journal->record(entry("2027-01-04T09:00:00", Kind::Cash, "c1", 10));
        QFile journalFile(till.folder.filePath(QLatin1String(SalesJournal::kFileName)));
        QVERIFY(journalFile.open(QIODevice::ReadOnly));
        const QByteArray before = journalFile.readAll();
        journalFile.close();
        till.journal->close(at("2027-01-04T12:00:00"), 1000, 2500, {}, {});
        // As the kill left it: the day's file written, the journal not yet.
        QVERIFY(journalFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journalFile.write(before);
        journalFile.close();

        till.reopen();
        const SalesJournal::Day day = till.today("2027-01-04T13:00:00");
        QVERIFY(day.entries.isEmpty());
        QCOMPARE(day.openingFloat, qint64(2500));
        QCOMPARE(day.startedAt, at("2027-01-04T12:00:00"));
        QVERIFY(day.lastClose);
        QCOMPARE(*day.lastClose->counted, qint64(1000));
        // The next close comes after it, and the first one is as it was.
        till.journal->record(entry("2027-01-04T14:00:00", Kind::Cash, "c2", 1));
        QCOMPARE(till.journal->close(at("2027-01-04T15:00:00"), 2600, 2500, {}, {}).number, 2);
        QCOMPARE(till.journal->dayFiles().size(), 2);
    }

    // A journal that does not read stops nothing but itself: it is never written over, and it
    // does not end a day.
    void unreadableJournalIsLeftAsItIs() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QLatin1String(SalesJournal::kFileName));
        for (const QByteArray& bytes : {QByteArray("{\"entries\": [tru"),
                                        QByteArray("[1, 2]"),
                                        QByteArray("{\"entries\": [{\"kind\": \"cash\"}]}")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            SalesJournal journal(folder.path());
            QVERIFY(journal.readError());
            QVERIFY(!journal.record(entry("2027-01-04T09:00:00", Kind::Cash, "c1", 10)));
            QVERIFY_THROWS_EXCEPTION(StorageError,
                                     journal.close(at("2027-01-04T12:00:00"), 0, 0, {}, {}));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
            file.close();
            QVERIFY(journal.dayFiles().isEmpty());
        }
    }

    // A write that fails keeps the sale counted on screen and says so until a write succeeds;
    // a close that cannot be kept changes nothing.
    void failedWritesAreSaid() {
        QTemporaryDir folder;
        QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SalesJournal journal(blocker.fileName());
        QVERIFY(!journal.readError());
        QVERIFY(!journal.record(entry("2027-01-04T09:00:00", Kind::Cash, "c1", 10)));
        QVERIFY(journal.writeError());
        QCOMPARE(journal.today(at("2027-01-04T10:00:00"), {}, {}).figures.cashSent, tally(1, 1000));
        QVERIFY_THROWS_EXCEPTION(StorageError,
                                 journal.close(at("2027-01-04T12:00:00"), 1000, 0, {}, {}));
        QCOMPARE(journal.today(at("2027-01-04T13:00:00"), {}, {}).entries.size(), 1);
    }

    // Kept days older than 62 days go at start; the rest stay.
    void oldDaysAreRemoved() {
        Till till;
        const QDateTime now = at("2027-03-10T08:00:00");
        QDir().mkpath(till.folder.filePath(QLatin1String(SalesJournal::kDaysFolder)));
        const QStringList names = {QStringLiteral("day-000001-20261231-170000.json"),
                                   QStringLiteral("day-000002-20270106-170000.json"),
                                   QStringLiteral("day-000003-20270107-170000.json"),
                                   QStringLiteral("day-000004-20270309-170000.json"),
                                   QStringLiteral("notes.txt")};
        for (const QString& name : names) {
            QFile file(till.folder.filePath(QLatin1String(SalesJournal::kDaysFolder) +
                                            QLatin1Char('/') + name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(till.journal->removeOldDays(now), 2);
        const QDir days(till.folder.filePath(QLatin1String(SalesJournal::kDaysFolder)));
        QCOMPARE(days.entryList(QDir::Files, QDir::Name),
                 QStringList({names[2], names[3], names[4]}));
    }
};

QTEST_GUILESS_MAIN(SalesJournalTest)
#include "sales_journal_test.moc"
