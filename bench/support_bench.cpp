// The helpers that run for every tile and every keystroke.
#include "core/money.h"
#include "core/search_text.h"

#include <benchmark/benchmark.h>

static void BM_money(benchmark::State& state) {
    double amount = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nelvo::money(amount));
        amount += 0.01;
    }
}
BENCHMARK(BM_money);

static void BM_searchLower(benchmark::State& state) {
    const QString name = QStringLiteral("Tam Buğday EKMEK Dilimli 500 g");
    for (auto _ : state)
        benchmark::DoNotOptimize(nelvo::searchLower(name));
}
BENCHMARK(BM_searchLower);

BENCHMARK_MAIN();
