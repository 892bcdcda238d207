#include "services/ini_settings_store.h"
#include "services/memory_settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void iniStoreWritesThroughAndSurvivesReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub/folder/settings.ini");
        const QString queue =
            u"[{\"client_sale_id\":\"a\",\"items\":[],\"note\":\"Çay; \\\"demli\\\" = 2\\n\"}]"_qs;
        {
            IniSettingsStore store(path);
            QCOMPARE(store.value("canteen_name"), std::nullopt);
            store.setValue("canteen_name", u"Şehit Öğretmen Kantini"_qs);
            store.setValue("offline_cash_queue_v1", queue);
            store.setValue("empty", QString());
            // On disk before anything else happens: a second reader sees it at once.
            QVERIFY(QFile::exists(path));
            IniSettingsStore other(path);
            QCOMPARE(other.value("offline_cash_queue_v1"), queue);
        }
        IniSettingsStore reopened(path);
        QCOMPARE(reopened.value("canteen_name"), u"Şehit Öğretmen Kantini"_qs);
        QCOMPARE(reopened.value("offline_cash_queue_v1"), queue);
        QCOMPARE(reopened.value("empty"), QString());
        reopened.remove("canteen_name");
        QCOMPARE(IniSettingsStore(path).value("canteen_name"), std::nullopt);
        // The atomic replace leaves no temporary files behind.
        QCOMPARE(QDir(dir.filePath("sub/folder")).entryList(QDir::Files),
                 QStringList{"settings.ini"});
    }

    void iniStoreReportsAFailedWrite()
    {
        // A folder where the file should be: no replace can succeed, whatever our rights.
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        QVERIFY(QDir().mkpath(path));
        IniSettingsStore store(path);
        QVERIFY_THROWS_EXCEPTION(StorageError, store.setValue("k", "v"));
    }

    void defaultPathIsPerUserAppData()
    {
        QVERIFY(IniSettingsStore::defaultPath().endsWith("/Nelvo POS/settings.ini"));
    }

    void memoryStoreKeepsAbsentApartFromEmpty()
    {
        MemorySettingsStore store;
        QCOMPARE(store.value("k"), std::nullopt);
        store.setValue("k", QString());
        QCOMPARE(store.value("k"), QString());
        store.remove("k");
        QCOMPARE(store.value("k"), std::nullopt);
        QCOMPARE(store.writes(), 2);
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
