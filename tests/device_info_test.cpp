#include "services/system_device_info.h"

#include <QFile>
#include <QHostInfo>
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

    void dnsNameIsTheHostWithItsDomain() {
        const QString name = SystemDeviceInfo().describe().dnsName;
        QVERIFY(!name.isEmpty());
        QVERIFY(name.startsWith(QHostInfo::localHostName()));
        const QString domain = QHostInfo::localDomainName();
        if (!domain.isEmpty() && !QHostInfo::localHostName().contains('.'))
            QCOMPARE(name, QHostInfo::localHostName() + '.' + domain);
    }

    void realMachineIdIsRead() {
        if (!QFile::exists("/etc/machine-id"))
            QSKIP("this system has no /etc/machine-id");
        QFile file("/etc/machine-id");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(SystemDeviceInfo().describe().machineId,
                 QString::fromLatin1(file.readAll()).trimmed());
    }
};

QTEST_GUILESS_MAIN(DeviceInfoTest)
#include "device_info_test.moc"
