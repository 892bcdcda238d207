// The offline queue over the real INI store, killed with SIGKILL at random moments while it
// changes (crash_child.cpp): what was reported done is stored exactly once, and nothing else
// changed but the one change in flight.

#include "core/json.h"
#include "platform/durable_file.h"
#include "platform/ini_settings_store.h"
#include "platform/offline_cash_queue.h"
#include "platform/sales_journal.h"

#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace nelvo;

namespace {

constexpr int kKills = 100;
constexpr unsigned kSeed = 20240613;
// A kill lands at most this many changes' time after the child is ready (measured first, so
// that a slow machine or a sanitizer build is hit as often mid-change as a fast one).
constexpr int kChangesBeforeKill = 8;
// The enqueue run starts afresh once the queue is this long, so that every run stays quick.
constexpr qsizetype kQueueReset = 150;
// Sales put in the queue for the remove run whenever it has run empty.
constexpr int kRefill = 40;

// Reads the stored queue's sale ids, in order, into `ids`; answers why the settings file or
// the queue in it does not read back, or an empty text.
QString readBack(const QString& path, QStringList& ids) {
    IniSettingsStore settings(path);
    if (settings.readError())
        return *settings.readError();
    try {
        for (const OfflineCashSale& sale : OfflineCashQueue(settings).list())
            ids.append(sale.clientSaleId);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

struct Run {
    QStringList reported;
    QString error; // empty when the child was killed as planned
};

// Starts the child, lets it run for a random moment of at most `maxDelayUs` after it is
// ready, and kills it.
Run killAtRandom(const QStringList& args, int maxDelayUs, std::mt19937& random) {
    Run run;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(NELVO_CRASH_CHILD), args);
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(10000)) {
        run.error = QStringLiteral("the child did not start: ") + child.errorString();
        return run;
    }
    QThread::usleep(std::uniform_int_distribution<int>(0, maxDelayUs)(random));
    child.kill();
    child.waitForFinished(10000);
    if (child.exitStatus() != QProcess::CrashExit) {
        run.error = QStringLiteral("the child ended by itself: ") +
                    QString::fromLocal8Bit(child.readAllStandardError());
        return run;
    }
    QString out = QString::fromUtf8(child.readAllStandardOutput());
    if (!out.endsWith(QLatin1Char('\n')) && out.contains(QLatin1Char('\n')))
        out.truncate(out.lastIndexOf(QLatin1Char('\n')) + 1);
    run.reported = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.reported.removeFirst(); // "ready"
    return run;
}

// How long one enqueue of the child takes here, in microseconds: the mean over its first few.
int changeTimeUs(const QString& folder) {
    QProcess child;
    child.start(QStringLiteral(NELVO_CRASH_CHILD),
                {QStringLiteral("enqueue"), folder + QStringLiteral("/calibration.ini"),
                 QStringLiteral("c")});
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(10000))
        return 10000;
    QElapsedTimer clock;
    clock.start();
    const int changes = 10;
    QByteArray out = child.readAllStandardOutput();
    while (out.count('\n') < changes + 1 && child.waitForReadyRead(10000))
        out += child.readAllStandardOutput();
    const qint64 elapsedUs = clock.nsecsElapsed() / 1000;
    child.kill();
    child.waitForFinished(10000);
    QFile::remove(folder + QStringLiteral("/calibration.ini"));
    return int(std::clamp<qint64>(elapsedUs / changes, 100, 1000000));
}

// Files beside the store that a kill left behind: the temporary file of an unfinished replace.
qsizetype leftovers(const QString& folder) {
    return QDir(folder).entryList(QDir::Files).size() - 1;
}

// The next start removes what the kills left beside the file (all but a rare name that reads
// as a word), and nothing else; the queue still reads.
void startRemovesLeftovers(const QString& folder, const QString& path) {
    removeStaleReplacements(path);
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QVERIFY2(name == u"settings.ini"_qs ||
                     !QRegularExpression(QStringLiteral("[0-9]|[A-Z].*[A-Z]"))
                          .match(name.mid(13))
                          .hasMatch(),
                 qPrintable(name));
    QStringList stored;
    QVERIFY(readBack(path, stored).isEmpty());
}

