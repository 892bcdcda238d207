// From the Enter of a scan to the frame that shows the new cart line, on the real sales
// screen, next to the bare look-up round trip on the same loopback server. 10,000 products in
// the catalog, 5,000 of them favourites; 200 scans of different products online, then 50 with
// the terminal offline and a backend that accepts connections and never answers (the school
// network's usual failure). Reported as counters: median and 95th percentile in milliseconds.
#include "fixed_device_info.h"
#include "memory_credential_store.h"
#include "memory_settings_store.h"
#include "sales/pos_state.h"
#include "session/api_client.h"
#include "session/auth_state.h"
#include "ui/kit/nelvo_pos_app.h"

#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace std::chrono_literals;

namespace {

constexpr int kCatalog = 10000;
constexpr int kFavorites = 5000;
constexpr int kScans = 200;
constexpr int kOfflineScans = 50;

QByteArray productJson(int id) {
    return QStringLiteral("{\"id\":%1,\"name\":\"Ürün %1\",\"price\":%2,\"stock\":50,"
                          "\"min_stock\":5,\"barcode\":\"869%3\",\"category_id\":%4}")
        .arg(id)
        .arg(5 + id % 40)
        .arg(id, 10, 10, QLatin1Char('0'))
        .arg(1 + id % 8)
        .toUtf8();
}

QByteArray listJson(int count) {
    QByteArray out = "{\"products\":[";
    for (int id = 1; id <= count; ++id) {
        if (id > 1)
            out += ',';
        out += productJson(id);
    }
    out += "],\"categories\":[";
    for (int c = 1; c <= 8; ++c)
        out += (c > 1 ? "," : "") +
               QStringLiteral("{\"id\":%1,\"name\":\"Kategori %1\"}").arg(c).toUtf8();
    return out + "]}";
}

// The backend on loopback: the session, the two lists and the barcode look-up.
class Backend : public QTcpServer {
public:
    Backend() {
        m_favorites = listJson(kFavorites);
        m_catalog = listJson(kCatalog);
        listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    // Requests are read and never answered.
    bool silent = false;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype head = buffer->indexOf("\r\n\r\n");
            if (head < 0)
                return;
            qsizetype length = 0;
            for (const QByteArray& line : buffer->left(head).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer->size() < head + 4 + length || silent)
                return;
            const QByteArray path = buffer->left(buffer->indexOf('\n')).split(' ').value(1);
            const QByteArray body = buffer->mid(head + 4, length);
            QByteArray reply = "{\"message\":\"Bulunamadı\"}";
            int status = 404;
            if (path == "/api/pos/me") {
                status = 200;
                reply = "{\"user\":{\"id\":1,\"name\":\"Kasa\"}}";
            } else if (path == "/api/pos/favorites") {
                status = 200;
                reply = m_favorites;
            } else if (path == "/api/pos/catalog") {
                status = 200;
                reply = m_catalog;
            } else if (path == "/api/pos/barcode") {
                const qsizetype at = body.indexOf("869");
                const int id = at < 0 ? 0 : body.mid(at + 3, 10).toInt();
                if (id > 0) {
                    status = 200;
                    reply = productJson(id);
                }
            }
            socket->write("HTTP/1.1 " + QByteArray::number(status) +
                          " X\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" +
                          reply);
            socket->disconnectFromHost();
        });
    }

private:
    QByteArray m_favorites, m_catalog;
};

struct Stats {
    double median = 0, p95 = 0;
};

Stats stats(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))]};
}

QString barcode(int id) {
    return QStringLiteral("869%1").arg(id, 10, 10, QLatin1Char('0'));
}

struct Terminal {
    Backend backend;
    MemorySettingsStore settings;
    MemoryCredentialStore credentials;
    FixedDeviceInfo device;
    std::unique_ptr<AuthState> auth;
    QQuickView view;
    PosState* pos = nullptr;

