#include "services/keychain_credential_store.h"
#include "services/memory_credential_store.h"

#include "await_task.h"
#include <QTest>

using namespace nelvo;
using nelvo::test::await;

class CredentialStoreTest : public QObject {
    Q_OBJECT
private slots:
    // The real store: the Secret Service on Linux. scripts/test provides an unlocked
    // throwaway keyring and sets NELVO_REQUIRE_KEYRING so that this never silently skips.
    void realStoreRoundTripsAToken() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            if (qEnvironmentVariableIsSet("NELVO_REQUIRE_KEYRING"))
                QFAIL("no session bus: the credential store cannot be reached");
            QSKIP("no session bus; run through scripts/test");
        }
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

    void memoryStoreCanBeMadeToFail() {
        MemoryCredentialStore store;
        await(store.writeToken("t"));
        store.failNext();
        QVERIFY_THROWS_EXCEPTION(CredentialError, await(store.readToken()));
        QCOMPARE(await(store.readToken()), QStringLiteral("t"));
    }
};

QTEST_GUILESS_MAIN(CredentialStoreTest)
#include "credential_store_test.moc"
