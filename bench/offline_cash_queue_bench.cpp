// The cost of keeping a cash sale durable: enqueue and remove against the floor, one synced
// atomic replace of a file of the same size.
#include "core/json.h"
#include "platform/ini_settings_store.h"
#include "platform/offline_cash_queue.h"
#include "platform/sales_journal.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace nelvo;

namespace {

Json saleItems() {
    return Json::array(
        {{{"product_id", 17}, {"quantity", 2}}, {{"product_id", 4}, {"quantity", 1}}});
}

// A settings file in a fresh folder with `count` sales already queued.
struct QueuedStore {
    QTemporaryDir dir;
    std::unique_ptr<IniSettingsStore> settings;
    std::unique_ptr<OfflineCashQueue> queue;
    QString stored;

    explicit QueuedStore(int count) {
        settings = std::make_unique<IniSettingsStore>(dir.filePath("settings.ini"));
        queue = std::make_unique<OfflineCashQueue>(*settings);
        Json array = Json::array();
        for (int i = 0; i < count; ++i) {
            OfflineCashSale sale;
            sale.clientSaleId =
                QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
            sale.items = saleItems();
            sale.total = 42.5;
            sale.createdAt = QDateTime::currentDateTime();
            array.push_back(sale.toJson());
        }
        stored = QString::fromStdString(array.dump());
        settings->setValue(QString::fromLatin1(OfflineCashQueue::kKey), stored);
    }

    qint64 fileSize() const { return QFileInfo(dir.filePath("settings.ini")).size(); }
};

void BM_enqueue(benchmark::State& state) {
    QueuedStore store(static_cast<int>(state.range(0)));
    store.queue->count(); // the first read after start parses the stored queue once
    for (auto _ : state) {
        const OfflineCashSale sale = store.queue->enqueue(std::nullopt, saleItems(), 42.5);
        state.PauseTiming();
        store.queue->remove(sale.clientSaleId); // back to the same size
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(store.fileSize());
}

void BM_remove(benchmark::State& state) {
    QueuedStore store(static_cast<int>(state.range(0)));
    store.queue->count();
    for (auto _ : state)
        store.queue->remove(QStringLiteral("not-queued")); // a full read-change-write
    state.counters["file_bytes"] = static_cast<double>(store.fileSize());
}

// The settings store alone, writing the queue's text.
void BM_settingsWrite(benchmark::State& state) {
    QueuedStore store(static_cast<int>(state.range(0)));
    const QString a = store.stored;
    const QString b = QString(store.stored).replace(QLatin1String("42.5"), QLatin1String("42.6"));
    bool flip = false;
    for (auto _ : state) {
        store.settings->setValue(QStringLiteral("offline_cash_queue_v1"), flip ? a : b);
        flip = !flip;
    }
}

// The floor: writing a file of that size durably, and nothing else.
void BM_syncedAtomicWriteFloor(benchmark::State& state) {
    QueuedStore store(static_cast<int>(state.range(0)));
    const QByteArray bytes(store.fileSize(), 'x');
    const QString path = store.dir.filePath("floor.bin");
    for (auto _ : state) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        if (!file.commit())
            state.SkipWithError("commit failed");
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// The day's record: one more sale written durably into a journal of `count` sales, the whole
// file replaced as the queue's is.
void BM_journalRecord(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(SalesJournal::kFileName));
    auto journal = std::make_unique<SalesJournal>(dir.path());
    JournalEntry entry;
    entry.at = QDateTime::currentDateTime();
    entry.total = 42.5;
    for (int i = 0; i < state.range(0); ++i) {
        entry.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        journal->record(entry);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray day = file.readAll();
    file.close();
    entry.id = QStringLiteral("00000000-0000-4000-9000-000000000000");
    for (auto _ : state) {
        if (!journal->record(entry))
            state.SkipWithError("the journal was not written");
        state.PauseTiming();
        // Back to the same day, as a start reads it.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(day);
        file.close();
        journal = std::make_unique<SalesJournal>(dir.path());
        // One write after the start, as the sale before this one made: the entries' texts are
        // known from then on.
        journal->setCashState(QStringLiteral("00000000-0000-4000-8000-000000000000"),
                              JournalEntry::CashState::Queued);
        journal->setCashState(QStringLiteral("00000000-0000-4000-8000-000000000000"),
                              JournalEntry::CashState::Sent);
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(day.size());
}

} // namespace

// The first read after a start: the stored queue is parsed and checked once.
void BM_firstCount(benchmark::State& state) {
    QueuedStore store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OfflineCashQueue fresh(*store.settings);
        benchmark::DoNotOptimize(fresh.count());
    }
}

BENCHMARK(BM_firstCount)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_enqueue)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_remove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_journalRecord)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_settingsWrite)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_syncedAtomicWriteFloor)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
