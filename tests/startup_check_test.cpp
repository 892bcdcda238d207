#include "nelvo_pos_app.h"
#include "screens/startup_check.h"
#include "services/ini_settings_store.h"
#include "view_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class StartupCheckTest : public QObject {
    Q_OBJECT
private slots:
    void secondTerminalWaitsAndThenReadsAfresh() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("settings.ini");
        const QString lock = dir.filePath("nelvo_pos.lock");
        IniSettingsStore(ini).setValue("offline_cash_queue_v1", "[1]");

        IniSettingsStore firstStore(ini);
        auto first = std::make_unique<StartupCheck>(lock, firstStore);
        QVERIFY(first->passed());

        IniSettingsStore secondStore(ini);
        StartupCheck second(lock, secondStore);
        QCOMPARE(second.problem(), StartupCheck::Problem::AlreadyRunning);
        QCOMPARE(second.title(), u"Nelvo POS zaten açık"_qs);
        QSignalSpy changes(&second, &StartupCheck::changed);
        QVERIFY(!second.retry());
        QCOMPARE(changes.size(), 0);

        // The running terminal sells on, then closes.
        firstStore.setValue("offline_cash_queue_v1", "[1,2]");
        first.reset();
        QVERIFY(second.retry());
        QCOMPARE(changes.size(), 1);
        // Its copy is the file as the first terminal left it, not what it saw at its start.
        QCOMPARE(secondStore.value("offline_cash_queue_v1"), u"[1,2]"_qs);
        QVERIFY(second.retry()); // holding the lock already
        QCOMPARE(changes.size(), 1);
    }

    void unusableStorageStopsTheStart_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<StartupCheck::Problem>("problem");
        QTest::newRow("settings file unreadable") << "ini" << StartupCheck::Problem::StoreUnreadable;
        QTest::newRow("no lock file possible") << "lock" << StartupCheck::Problem::FolderUnusable;
    }
    void unusableStorageStopsTheStart() {
        QFETCH(QString, broken);
        QFETCH(StartupCheck::Problem, problem);
        QTemporaryDir dir;
        const QString ini = dir.filePath("settings.ini");
        // A folder where the settings file should be; a file where the lock's folder should be.
        QVERIFY(broken == "ini" ? QDir().mkpath(ini) : QFile(dir.filePath("f")).open(QIODevice::WriteOnly));
        const QString lock = broken == "lock" ? dir.filePath("f/nelvo_pos.lock") : dir.filePath("l");
        IniSettingsStore store(ini);
        StartupCheck check(lock, store);
        QCOMPARE(check.problem(), problem);
        QVERIFY(!check.title().isEmpty() && !check.message().isEmpty());
        QVERIFY(!check.retry());
        if (broken == "ini") {
            QVERIFY(QDir(ini).removeRecursively());
            QVERIFY(check.retry());
        } else {
            QVERIFY(QFileInfo(dir.filePath("f")).isFile());
            QCOMPARE(fileBytes(dir.filePath("f")), QByteArray());
        }
    }

    void pageSaysWhyAndTriesAgain() {
        QTemporaryDir dir;
        const QString lock = dir.filePath("nelvo_pos.lock");
        IniSettingsStore store(dir.filePath("settings.ini"));
        auto other = std::make_unique<StartupCheck>(lock, store);
        StartupCheck check(lock, store);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1024, 640);
        view.setInitialProperties({{QStringLiteral("check"), QVariant::fromValue(&check)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/screens/StartupProblemPage.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QQuickItem* root = view.rootObject();
        QCOMPARE(findVisible(root, "problemTitle")->property("text").toString(),
                 u"Nelvo POS zaten açık"_qs);
        QQuickItem* retry = findVisible(root, "retryButton");
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(retry);
        QVERIFY(button);
        QCOMPARE(button->text(QAccessible::Name), u"Tekrar dene"_qs);

        tap(view, retry);
        QVERIFY(!check.passed());
        other.reset();
        tap(view, retry);
        QVERIFY(check.passed());
    }
};

QTEST_MAIN(StartupCheckTest)
#include "startup_check_test.moc"
