// Entry point of the application module, called by the host once it has loaded data/app.so.
#include "build_config.h"
#include "core/start_trace.h"
#include "platform/image_cache.h"
#include "platform/ini_settings_store.h"
#include "platform/keychain_credential_store.h"
#include "platform/list_cache.h"
#include "platform/sales_journal.h"
#include "platform/system_device_info.h"
#include "session/auth_state.h"
#include "session/startup_check.h"
#include "ui/kit/nelvo_pos_app.h"

#include <QGuiApplication>
#include <QNetworkProxyFactory>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

namespace {

using namespace nelvo;

// The terminal proper: the session and the root screen.
bool startTerminal(QQuickView* view, IniSettingsStore& settings) {
    // The platform services live as long as the process; the session lives with the view
    // and stops its heartbeat when the view is torn down at exit.
    static KeychainCredentialStore credentials(QString::fromUtf8(kKeychainService));
    static SystemDeviceInfo device;
    AuthState::Options options;
    options.defaultBaseUrl = QString::fromLatin1(kDefaultApiBaseUrl);
    options.listCachePath = ListCache::defaultPath();
    options.journalFolder = SalesJournal::defaultFolder();
    AuthState::setInstance(new AuthState(settings, credentials, device, options, view));
    markStart("module: session made");
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/Root.qml")));
    markStart("module: views made");
    return view->status() == QQuickView::Ready && view->rootObject() != nullptr;
}

} // namespace

// The host's arguments are not used: the terminal takes no options.
extern "C" Q_DECL_EXPORT bool nelvo_app_main(QQuickView* view, int, const char* const*) {
    markStart("module: entered");
    NelvoPosApp::applyApplicationLook();
    ApiClient::setLoopbackHttpAllowed(kAllowLoopbackHttp);
    // A school's proxy as the system names it: the environment on Linux, the Internet
    // settings on Windows.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    static ImageCacheFactory pictures;
    view->engine()->setNetworkAccessManagerFactory(&pictures);
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(NelvoPosApp::backgroundColor());

    static IniSettingsStore settings;
    static StartupCheck check(StartupCheck::defaultLockPath(), settings);
    markStart("module: settings read, start-up checked");
    if (check.passed())
        return startTerminal(view, settings);

    // Nothing stored is touched until the check passes; closing now is not a normal end.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, &check,
                     [] { QCoreApplication::exit(1); });
    QObject::connect(&check, &StartupCheck::changed, view, [view] {
        if (!check.passed())
            return;
        // Not from inside the page's own button handler, which the new source destroys.
        QTimer::singleShot(0, view, [view] {
            QObject::disconnect(qGuiApp, &QGuiApplication::lastWindowClosed, &check, nullptr);
            QGuiApplication::setQuitOnLastWindowClosed(true);
            startTerminal(view, settings);
        });
    });
    view->setInitialProperties({{QStringLiteral("check"), QVariant::fromValue(&check)}});
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/StartupProblemPage.qml")));
    return view->status() == QQuickView::Ready && view->rootObject() != nullptr;
}
