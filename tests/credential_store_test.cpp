#include "platform/keychain_credential_store.h"

#include "await_task.h"
#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;
using nelvo::test::await;

namespace {
const QString kSecret = QStringLiteral("nelvo-token-9f2c47e1");
} // namespace

class CredentialStoreTest : public QObject {
    Q_OBJECT
private slots:
    // The real store is the Secret Service on Linux. scripts/test provides an unlocked
    // throwaway keyring and sets NELVO_REQUIRE_KEYRING so that no test silently skips.
    void init() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            if (qEnvironmentVariableIsSet("NELVO_REQUIRE_KEYRING"))
                QFAIL("no session bus: the credential store cannot be reached");
            QSKIP("no session bus; run through scripts/test");
        }
    }

    void realStoreRoundTripsAToken() {
        KeychainCredentialStore store(QStringLiteral("Nelvo POS test"),
                                      QStringLiteral("access_token"));
        await(store.deleteToken());
        QCOMPARE(await(store.readToken()), std::nullopt);

        await(store.writeToken(QStringLiteral("tok-1|ş")));
        QCOMPARE(await(store.readToken()), QStringLiteral("tok-1|ş"));
        await(store.writeToken(QStringLiteral("tok-2")));
        QCOMPARE(await(store.readToken()), QStringLiteral("tok-2"));

        await(store.deleteToken());
        QCOMPARE(await(store.readToken()), std::nullopt);
        // Deleting what is not there is not an error.
        await(store.deleteToken());
    }

    // Each service name has its own entry: a demo build never reads or removes the token of
    // the terminal on the same machine.
    void servicesAreKeptApart() {
        KeychainCredentialStore terminal(QStringLiteral("Nelvo POS test"),
                                         QStringLiteral("access_token"));
        KeychainCredentialStore demo(QStringLiteral("Nelvo POS test demo"),
                                     QStringLiteral("access_token"));
        await(terminal.writeToken(QStringLiteral("terminal")));
        await(demo.writeToken(QStringLiteral("demo")));
        QCOMPARE(await(terminal.readToken()), QStringLiteral("terminal"));
        QCOMPARE(await(demo.readToken()), QStringLiteral("demo"));
        await(demo.deleteToken());
        QCOMPARE(await(terminal.readToken()), QStringLiteral("terminal"));
        await(terminal.deleteToken());
    }

    // Without a Secret Service every operation fails as a credential error (which the session
    // shows), and the token is never written anywhere else in its place.
    void noSecretServiceIsAnError() {
#ifndef Q_OS_LINUX
        QSKIP("the Secret Service is the Linux credential store");
#endif
        if (qEnvironmentVariableIsSet("NELVO_NO_SECRET_SERVICE")) {
            KeychainCredentialStore store(QStringLiteral("Nelvo POS test"),
                                          QStringLiteral("access_token"));
            QVERIFY_THROWS_EXCEPTION(CredentialError, await(store.writeToken(kSecret)));
            QVERIFY_THROWS_EXCEPTION(CredentialError, await(store.readToken()));
            QVERIFY_THROWS_EXCEPTION(CredentialError, await(store.deleteToken()));
            return;
        }
        // In a child process whose session bus leads nowhere.
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NELVO_NO_SECRET_SERVICE"), QStringLiteral("1"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("noSecretServiceIsAnError")});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
        // Nothing landed in the child's home in the clear.
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(kSecret.toUtf8()), qPrintable(file.fileName()));
        }
    }
};

QTEST_GUILESS_MAIN(CredentialStoreTest)
#include "credential_store_test.moc"
