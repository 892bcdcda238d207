// Renders the start-up screens offscreen into PNG files, so that anyone can look at them
// without a display: nelvo_screenshots OUTPUT_FOLDER
#include "json_literal.h"
#include "nelvo_pos_app.h"
#include "services/fixed_device_info.h"
#include "services/memory_credential_store.h"
#include "services/memory_settings_store.h"
#include "state/auth_state.h"
#include "test_http_server.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

bool shoot(const QString& folder, const QString& name, QSize size,
           const std::function<void(QQuickView&)>& prepare = {}) {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(NelvoPosApp::backgroundColor());
    view.resize(size);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/Root.qml")));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    if (prepare)
        prepare(view);
    QTest::qWait(600); // transitions and images
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = view.grabWindow().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    NelvoPosApp::applyApplicationLook();
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    NelvoPosApp::setAssetsDir(QStringLiteral(NELVO_ASSETS));

    TestHttpServer server;
    server.start();
    server.setDefaultReply(ScriptedReply::json(422, j("{'message':'Kurulum kodu geçersiz.'}")));
    MemorySettingsStore settings;
    MemoryCredentialStore credentials;
    FixedDeviceInfo device;
    AuthState auth(settings, credentials, device, {server.baseUrl()});
    AuthState::setInstance(&auth);
    QTest::qWait(50);

    bool ok = shoot(folder, QStringLiteral("setup-wide-1366x768"), {1366, 768});
    ok &= shoot(folder, QStringLiteral("setup-narrow-800x900"), {800, 900});
    QCoro::waitFor(auth.activate(QStringLiteral("000000")));
    ok &= shoot(folder, QStringLiteral("setup-error-1366x768"), {1366, 768});
    ok &= shoot(folder, QStringLiteral("setup-error-narrow-800x900"), {800, 900});
    ok &= shoot(
        folder, QStringLiteral("application-form-1366x768"), {1366, 768}, [](QQuickView& view) {
            QQmlExpression open(view.engine()->contextForObject(view.rootObject()),
                                view.rootObject(),
                                QStringLiteral("DemoRequestSheet.showDemoRequestSheet(root)"));
            open.evaluate();
        });
    return ok ? 0 : 1;
}
