// Entry point of the application module, called by the host once it has loaded data/app.so.
#include "build_config.h"
#include "nelvo_pos_app.h"
#include "services/image_cache.h"
#include "services/ini_settings_store.h"
#include "services/keychain_credential_store.h"
#include "services/system_device_info.h"
#include "state/auth_state.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

extern "C" Q_DECL_EXPORT bool nelvo_app_main(QQuickView* view) {
    using namespace nelvo;
    NelvoPosApp::applyApplicationLook();
    ApiClient::setLoopbackHttpAllowed(kAllowLoopbackHttp);

    // The platform services live as long as the process; the session lives with the view
    // and stops its heartbeat when the view is torn down at exit.
    static IniSettingsStore settings;
    static KeychainCredentialStore credentials(QString::fromUtf8(kKeychainService));
    static SystemDeviceInfo device;
    AuthState::setInstance(new AuthState(settings, credentials, device,
                                         {QString::fromLatin1(kDefaultApiBaseUrl)}, view));

    static ImageCacheFactory pictures;
    view->engine()->setNetworkAccessManagerFactory(&pictures);
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(NelvoPosApp::backgroundColor());
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/Root.qml")));
    return view->status() == QQuickView::Ready && view->rootObject() != nullptr;
}
