#include "ui/kit/nelvo_pos_app.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

// Gives the QML tests the same look and module path as the running terminal.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { nelvo::NelvoPosApp::applyApplicationLook(); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(nelvo_quick, Setup)

#include "quick_test_main.moc"
