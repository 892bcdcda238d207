#include "platform/ini_settings_store.h"
#include "session/startup_check.h"
#include "ui/kit/nelvo_pos_app.h"
#include "window_driver.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

const QString kHoldLock = QStringLiteral("--hold-lock");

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

    // Whatever an earlier terminal left in the lock file (the owner-naming lock of an older
    // build, naming this very process id as Wine and a restarted PC hand ids out again, or a
    // live process of someone else) never keeps the till closed: only a live lock does.
    void aLockFileLeftBehindNeverStopsTheStart_data() {
        QTest::addColumn<QByteArray>("left");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("our own process id")
            << QByteArray::number(QCoreApplication::applicationPid()) + "\nnelvo_pos\n" + host + "\n";
        QTest::newRow("a live process") << "1\nsystemd\n" + host + "\n";
        QTest::newRow("empty") << QByteArray();
    }
    void aLockFileLeftBehindNeverStopsTheStart() {
        QFETCH(QByteArray, left);
        QTemporaryDir dir;
        const QString ini = dir.filePath("settings.ini");
        const QString lock = dir.filePath("nelvo_pos.lock");
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();

        IniSettingsStore store(ini);
        StartupCheck check(lock, store);
        QVERIFY(check.passed());
        // Held by this terminal now: a second one still gets the page.
        IniSettingsStore secondStore(ini);
        StartupCheck second(lock, secondStore);
        QCOMPARE(second.problem(), StartupCheck::Problem::AlreadyRunning);
    }

    // A terminal killed outright (a crash, the task manager, a power cut) cannot let go of its
    // lock itself: the system does, and the next start opens the till.
    void aKilledTerminalNeverKeepsTheTillClosed() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("settings.ini");
        const QString lock = dir.filePath("nelvo_pos.lock");
        QProcess running;
        running.start(QCoreApplication::applicationFilePath(), {kHoldLock, ini, lock});
        QVERIFY(running.waitForStarted());
        QVERIFY(running.waitForReadyRead(30000));
        QCOMPARE(running.readLine().trimmed(), QByteArray("held"));

        // Beside the running terminal a second copy gets the page, however often it retries.
        IniSettingsStore store(ini);
        StartupCheck second(lock, store);
        QCOMPARE(second.problem(), StartupCheck::Problem::AlreadyRunning);
        QVERIFY(!second.retry());

        running.kill();
        QVERIFY(running.waitForFinished(30000));
        QCOMPARE(running.exitStatus(), QProcess::CrashExit);
        QVERIFY(second.retry());
        StartupCheck third(lock, store);
        QCOMPARE(third.problem(), StartupCheck::Problem::AlreadyRunning);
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

// The other terminal of the kill test: holds the lock until it is killed, or until the test
// that started it is gone (its input closes), so that it never outlives a crashed test.
int holdLock(const QString& ini, const QString& lock) {
    IniSettingsStore store(ini);
    StartupCheck check(lock, store);
    if (!check.passed())
        return 2;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == kHoldLock)
        return holdLock(args[2], args[3]);
    // As QTEST_MAIN sets a Qt Quick test up.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    StartupCheckTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "startup_check_test.moc"
