// What runs while the cashier types: the quick-sale filter and the local look-up.
#include "sales/product_filter_model.h"
#include "sales/product_search.h"

#include <benchmark/benchmark.h>

using namespace nelvo;

namespace {

QList<PosProduct> products(int count) {
    static const QStringList words{
        "Tam Buğday Ekmek", "AYRAN", "Çikolatalı Gofret", "Su 500 ml", "Peynirli Tost",
        "ILIK SÜT",         "Simit", "Meyve Suyu Şeftali"};
    QList<PosProduct> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        PosProduct p;
        p.id = i + 1;
        p.name = words[i % words.size()] + QStringLiteral(" %1").arg(i);
        p.price = 5 + i % 20;
        p.barcode = QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0'));
        p.categoryId = i % 6;
        list.append(p);
    }
    return list;
}

void BM_visibleFavorites(benchmark::State& state) {
    const QList<PosProduct> favorites = products(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(filterFavorites(favorites, std::nullopt, QStringLiteral("ay")));
}

void BM_localLookUp(benchmark::State& state) {
    const QList<PosProduct> catalog = products(static_cast<int>(state.range(0)));
    const QList<PosProduct> favorites = catalog.mid(0, 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(matchProducts(favorites, catalog, QStringLiteral("Peynirli")));
}

// The catalog sheet's filter: one keystroke re-filters the whole catalog model.
void BM_catalogFilter(benchmark::State& state) {
    ProductListModel catalog;
    catalog.setProducts(products(static_cast<int>(state.range(0))));
    ProductFilterModel visible(&catalog, ProductFilterModel::Query::AsTyped);
    const QStringList keystrokes{QStringLiteral("s"), QStringLiteral("si"), QStringLiteral("sim"),
                                 QStringLiteral("si"), QStringLiteral("s"), QString()};
    qsizetype next = 0;
    for (auto _ : state) {
        visible.setQuery(keystrokes[next++ % keystrokes.size()]);
        benchmark::DoNotOptimize(visible.rowCount());
    }
}

} // namespace

BENCHMARK(BM_catalogFilter)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_visibleFavorites)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_localLookUp)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
