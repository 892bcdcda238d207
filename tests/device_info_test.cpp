#include "services/system_device_info.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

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

    // The names the pairing sends are this machine's: its host name as the system gives it
    // (with the domain, where there is one), and the id systemd gave it.
    void thisMachinesOwnNames() {
        char host[256] = {};
        QCOMPARE(gethostname(host, sizeof host - 1), 0);
        const QString system = QString::fromLocal8Bit(host);
        const DeviceDescription d = SystemDeviceInfo().describe();
        QVERIFY2(d.dnsName == system || d.dnsName.startsWith(system + u'.'), qPrintable(d.dnsName));
        QVERIFY(!d.dnsName.endsWith(u'.'));
        if (QFile::exists(QStringLiteral("/etc/machine-id")))
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                         .match(d.machineId)
                         .hasMatch(),
                     qPrintable(d.machineId));
    }
};

QTEST_GUILESS_MAIN(DeviceInfoTest)
#include "device_info_test.moc"
