#include "platform/system_device_info.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;

class DeviceInfoTest : public QObject {
    Q_OBJECT
private slots:
    void machineId_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("expected");
        QTest::newRow("systemd form") << QByteArray("4c4c4544004d3510804bb4c04f4a5a32\n") << true
                                      << "4c4c4544004d3510804bb4c04f4a5a32";
        QTest::newRow("Windows line end") << QByteArray("4c4c4544004d3510804bb4c04f4a5a32\r\n")
                                          << true << "4c4c4544004d3510804bb4c04f4a5a32";
        QTest::newRow("blank file") << QByteArray(" \n") << true << QString();
        QTest::newRow("no file") << QByteArray() << false << QString();
    }
    void machineId() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("machine-id");
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(SystemDeviceInfo(path).describe().machineId, expected);
    }

    void qualifiedName_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("name");
        QTest::newRow("host and domain") << "kasa1" << "okul.local" << "kasa1.okul.local";
        QTest::newRow("no domain") << "kasa1" << "" << "kasa1";
        QTest::newRow("host already qualified") << "kasa1.okul.local" << "okul.local"
                                                << "kasa1.okul.local";
        QTest::newRow("no host") << "" << "okul.local" << "";
    }
    void qualifiedName() {
        QFETCH(QString, host);
        QFETCH(QString, domain);
        QFETCH(QString, name);
        QCOMPARE(SystemDeviceInfo::qualifiedName(host, domain), name);
    }

    // The name the pairing sends is this machine's, as the system names it.
    void thisMachinesName() {
        const QString system = QSysInfo::machineHostName();
        const QString name = SystemDeviceInfo().describe().dnsName;
        QVERIFY2(name == system || name.startsWith(system + u'.'), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(DeviceInfoTest)
#include "device_info_test.moc"
