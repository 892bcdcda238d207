// Entry point of the application module, called by the host once it has loaded data/app.so.
#include "nelvo_pos_app.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

extern "C" Q_DECL_EXPORT bool nelvo_app_main(QQuickView* view)
{
    nelvo::NelvoPosApp::applyApplicationLook();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(nelvo::NelvoPosApp::backgroundColor());
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/Root.qml")));
    return view->status() == QQuickView::Ready && view->rootObject() != nullptr;
}
