#include "platform/ini_settings_store.h"
#include "session/startup_check.h"
#include "ui/kit/nelvo_pos_app.h"
#include "window_driver.h"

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

    // A lock left by a process that had the id this one has now (a restarted PC; Wine gives
    // the same ids every time) is stale: the terminal starts.
    void aLockLeftUnderOurOwnProcessIdIsStale() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("settings.ini");
        const QString lock = dir.filePath("nelvo_pos.lock");
        QByteArray left;
        {
            QLockFile earlier(lock);
            QVERIFY(earlier.tryLock(0));
            QFile file(lock);
            QVERIFY(file.open(QIODevice::ReadOnly));
            left = file.readAll();
        }
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();

        IniSettingsStore store(ini);
        StartupCheck check(lock, store);
        QVERIFY(check.passed());
        // Held by this process now: a second check here still finds it running.
        IniSettingsStore secondStore(ini);
        StartupCheck second(lock, secondStore);
        QCOMPARE(second.problem(), StartupCheck::Problem::AlreadyRunning);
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

    // Stored sales that read as something else are refused at the start, never taken for an
    // empty list that the next sale would be written over; the file stays as it was.
    void storedSalesThatCannotBeReadStopTheStart_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("queue: an object") << "offline_cash_queue_v1" << R"({"a":1})";
        QTest::newRow("queue: not JSON") << "offline_cash_queue_v1" << R"([{"client_sale_id":)";
        QTest::newRow("refused: a number") << "offline_cash_refused_v1" << "3";
    }
    void storedSalesThatCannotBeReadStopTheStart() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString ini = dir.filePath("settings.ini");
        IniSettingsStore(ini).setValue(key, text);
        const QByteArray before = fileBytes(ini);

        IniSettingsStore store(ini);
        StartupCheck check(dir.filePath("nelvo_pos.lock"), store);
        QCOMPARE(check.problem(), StartupCheck::Problem::SalesUnreadable);
        QCOMPARE(check.title(), u"Bekleyen satışlar okunamadı"_qs);
        QVERIFY(check.message().contains(u"Kayıtlı hiçbir şey silinmedi."_qs));
        QVERIFY(!check.retry());
        QCOMPARE(fileBytes(ini), before);

        // Mended by hand (support): the terminal starts.
        IniSettingsStore(ini).setValue(key, QStringLiteral("[]"));
        QVERIFY(check.retry());
    }

    // What a replace killed midway left beside the settings and the lists' cache is removed
    // once this terminal holds the lock; nothing else is touched.
    void leftoversOfKilledReplacesAreRemoved() {
        QTemporaryDir dir;
        const QStringList leftovers{"settings.ini.Ab12Cd", "lists_cache.json.x9Y8z7"};
        const QStringList others{"settings.ini.bak", "settings.ini.Ab12C", "notes.Ab12Cd",
                                 "settings.ini.backup", "settings.ini.Backup"};
        for (const QString& name : leftovers + others) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString lock = dir.filePath("nelvo_pos.lock");
        IniSettingsStore store(dir.filePath("settings.ini"));
        StartupCheck check(lock, store);
        QVERIFY(check.passed());
        for (const QString& name : leftovers)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        for (const QString& name : others)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));

        // While this terminal runs, its own replace may be under way: a second start that
        // finds the lock held removes nothing.
        for (const QString& name : leftovers) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        StartupCheck second(lock, store);
        QCOMPARE(second.problem(), StartupCheck::Problem::AlreadyRunning);
        for (const QString& name : leftovers)
            QVERIFY(QFile::exists(dir.filePath(name)));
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
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/StartupProblemPage.qml")));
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
