#include "dev_server_fixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

using namespace nelvo::test;

// 2,000 cash sales from 8 concurrent clients on loopback, a tenth of them repeats of an id
// another client also sends: nothing lost, nothing recorded twice.
class DevServerLoadTest : public QObject {
    Q_OBJECT
private slots:
    void concurrentCashSalesLoseAndDuplicateNothing() {
        DevServerFixture dev;
        std::string token;
        {
            httplib::Client c("127.0.0.1", dev.port);
            const auto r = c.Post("/api/pos/activate", "{\"code\":\"123456\"}", "application/json");
            QVERIFY(r && r->status == 200);
            token = nlohmann::json::parse(r->body)["token"].get<std::string>();
        }
        const std::int64_t stockBefore = dev.scalar("SELECT SUM(stock) FROM products");

        constexpr int kClients = 8;
        constexpr int kOwn = 225;    // distinct sales per client
        constexpr int kRepeats = 25; // ids of the next client, sent again
        const auto idOf = [](int client, int n) {
            return "load-" + std::to_string(client) + "-" + std::to_string(n);
        };
        const auto productOf = [](int client, int n) { return 1 + (client * kOwn + n) % 40; };

        std::atomic<int> failures{0};
        std::mutex mutex;
        std::map<std::string, std::set<std::int64_t>> saleIdsById;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", dev.port);
                http.set_connection_timeout(5);
                http.set_read_timeout(10);
                const httplib::Headers auth{{"Authorization", "Bearer " + token}};
                for (int n = 0; n < kOwn + kRepeats; ++n) {
                    const bool repeat = n >= kOwn;
                    const int owner = repeat ? (c + 1) % kClients : c;
                    const int index = repeat ? (n - kOwn) * 9 : n;
                    nlohmann::json body{
                        {"client_sale_id", idOf(owner, index)},
                        {"items", {{{"product_id", productOf(owner, index)}, {"quantity", 1}}}}};
                    const auto r =
                        http.Post("/api/pos/checkout/cash", auth, body.dump(), "application/json");
                    if (!r || r->status != 200) {
                        ++failures;
                        continue;
                    }
                    const auto sale = nlohmann::json::parse(r->body)["sale"];
                    std::lock_guard lock(mutex);
                    saleIdsById[idOf(owner, index)].insert(sale["id"].get<std::int64_t>());
                }
            });
        }
        for (std::thread& t : clients)
            t.join();
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        const int requests = kClients * (kOwn + kRepeats);
        qInfo("%d cash sales (%d distinct) from %d clients in %.2f s: %.0f requests/s", requests,
              kClients * kOwn, kClients, seconds, requests / seconds);

        QCOMPARE(failures.load(), 0);
        QCOMPARE(saleIdsById.size(), std::size_t(kClients * kOwn));
        for (const auto& [id, sales] : saleIdsById)
            QVERIFY2(sales.size() == 1, id.c_str()); // every answer for an id names the same sale
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM sales WHERE kind = 'cash'"), kClients * kOwn);
        QCOMPARE(dev.scalar("SELECT COUNT(DISTINCT client_sale_id) FROM sales WHERE kind = 'cash'"),
                 kClients * kOwn);
        QCOMPARE(stockBefore - dev.scalar("SELECT SUM(stock) FROM products"), kClients * kOwn);
        std::int64_t expected = 0;
        for (int c = 0; c < kClients; ++c)
            for (int n = 0; n < kOwn; ++n)
                expected += dev.scalar("SELECT price_kurus FROM products WHERE id = ?",
                                       {std::int64_t{productOf(c, n)}});
        QCOMPARE(dev.scalar("SELECT SUM(total_kurus) FROM sales WHERE kind = 'cash'"), expected);
    }
};

QTEST_GUILESS_MAIN(DevServerLoadTest)
#include "devserver_load_test.moc"
