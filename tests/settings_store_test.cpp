#include "memory_settings_store.h"
#include "platform/ini_settings_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace nelvo;

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void iniStoreWritesThroughAndSurvivesReopening() {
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

    void iniStoreReportsAFailedWrite() {
        // Read fine, then a folder where the file should be: no replace can succeed, whatever
        // our rights.
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        IniSettingsStore(path).setValue("k", "v");
        IniSettingsStore store(path);
        QVERIFY(!store.readError());
        QVERIFY(QFile::remove(path) && QDir().mkpath(path));
        QVERIFY_THROWS_EXCEPTION(StorageError, store.setValue("k", "w"));
        QCOMPARE(store.value("k"), u"v"_qs);
    }

    // What cannot be read is never written over: the offline queue may be in it.
    void unreadableFileIsLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no read permission") << "mode";
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a link to itself") << "loop";
    }
    void unreadableFileIsLeftAlone() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        const QByteArray bytes = "[General]\noffline_cash_queue_v1=\"[{\\\"client_sale_id\\\":\\\"a\\\"}]\"\n";
        if (kind == "mode") {
#ifdef Q_OS_UNIX
            if (::geteuid() == 0)
                QSKIP("the superuser reads any file");
#endif
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        } else if (kind == "damaged") {
            // The queue is there, but a broken section header stops the reader part way.
            QFile file(path);
            const QByteArray damaged = "[General\n" + bytes.mid(10);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(damaged) == damaged.size());
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QFile::link(path, path));
        }

        IniSettingsStore store(path);
        QVERIFY(store.readError());
        QVERIFY_THROWS_EXCEPTION(StorageError, store.setValue("device_uuid2", "x"));
        QVERIFY_THROWS_EXCEPTION(StorageError, store.remove("offline_cash_queue_v1"));
        QVERIFY(!store.reload());
        if (kind == "mode" || kind == "damaged") {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), kind == "mode" ? bytes : "[General\n" + bytes.mid(10));
            file.close();
            if (kind == "damaged") { // mended by hand
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
                file.close();
            }
            // Readable again: the store picks the file up and writes through as usual.
            QVERIFY(store.reload());
            QCOMPARE(store.value("offline_cash_queue_v1"), u"[{\"client_sale_id\":\"a\"}]"_qs);
            store.setValue("device_uuid2", "x");
            QCOMPARE(IniSettingsStore(path).value("device_uuid2"), u"x"_qs);
        } else {
            QVERIFY(QFileInfo(path).isDir() || QFileInfo(path).isSymLink());
        }
    }

    // The file stays a QSettings INI file: what one side writes the other reads unchanged.
    void iniFormatMatchesQSettings_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("Turkish") << u"Şehit Öğretmen Kantini İĞÜ"_qs;
        QTest::newRow("JSON")
            << u"[{\"client_sale_id\":\"a\",\"items\":[],\"note\":\"x, y; z = \\\"q\\\"\"}]"_qs;
        QTest::newRow("leading at") << u"@Variant(x)"_qs;
        QTest::newRow("doubled at") << u"@@x"_qs;
        QTest::newRow("spaces around") << u"  a b  "_qs;
        QTest::newRow("comment characters") << u"a;b#c"_qs;
        QTest::newRow("controls and hex digits after them") << u"a\tb\nc\rd\x01"
                                                               "e0F\x02\\x41"_qs;
        QTest::newRow("backslashes") << u"C:\\Kantin\\"_qs;
        QTest::newRow("quotes only") << u"\"\""_qs;
        QTest::newRow("outside the BMP") << u"x\U0001F600y"_qs;
        QTest::newRow("equals and brackets") << u"[General]\nk=v"_qs;
    }
    void iniFormatMatchesQSettings() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString ours = dir.filePath("ours.ini");
        {
            IniSettingsStore store(ours);
            store.setValue("value", text);
            store.setValue("other", "x");
        }
        QCOMPARE(QSettings(ours, QSettings::IniFormat).value("value").toString(), text);

        const QString theirs = dir.filePath("theirs.ini");
        {
            QSettings qt(theirs, QSettings::IniFormat);
            qt.setValue("value", text);
        }
        QCOMPARE(IniSettingsStore(theirs).value("value"), text);
    }

    void randomTextsSurviveTheRoundTrip() {
        // Mixes of what the writer treats specially: quotes, backslashes, controls, hex digits,
        // commas, '@', non-ASCII and surrogate pairs, in runs longer and shorter than 16 bytes.
        const QList<QString> alphabet{"\"",
                                      "\\",
                                      "\x01",
                                      "\t",
                                      "\n",
                                      "\r",
                                      "a",
                                      "F",
                                      "0",
                                      "9",
                                      ",",
                                      ";",
                                      "=",
                                      "@",
                                      " ",
                                      u"ş"_qs,
                                      u"İ"_qs,
                                      u"\U0001F600"_qs,
                                      "{\"client_sale_id\":\"x\"}"};
        QTemporaryDir dir;
        quint32 seed = 12345;
        for (int round = 0; round < 200; ++round) {
            // A file per round: QSettings caches what it read per file within the process.
            const QString path = dir.filePath(QStringLiteral("random-%1.ini").arg(round));
            QString text;
            const int length = int(seed % 60);
            for (int i = 0; i < length; ++i) {
                seed = seed * 1664525u + 1013904223u;
                text += alphabet[int((seed >> 8) % alphabet.size())];
            }
            seed = seed * 1664525u + 1013904223u;
            {
                IniSettingsStore store(path);
                store.setValue("value", text);
            }
            QCOMPARE(QSettings(path, QSettings::IniFormat).value("value").toString(), text);
        }
    }

    void defaultPathIsPerUserAppData() {
        QVERIFY(IniSettingsStore::defaultPath().endsWith("/Nelvo POS/settings.ini"));
    }

    void memoryStoreKeepsAbsentApartFromEmpty() {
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
