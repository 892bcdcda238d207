// A scan's look-up and a cash sale against the development backend on loopback, over plain
// HTTP and over HTTPS. Each request opens its own connection (the terminal keeps none), so the
// HTTPS figures carry a full TLS handshake every time: the cost the school's network adds on
// top of its own latency. The certificate's authority is made at run time and trusted in this
// process only.
#include "session/api_client.h"

#include "api_server.h"
#include "database.h"
#include "demo_data.h"
#include "schema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUuid>

#include <httplib.h>
#include <memory>
#include <thread>

using namespace nelvo;

namespace {

constexpr const char* kSetupCode = "123456";

QTemporaryDir& certificates() {
    static QTemporaryDir dir;
    static const bool made = [] {
        QProcess make;
        make.start(QStringLiteral("bash"), {QStringLiteral(NELVO_MAKE_TEST_CERTS), dir.path(),
                                             QStringLiteral("localhost")});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            qFatal("the test certificates could not be made");
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(dir.filePath(QStringLiteral("ca.pem")));
        QSslConfiguration::setDefaultConfiguration(config);
        return true;
    }();
    Q_UNUSED(made);
    return dir;
}

// The development backend in this process, with its demo data, and a client paired with it.
struct Backend {
    QTemporaryDir dir;
    std::unique_ptr<devserver::Database> db;
    devserver::Faults faults;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::unique_ptr<ApiClient> client;

    explicit Backend(bool secure) {
        db = std::make_unique<devserver::Database>(dir.filePath("dev.sqlite").toStdString());
        db->script(devserver::kSchema);
        devserver::loadDemoData(*db, kSetupCode);
        if (secure) {
            const QTemporaryDir& certs = certificates();
            server = std::make_unique<httplib::SSLServer>(
                certs.filePath(QStringLiteral("server.pem")).toUtf8().constData(),
                certs.filePath(QStringLiteral("server.key")).toUtf8().constData());
        } else {
            server = std::make_unique<httplib::Server>();
        }
        devserver::installRoutes(*server, *db, faults, devserver::ServerOptions{});
        const int port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        const QString base = QStringLiteral("%1://localhost:%2")
                                 .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
                                 .arg(port);
        client = std::make_unique<ApiClient>(base);
        Json body = {{"code", kSetupCode},
                     {"uuid1", "bench-1"},
                     {"uuid2", "bench-2"},
                     {"device_name", "bench"},
                     {"platform", "linux"}};
        const Json reply = QCoro::waitFor(client->post(QStringLiteral("/api/pos/activate"), body));
        client->setToken(QString::fromStdString(reply.at("token").get<std::string>()));
    }
    ~Backend() {
        server->stop();
        thread.join();
    }
};

Backend& backend(bool secure) {
    static Backend plain(false);
    static Backend tls(true);
    return secure ? tls : plain;
}

void BM_scan(benchmark::State& state) {
    ApiClient& client = *backend(state.range(0) != 0).client;
    const Json body = {{"barcode", "8690000000011"}};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QCoro::waitFor(client.post(QStringLiteral("/api/pos/barcode"), body)));
    state.SetLabel(state.range(0) ? "https, the look-up" : "http, the look-up");
}

// The sale's own request; at the till the favourites' reload follows on another connection.
void BM_cashSale(benchmark::State& state) {
    ApiClient& client = *backend(state.range(0) != 0).client;
    for (auto _ : state) {
        const Json body = {
            {"client_sale_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
            {"items", Json::array({{{"product_id", 1}, {"quantity", 1}}})}};
        benchmark::DoNotOptimize(
            QCoro::waitFor(client.post(QStringLiteral("/api/pos/checkout/cash"), body)));
    }
    state.SetLabel(state.range(0) ? "https, the sale's POST" : "http, the sale's POST");
}

} // namespace

BENCHMARK(BM_scan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cashSale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ApiClient::setLoopbackHttpAllowed(true); // the plain HTTP run, to this machine only
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