    Terminal() {
        credentials.setToken(QStringLiteral("tok"));
        auth = std::make_unique<AuthState>(settings, credentials, device,
                                           AuthState::Options{backend.url(), 1h, {}, {}});
        AuthState::setInstance(auth.get());
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1366, 768);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/Root.qml")));
        view.show();
        view.requestActivate();
        if (!QTest::qWaitForWindowActive(&view))
            return;
        QQuickItem* screen = nullptr;
        for (int i = 0; i < 400 && !(pos && pos->favorites().size() == kFavorites); ++i) {
            QTest::qWait(25);
            screen = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("posScreen"));
            if (screen)
                pos = screen->property("posState").value<PosState*>();
        }
        if (pos)
            QCoro::waitFor(pos->loadCatalog());
        QTest::qWait(200);
    }
};

std::unique_ptr<Terminal> g_terminal;

Terminal& terminal() {
    if (!g_terminal)
        g_terminal = std::make_unique<Terminal>();
    return *g_terminal;
}

// Scans `scans` different products into the window and measures each Enter to the frame
// that shows its line.
void scanToFrame(benchmark::State& state, Terminal& t, int scans) {
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        t.pos->clearCart();
        QTest::qWait(50);
        for (int scan = 0; scan < scans; ++scan) {
            const QString code = barcode(1 + (scan * 37) % kCatalog);
            for (const QChar c : code)
                QTest::keyClick(&t.view, c.toLatin1());
            bool lineAdded = false;
            bool shown = false;
            QElapsedTimer clock;
            QEventLoop loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            auto added = QObject::connect(t.pos->cartModel(), &QAbstractItemModel::rowsInserted,
                                          [&] { lineAdded = true; });
            auto frame = QObject::connect(&t.view, &QQuickWindow::frameSwapped, [&] {
                if (lineAdded && !shown) {
                    shown = true;
                    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
                    loop.quit();
                }
            });
            clock.start();
            QTest::keyClick(&t.view, Qt::Key_Return);
            if (!shown)
                loop.exec();
            QObject::disconnect(added);
            QObject::disconnect(frame);
        }
    }
    const Stats s = stats(ms);
    state.counters["median_ms"] = s.median;
    state.counters["p95_ms"] = s.p95;
    state.counters["scans"] = double(ms.size());
}

// The scans with the terminal online and the backend answering, or offline with a backend
// that never answers.
void scanToFrameWhile(benchmark::State& state, bool offline, int scans) {
    Terminal& t = terminal();
    if (!t.pos) {
        state.SkipWithError("the sales screen did not come up");
        return;
    }
    t.backend.silent = offline;
    if (offline)
        t.auth->markOffline();
    else
        t.auth->markOnline();
    scanToFrame(state, t, scans);
    t.backend.silent = false;
}

void BM_scanToFrame(benchmark::State& state) {
    scanToFrameWhile(state, false, kScans);
}

void BM_scanToFrameOfflineSilent(benchmark::State& state) {
    scanToFrameWhile(state, true, kOfflineScans);
}

void BM_lookupRoundTrip(benchmark::State& state) {
    Terminal& t = terminal();
    ApiClient api(t.backend.url());
    api.setToken(QStringLiteral("tok"));
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int scan = 0; scan < kScans; ++scan) {
            QElapsedTimer clock;
            clock.start();
            Json body = Json::object();
            body["barcode"] = barcode(1 + (scan * 37) % kCatalog).toStdString();
            QCoro::waitFor(api.post(QStringLiteral("/api/pos/barcode"), std::move(body)));
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    const Stats s = stats(ms);
    state.counters["median_ms"] = s.median;
    state.counters["p95_ms"] = s.p95;
}

} // namespace

BENCHMARK(BM_lookupRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scanToFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scanToFrameOfflineSilent)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Offscreen with the software renderer unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    NelvoPosApp::applyApplicationLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_terminal.reset();
    return 0;
}