// The queue's and the day's record's cash sales as the next start finds them, once it has
// brought the record in line: `queued` in queue order, `journal` each sale with its state.
QString readBoth(const QString& path, QStringList& queued, QMap<QString, JournalEntry::CashState>& journal) {
    IniSettingsStore settings(path);
    if (settings.readError())
        return *settings.readError();
    QList<OfflineCashSale> sales;
    try {
        sales = OfflineCashQueue(settings).list();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    SalesJournal record(QFileInfo(path).absolutePath());
    if (record.readError())
        return *record.readError();
    record.reconcile(sales, {});
    for (const OfflineCashSale& sale : sales)
        queued.append(sale.clientSaleId);
    for (const JournalEntry& entry : record.entries()) {
        if (journal.contains(entry.id))
            return QStringLiteral("counted twice: ") + entry.id;
        journal.insert(entry.id, entry.state);
    }
    return {};
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT
private slots:
    void enqueueSurvivesKills() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        std::mt19937 random(kSeed);
        const int maxDelayUs = kChangesBeforeKill * changeTimeUs(dir.path());
        QStringList expected; // every reported sale, in queue order
        int reportedTotal = 0, inFlight = 0;

        for (int kill = 0; kill < kKills; ++kill) {
            const QString prefix = QStringLiteral("k%1").arg(kill);
            const Run run =
                killAtRandom({QStringLiteral("enqueue"), path, prefix}, maxDelayUs, random);
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            for (int n = 0; n < run.reported.size(); ++n)
                QCOMPARE(run.reported[n], prefix + QLatin1Char('-') + QString::number(n));
            expected += run.reported;
            reportedTotal += int(run.reported.size());

            QStringList stored;
            const QString unreadable = readBack(path, stored);
            QVERIFY2(unreadable.isEmpty(),
                     qPrintable(QStringLiteral("kill %1: the queue does not read back: %2")
                                    .arg(kill)
                                    .arg(unreadable)));
            const QString next = prefix + QLatin1Char('-') + QString::number(run.reported.size());
            if (stored.size() == expected.size() + 1 && stored.last() == next) {
                ++inFlight;
                expected.append(next); // it is in the queue now, whether reported or not
            }
            QCOMPARE(stored, expected);

            if (expected.size() >= kQueueReset) {
                IniSettingsStore(path).remove(QString::fromLatin1(OfflineCashQueue::kKey));
                expected.clear();
            }
        }
        qInfo("enqueue: %d kills at most %d us after ready, %d sales reported, %d in flight "
              "found stored, %lld files left by unfinished replaces",
              kKills, maxDelayUs, reportedTotal, inFlight,
              static_cast<long long>(leftovers(dir.path())));
        QVERIFY2(reportedTotal > 0, "every kill landed before the first sale");
        startRemovesLeftovers(dir.path(), path);
    }

    void removeDuringFlushSurvivesKills() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        std::mt19937 random(kSeed + 1);
        const int maxDelayUs = kChangesBeforeKill * changeTimeUs(dir.path());
        QStringList expected; // what is still queued, in order
        int reportedTotal = 0, inFlight = 0, filled = 0;

        for (int kill = 0; kill < kKills; ++kill) {
            if (expected.isEmpty()) {
                IniSettingsStore settings(path);
                OfflineCashQueue queue(settings);
                for (int n = 0; n < kRefill; ++n, ++filled)
                    expected.append(
                        queue
                            .enqueue(std::nullopt,
                                     Json::array({{{"product_id", 1}, {"quantity", 1}}}), 3.0,
                                     QStringLiteral("f%1").arg(filled))
                            .clientSaleId);
            }
            const Run run = killAtRandom({QStringLiteral("remove"), path}, maxDelayUs, random);
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            QVERIFY(run.reported.size() <= expected.size());
            QCOMPARE(run.reported, expected.first(run.reported.size()));
            expected.remove(0, run.reported.size());
            reportedTotal += int(run.reported.size());

            QStringList stored;
            const QString unreadable = readBack(path, stored);
            QVERIFY2(unreadable.isEmpty(),
                     qPrintable(QStringLiteral("kill %1: the queue does not read back: %2")
                                    .arg(kill)
                                    .arg(unreadable)));
            if (!expected.isEmpty() && stored == expected.mid(1)) {
                ++inFlight;
                expected.removeFirst(); // removed, though not reported
            }
            QCOMPARE(stored, expected);
        }
        qInfo("remove: %d kills at most %d us after ready, %d removals reported, %d in flight "
              "found removed, %lld files left by unfinished replaces",
              kKills, maxDelayUs, reportedTotal, inFlight,
              static_cast<long long>(leftovers(dir.path())));
        QVERIFY2(reportedTotal > 0, "every kill landed before the first removal");
        startRemovesLeftovers(dir.path(), path);
    }

    // A cash sale queued through the sales state goes into the queue and the day's record in
    // one step: killed at any point, the next start finds it in both or in neither, and every
    // sale confirmed in both.
    void queuedSaleIsInBothOrNeither() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        std::mt19937 random(kSeed + 2);
        const int maxDelayUs = 2 * kChangesBeforeKill * changeTimeUs(dir.path());
        QStringList confirmed;
        int nothingNew = 0;
        for (int kill = 0; kill < kKills / 2; ++kill) {
            const QString prefix = QStringLiteral("s%1").arg(kill);
            const Run run = killAtRandom({QStringLiteral("sell"), path, prefix}, maxDelayUs, random);
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            confirmed += run.reported;
            QStringList queued;
            QMap<QString, JournalEntry::CashState> journal;
            const QString unreadable = readBoth(path, queued, journal);
            QVERIFY2(unreadable.isEmpty(), qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(unreadable)));
            QCOMPARE(QStringList(journal.keys()), [&] { QStringList ids = queued; ids.sort(); return ids; }());
            for (const QString& id : confirmed)
                QVERIFY2(journal.value(id, JournalEntry::CashState::Sent) == JournalEntry::CashState::Queued,
                         qPrintable(id));
            nothingNew += int(queued.size() == confirmed.size());
            confirmed = queued; // one in flight that made it is confirmed now
        }
        qInfo("sell: %d kills, %d sales in both, %d kills found none beyond those confirmed",
              kKills / 2, int(confirmed.size()), nothingNew);
        QVERIFY(!confirmed.isEmpty());
    }

    // The queue sent through the sales state to a server that takes everything: killed at any
    // point, every sale is still recorded once, queued while the queue holds it and sent once
    // it does not.
    void sentSaleLeavesQueueAfterTheRecord() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        std::mt19937 random(kSeed + 3);
        // A pass over a full queue takes a round trip and two writes a sale: kills land
        // anywhere in it, and some after it has emptied the queue.
        const int maxDelayUs = 4 * kRefill * changeTimeUs(dir.path());
        QStringList all;
        int filled = 0;
        for (int kill = 0; kill < kKills / 2; ++kill) {
            {
                IniSettingsStore settings(path);
                OfflineCashQueue queue(settings);
                if (queue.count() == 0) {
                    SalesJournal record(dir.path());
                    for (int n = 0; n < kRefill; ++n, ++filled) {
                        JournalEntry entry;
                        entry.at = QDateTime::currentDateTime();
                        entry.id = QStringLiteral("q%1").arg(filled);
                        entry.total = 2;
                        entry.state = JournalEntry::CashState::Queued;
                        queue.enqueue(std::nullopt,
                                      Json::array({{{"product_id", 1}, {"quantity", 1}}}), 2,
                                      entry.id);
                        record.record(entry);
                        all.append(entry.id);
                    }
                }
            }
            const Run run = killAtRandom({QStringLiteral("send"), path}, maxDelayUs, random);
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            QStringList queued;
            QMap<QString, JournalEntry::CashState> journal;
            const QString unreadable = readBoth(path, queued, journal);
            QVERIFY2(unreadable.isEmpty(), qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(unreadable)));
            QCOMPARE(journal.size(), all.size());
            for (const QString& id : all) {
                QVERIFY2(journal.contains(id), qPrintable(id));
                // Still queued: sent again by the next pass, whatever the record says now.
                if (!queued.contains(id))
                    QVERIFY2(journal.value(id) == JournalEntry::CashState::Sent, qPrintable(id));
            }
        }
        QVERIFY(filled > kRefill); // the passes emptied the queue at least once
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)

#include "crash_safety_test.moc"
