// What the day's record costs a cash sale: from the tap on "Nakit onayla" to the frame that shows
// the banner, on the real sales screen over the real settings file, with the record kept in a
// file and with it kept in memory only. Online (the server answers) and offline (the sale goes
// to the queue). Reported as counters: median and 95th percentile in milliseconds.
#include "fixed_device_info.h"
#include "json_literal.h"
#include "memory_credential_store.h"
#include "platform/ini_settings_store.h"
#include "sales/pos_state.h"
#include "session/auth_state.h"
#include "test_http_server.h"
#include "ui/kit/nelvo_pos_app.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

// Sales per run; NELVO_BENCH_SALES sets another (the smoke test makes a few).
int salesPerRun() {
    const int set = qEnvironmentVariableIntValue("NELVO_BENCH_SALES");
    return set > 0 ? set : 60;
}

const QByteArray kList = j("{'products':[{'id':1,'name':'Çay','price':5,'stock':500,'min_stock':5,"
                           "'barcode':'8690000000011','category_id':1}],"
                           "'categories':[{'id':1,'name':'İçecekler'}]}");

// A paired terminal in a window, its settings in a file and its day's record in `recordFolder`
// (empty: in memory).
struct Terminal {
    TestHttpServer server;
    QTemporaryDir dir;
    std::unique_ptr<IniSettingsStore> settings;
    MemoryCredentialStore credentials;
    FixedDeviceInfo device;
    std::unique_ptr<AuthState> auth;
    std::unique_ptr<QQuickView> view;
    PosState* pos = nullptr;

    explicit Terminal(bool recordInFile) {
        server.setHandler([](const RecordedRequest& r) {
            if (r.path == "/api/pos/me")
                return ScriptedReply::json(200, j("{'user':{'id':1,'name':'Kasa'}}"));
            if (r.path == "/api/pos/checkout/cash")
                return ScriptedReply::json(200, j("{'sale':{'id':1,'total':5}}"));
            return ScriptedReply::json(200, kList);
        });
        server.start();
        settings = std::make_unique<IniSettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        credentials.setToken(QStringLiteral("tok"));
        AuthState::Options options{server.baseUrl(), 1h, {}, {}};
        if (recordInFile)
            options.journalFolder = dir.path();
        auth = std::make_unique<AuthState>(*settings, credentials, device, options);
        AuthState::setInstance(auth.get());
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1366, 768);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/Root.qml")));
        view->show();
        view->requestActivate();
        if (!QTest::qWaitForWindowActive(view.get()))
            return;
        for (int i = 0; i < 400 && !(pos && !pos->favorites().isEmpty()); ++i) {
            QTest::qWait(25);
            if (auto* screen = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("posScreen")))
                pos = screen->property("posState").value<PosState*>();
        }
        QTest::qWait(200);
    }
    ~Terminal() {
        view.reset();
        AuthState::setInstance(nullptr);
    }

    QQuickItem* item(const char* name) const {
        return view->contentItem()->findChild<QQuickItem*>(QLatin1String(name));
    }
    void click(QQuickItem* target) {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
    }
};

double percentile(std::vector<double> ms, double p) {
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, size_t(double(ms.size()) * p))];
}

// Sells one product salesPerRun() times: the cash button, then the clock from the tap on the
// question's "Nakit onayla" to the frame that shows `banner`.
void sell(benchmark::State& state, bool recordInFile, bool offline) {
    Terminal t(recordInFile);
    if (!t.pos) {
        state.SkipWithError("the sales screen did not come up");
        return;
    }
    if (offline)
        t.auth->markOffline();
    const QString banner = offline ? QStringLiteral("Nakit kuyruğa alındı")
                                   : QStringLiteral("Nakit satış tamamlandı");
    std::vector<double> ms;
    for (auto _ : state) {
        for (int sale = 0; sale < salesPerRun(); ++sale) {
            t.pos->addProductById(1);
            QTest::qWait(20); // the banner of the line added has been drawn
            t.pos->flash(QString());
            t.click(t.item("cashButton"));
            QQuickItem* confirm = nullptr;
            for (int i = 0; i < 200 && !(confirm && confirm->isVisible()); ++i) {
                QTest::qWait(5);
                confirm = t.item("confirmButton");
            }
            if (!confirm) {
                state.SkipWithError("no question before the sale");
                return;
            }
            QTest::qWait(250); // the question has finished opening
            bool said = false;
            bool drawn = false;
            QElapsedTimer clock;
            QEventLoop loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            auto changed = QObject::connect(t.pos, &PosState::changed, [&] {
                said = said || t.pos->messageText().startsWith(banner);
            });
            auto frame = QObject::connect(t.view.get(), &QQuickWindow::frameSwapped, [&] {
                if (said && !drawn) {
                    drawn = true;
                    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
                    loop.quit();
                }
            });
            clock.start();
            t.click(confirm);
            if (!drawn)
                loop.exec();
            QObject::disconnect(changed);
            QObject::disconnect(frame);
            if (!drawn) {
                state.SkipWithError("no banner after the sale");
                return;
            }
            for (int i = 0; i < 200 && t.item("confirmButton"); ++i)
                QTest::qWait(5); // the question has closed
        }
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["sales"] = double(ms.size());
}

void BM_cashSaleToBanner(benchmark::State& state) {
    sell(state, state.range(0) != 0, state.range(1) != 0);
}

} // namespace

// Arguments: the record in a file (1) or in memory (0); offline (1) or online (0).
BENCHMARK(BM_cashSaleToBanner)
    ->ArgNames({"record_file", "offline"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
    return 0;
}
