/*
 * Drives the terminal's session object, AuthState, against a scripted HTTP server and checks what
 * it keeps, sends and announces. A test fills the stores and the server's script, starts the
 * session, waits for loading to end, then provokes checks, sales or pairings and compares state,
 * recorded requests and the number of change signals. Stores and script must be ready before the
 * start, because restoring a stored token begins there by itself. Later tests resolve device ids
 * and parse users without a session, and some use a real settings file to see what lands on disk.
 */
#include "await_task.h"
#include "core/data_error.h"
#include "json_literal.h"
#include "memory_credential_store.h"
#include "memory_settings_store.h"
#include "platform/ini_settings_store.h"
#include "scripted_session.h"
#include "session/auth_state.h"
#include "session/device_ids.h"
#include "test_http_server.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

// Tests repeat its id 7, its name and its canteen name as literals, and some rows differ from it
// in just one member, so a change here has to be carried into those expectations.
const QByteArray kUser = j("{'user':{'id':7,'name':'Kantin "
                           "Görevlisi','email':null,'role':'cashier','canteen_id':3,'canteen_name':"
                           "'Atatürk Lisesi Kantini'}}");

// A session against a scripted server, with in-memory stores that the test fills first.
struct Fixture : ScriptedSession {
    // Null until start() has run. Tests clear it after the set-up so that the counts cover only
    // the step under test.
    std::unique_ptr<QSignalSpy> changes;

    // These two values reappear in the pairing request as uuid1 and device_name, which
    // activatePairsAndStoresTheToken compares byte for byte.
    Fixture() {
        device.description = {QStringLiteral("{M-1}"), QStringLiteral("kasa1.okul.local")};
    }

    // The default of one hour keeps the timer from firing within a test, so exact request counts
    // hold. Tests that want real beats pass 100 or 150 ms. The spy needs an existing session, so
    // it is attached after startSession.
    void start(std::chrono::milliseconds heartbeat = 1h) {
        SessionOptions options;
        options.heartbeat = heartbeat;
        startSession(options);
        changes = std::make_unique<QSignalSpy>(auth.get(), &AuthState::changed);
    }

    // Leaves a restored, online session with user 7, one recorded request and an empty spy. Token
    // and reply are set before start() because the restore uses both at once. The QTRY macro
    // contains a bare return, so this helper has to stay void.
    void startPaired(std::chrono::milliseconds heartbeat = 1h) {
        credentials.setToken(QStringLiteral("tok"));
        server.setDefaultReply(ScriptedReply::json(200, kUser));
        start(heartbeat);
        QTRY_VERIFY(!auth->loading());
        changes->clear();
    }
};

// A cash sale whose outcome the caller does not wait for.
QCoro::Task<> saleIgnoringItsEnd(ApiClient* client) {
    // Swallowing the refusal lets a test await this task to its end without the exception coming
    // out there. Other exception types still pass through.
    try {
        co_await client->post(QStringLiteral("/api/pos/checkout/cash"), Json::object());
    } catch (const ApiException&) {
    }
}

// Shared with downOrUser, which is a plain function and can capture nothing. It outlives a data
// row, so a test sets it before installing the handler.
bool isDown = false;

// The last member set to true drops the connection without an answer, so the 200 beside it never
// reaches the client.
ScriptedReply downOrUser(const RecordedRequest&) {
    return isDown ? ScriptedReply{200, {}, {}, 0, true} : ScriptedReply::json(200, kUser);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Fixtures are local to the test function, so every row starts with fresh
// stores and a fresh server.
class AuthStateTest : public QObject {
    Q_OBJECT
private slots:
    // With no token in the store, loading must end without a user, a lock or a running heartbeat.
    void firstStartWithoutTokenSendsNothing() {
        Fixture f;
        f.start();
        QTRY_VERIFY(!f.auth->loading());
        QVERIFY(!f.auth->user());
        QVERIFY(!f.auth->locked());
        QVERIFY(!f.auth->heartbeatRunning());
        // The first request the server ever sees is the pairing's.
        f.server.setDefaultReply(ScriptedReply::json(422, j("{'message':'Kod geçersiz.'}")));
        // Nothing is returned to await here, so the test first waits for the request to arrive and
        // then for loading to end. Checking loading alone could pass before the pairing is under
        // way.
        f.auth->startActivate(QStringLiteral("123456"));
        QTRY_VERIFY(!f.server.requests().isEmpty());
        QTRY_VERIFY(!f.auth->loading());
        // A request sent during start-up would still be in this list and would make the size 2, so
        // this also proves that the start was silent.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests()[0].path, QByteArray("/api/pos/activate"));
    }

    void storedTokenRestoresTheUser() {
        Fixture f;
        f.startPaired();
        // The restore costs exactly one request, the one for the current user, carrying the stored
        // token as bearer.
        QCOMPARE(f.server.requests().size(), 1);
        const RecordedRequest& me = f.server.requests()[0];
        QCOMPARE(me.path, QByteArray("/api/pos/me"));
        QCOMPARE(me.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(f.auth->user()->id, 7);
        QCOMPARE(f.auth->user()->name, u"Kantin Görevlisi"_qs);
        QVERIFY(f.auth->online() && !f.auth->offline());
        // The restore copies the canteen name into the settings, where a later offline start can
        // find it.
        QCOMPARE(f.settings.value("canteen_name"), u"Atatürk Lisesi Kantini"_qs);
        QVERIFY(f.auth->heartbeatRunning());
    }

    void serverDownOpensOfflineUntilAGoodCheck_data() {
        QTest::addColumn<QString>("storedCanteen");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("stored canteen name")
            << u"Fen Lisesi Kantini"_qs << u"Fen Lisesi Kantini"_qs;
        QTest::newRow("none stored") << QString() << u"Nelvo POS"_qs;
    }
    void serverDownOpensOfflineUntilAGoodCheck() {
        QFETCH(QString, storedCanteen);
        QFETCH(QString, shownName);
        Fixture f;
        if (!storedCanteen.isEmpty())
            f.settings.setValue("canteen_name", storedCanteen);
        f.credentials.setToken(QStringLiteral("tok"));
        isDown = true;
        f.server.setHandler(downOrUser);
        // A short beat lets the session's own timer do the checks, as this test never calls
        // checkSession() itself.
        f.start(150ms);
        QTRY_VERIFY(!f.auth->loading());
        QVERIFY(f.auth->offline() && !f.auth->online());
        QCOMPARE(f.auth->user()->id, 0);
        QCOMPARE(f.auth->user()->name, shownName);
        // In the second row both sides are empty: an unset canteen name falls back to QString(),
        // which equals the empty stored value.
        QCOMPARE(f.auth->user()->canteenName.value_or(QString()), storedCanteen);
        // An unreachable server has not refused the token, so it must be kept for the later
        // checks.
        QCOMPARE(f.credentials.token(), QStringLiteral("tok"));

        // Further failed checks change nothing and say nothing.
        const qsizetype before = f.server.requests().size();
        // Uses at least, not exactly, because the timer keeps beating while the test polls.
        QTRY_VERIFY(f.server.requests().size() >= before + 2);
        f.changes->clear();
        // The handler reads the flag on each request, so the next beat gets the real user without
        // the script being replaced.
        isDown = false;
        QTRY_VERIFY(f.auth->online());
        QCOMPARE(f.auth->user()->id, 7);
        // Going online and swapping user 0 for user 7 are announced together, in one signal.
        QCOMPARE(f.changes->size(), 1);
        // More good checks with the same user: silent.
        const qsizetype checked = f.server.requests().size();
        QTRY_VERIFY(f.server.requests().size() >= checked + 2);
        QCOMPARE(f.changes->size(), 1);
    }

    // A 401 locks even with an empty body, while a 403 locks only with a lock code such as
    // device_revoked. The plain 403 still ends the session, but without the lock notice.
    void startUpRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("locked");
        QTest::newRow("401 empty body") << 401 << QByteArray() << true;
        QTest::newRow("403 device_revoked")
            << 403 << QByteArray(j("{'code':'device_revoked'}")) << true;
        QTest::newRow("403 without a lock code")
            << 403 << QByteArray(j("{'message':'Yasak'}")) << false;
    }
    void startUpRefusals() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, locked);
        Fixture f;
        f.settings.setValue("canteen_name", u"Kantin"_qs);
        f.settings.setValue("device_uuid1", "u1");
        f.settings.setValue("device_uuid2", "u2");
        f.credentials.setToken(QStringLiteral("tok"));
        f.server.setDefaultReply(ScriptedReply::json(status, body));
        f.start();
        QTRY_VERIFY(!f.auth->loading());
        QVERIFY(!f.auth->user());
        QCOMPARE(f.auth->locked(), locked);
        if (locked)
            QCOMPARE(f.auth->lockMessageText(),
                     u"Yeni cihazda oturum açıldığından dolayı şu an POS kullanılamıyor."_qs);
        // The token has to go from both places: the store, or the next start would use it again,
        // and the client, or later calls would still send it.
        QVERIFY(!f.credentials.token());
        QVERIFY(!f.auth->client().hasToken());
        QVERIFY(!f.auth->heartbeatRunning());
        // What survives the end of a session.
        QCOMPARE(f.settings.value("canteen_name"), u"Kantin"_qs);
        QCOMPARE(f.settings.value("device_uuid1"), u"u1"_qs);
        QCOMPARE(f.settings.value("device_uuid2"), u"u2"_qs);
        // The slot can be claimed once per lock. For a locked row the two calls give true then
        // false; for the unlocked row both give false.
        QCOMPARE(f.auth->takeLockDialogSlot(), locked);
        QVERIFY(!f.auth->takeLockDialogSlot());
    }

    // Client errors such as 404 and 422 show that the server is reachable, so they leave the
    // session online. Server errors, a dropped connection and a 200 without a usable user count as
    // offline.
    void heartbeatReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("goesOffline");
        QTest::newRow("404 changes nothing") << 404 << false << false;
        QTest::newRow("422 changes nothing") << 422 << false << false;
        QTest::newRow("503 marks offline") << 503 << false << true;
        QTest::newRow("500 marks offline") << 500 << false << true;
        QTest::newRow("no reply marks offline") << 200 << true << true;
        QTest::newRow("200 without a user marks offline") << 200 << false << true;
    }
    void heartbeatReplies() {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(bool, goesOffline);
        Fixture f;
        f.startPaired();
        // The body is an empty object in every row, which is what makes the 200 row a valid reply
        // that lacks a user. With drop set, status and body play no part.
        f.server.setDefaultReply({status, {{"Content-Type", "application/json"}}, "{}", 0, drop});
        // The second check gets the same reply as the first, so the count of 1 below proves that
        // only the change to offline is announced, not each failure.
        for (int i = 0; i < 2; ++i)
            await(f.auth->checkSession());
        QCOMPARE(f.auth->offline(), goesOffline);
        QCOMPARE(f.auth->online(), !goesOffline);
        QCOMPARE(f.changes->size(), goesOffline ? 1 : 0);
        // Neither outcome signs the user out or stops the heartbeat, so the session can recover by
        // itself.
        QCOMPARE(f.auth->user()->id, 7);
        QVERIFY(f.auth->heartbeatRunning());
    }

    // Only id and name count as visible. A reply with id 7, the same name and canteen 'Yeni' gives
    // 0 signals, while the same id with the name 'Ayşe' gives 1.
    void checkNotifiesOnlyOnVisibleChange_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("notifications");
        QTest::newRow("same id and name") << kUser << 0;
        QTest::newRow("only the canteen changed")
            << QByteArray(j("{'user':{'id':7,'name':'Kantin Görevlisi','canteen_name':'Yeni'}}"))
            << 0;
        QTest::newRow("another name") << QByteArray(j("{'user':{'id':7,'name':'Ayşe'}}")) << 1;
        QTest::newRow("another id")
            << QByteArray(j("{'user':{'id':8,'name':'Kantin Görevlisi'}}")) << 1;
    }
    void checkNotifiesOnlyOnVisibleChange() {
        QFETCH(QByteArray, user);
        QFETCH(int, notifications);
        Fixture f;
        f.startPaired();
        f.server.setDefaultReply(ScriptedReply::json(200, user));
        await(f.auth->checkSession());
        QCOMPARE(f.changes->size(), notifications);
        // The canteen name is only stored at pairing and restore.
        QCOMPARE(f.settings.value("canteen_name"), u"Atatürk Lisesi Kantini"_qs);
    }

    void lockFromAnotherCallStopsTheHeartbeatOnce() {
        Fixture f;
        f.startPaired();
        f.server.setDefaultReply(ScriptedReply::json(401, j("{'code':'device_revoked'}")));
        // Two sales are refused in a row. Both must throw, but only the first changes the state,
        // so the signal count stays at 1.
        for (int i = 0; i < 2; ++i) {
            try {
                await(f.auth->client().post("/api/pos/checkout/cash", Json::object()));
                // Reached only if the post returns normally. QFAIL then records the failure and
                // leaves the test.
                QFAIL("the sale was not refused");
            } catch (const ApiException& e) {
                QVERIFY(e.isSessionLock());
            }
        }
        QVERIFY(f.auth->locked());
        QCOMPARE(f.changes->size(), 1);
        QVERIFY(!f.auth->heartbeatRunning());
        QVERIFY(f.auth->user()); // the sales screen stays under the notice

        // A lock pending: checks send nothing.
        const qsizetype sent = f.server.requests().size();
        // The call still completes normally; it just returns without a request, so the request
        // count stays the same.
        await(f.auth->checkSession());
        QCOMPARE(f.server.requests().size(), sent);

        QVERIFY(f.auth->takeLockDialogSlot());
        QVERIFY(!f.auth->takeLockDialogSlot());
        // Ends the locked session: user, lock and stored token go together, with one more signal,
        // which brings the total to 2.
        await(f.auth->acknowledgeLockAndLogout());
        QCOMPARE(f.changes->size(), 2);
        QVERIFY(!f.auth->user() && !f.auth->locked() && !f.credentials.token());

        // Pairing again resets the claim: the next lock is shown again.
        f.server.setDefaultReply(ScriptedReply::json(200, j("{'token':'tok2','user':{'id':7}}")));
        await(f.auth->activate("123456"));
        // Here the lock comes from a check and a bare 401, not from a sale with a code. Both ways
        // lead to the same locked state.
        f.server.setDefaultReply(ScriptedReply::json(401, "{}"));
        await(f.auth->checkSession());
        QVERIFY(f.auth->locked());
        QVERIFY(f.auth->takeLockDialogSlot());
    }

    void checkDropsAReplyThatArrivesAfterTheSessionEnded() {
        Fixture f;
        f.startPaired();
        // The check would get a good user and any other path a refusal, so one handler serves both
        // the late reply and the call that ends the session.
        f.server.setHandler([](const RecordedRequest& r) {
            return r.path == "/api/pos/me" ? ScriptedReply::json(200, kUser)
                                           : ScriptedReply::json(401, "{}");
        });
        // The check's reply waits until the session has ended.
        f.server.setHolding(true);
        // Started but not awaited: awaiting it here would never finish, as the server is holding
        // its reply.
        auto check = f.auth->checkSession();
        // Two requests are the restore's and the check's. The check must have arrived before
        // holding is switched off, or it would be answered at once and nothing would be late.
        QVERIFY(f.server.waitForRequests(2));
        f.server.setHolding(false);
        try {
            // This 401 locks the session while the check is still in flight. The exception is
            // expected and of no interest here.
            await(f.auth->client().post("/api/pos/barcode", Json::object()));
        } catch (const ApiException&) {
        }
        await(f.auth->acknowledgeLockAndLogout());
        // The returned count proves that the check's reply really was still held back until now.
        QCOMPARE(f.server.releaseHeld(), 1);
        // Waits until the check has dealt with its reply. Had it accepted the user, user 7 would
        // be back after the logout.
        await(std::move(check));
        QVERIFY(!f.auth->user());
    }

    // A reply held back while the terminal is paired anew must not touch the new session.
    void lateReplyOfAnEarlierSessionLeavesTheNewOne_data() {
        QTest::addColumn<bool>("heartbeat");
        QTest::addColumn<ScriptedReply>("late");
        // The heartbeat column picks the call that is overtaken: false sends a sale, true a
        // session check.
        QTest::newRow("refusal of a sale")
            << false << ScriptedReply::json(401, j("{'code':'device_revoked'}"));
        QTest::newRow("refusal of a check") << true << ScriptedReply::json(401, "{}");
        QTest::newRow("network failure of a check") << true << ScriptedReply{200, {}, {}, 0, true};
        QTest::newRow("server error of a check") << true << ScriptedReply::json(503, "{}");
        QTest::newRow("other user of a check")
            << true << ScriptedReply::json(200, j("{'user':{'id':99,'name':'Eski'}}"));
    }
    void lateReplyOfAnEarlierSessionLeavesTheNewOne() {
        QFETCH(bool, heartbeat);
        QFETCH(ScriptedReply, late);
        Fixture f;
        f.startPaired();
        f.server.setHandler([late](const RecordedRequest&) { return late; });
        f.server.setHolding(true);
        const qsizetype before = f.server.requests().size();
        QCoro::Task<> old =
            heartbeat ? f.auth->checkSession() : saleIgnoringItsEnd(&f.auth->client());
        // The old request has to be held at the server before the script changes, otherwise it
        // would be answered from the new one.
        QVERIFY(f.server.waitForRequests(int(before) + 1));

        f.server.setHolding(false);
        f.server.setHandler([](const RecordedRequest& r) {
            return r.path == "/api/pos/activate"
                       ? ScriptedReply::json(200,
                                             j("{'token':'tok2','user':{'id':8,'name':'Yeni'}}"))
                       : ScriptedReply::json(200, kUser);
        });
        // Pairs again without a logout, so the old call is still pending when the new session
        // begins as user 8.
        await(f.auth->activate("123456"));
        QVERIFY(f.auth->user() && !f.auth->locked() && f.auth->online());
        // Drops the signals of the pairing itself, so that the final count of 0 speaks only of the
        // late reply.
        f.changes->clear();

        QCOMPARE(f.server.releaseHeld(), 1);
        await(std::move(old));
        QVERIFY(!f.auth->locked());
        QVERIFY(f.auth->online() && !f.auth->offline());
        // 'Yeni' can only come from the second pairing: the first session had another name, and
        // the late reply in the last row carries 'Eski'.
        QCOMPARE(f.auth->user()->name, u"Yeni"_qs);
        QVERIFY(f.auth->heartbeatRunning());
        QCOMPARE(f.changes->size(), 0);
    }

    void activatePairsAndStoresTheToken() {
        Fixture f;
        f.start();
        QTRY_VERIFY(!f.auth->loading());
        f.changes->clear();
        f.server.setDefaultReply(ScriptedReply::json(
            200, j("{'token':'new-token','user':{'id':9,'name':'Kasa','canteen_name':'Merkez'}}")));
        // Loading is already over when activate() returns, so the flag can be seen true only from
        // inside the signal. One signal marks the start and one the result, which makes the 2
        // above it.
        bool wasLoading = false;
        connect(f.auth.get(), &AuthState::changed, this, [&] { wasLoading |= f.auth->loading(); });
        // The blanks and the line break are there to be trimmed; the request body below carries a
        // plain 123456.
        await(f.auth->activate("  123456 \n"));

        QCOMPARE(f.changes->size(), 2);
        QVERIFY(wasLoading);
        QVERIFY(!f.auth->loading());
        QCOMPARE(f.auth->user()->id, 9);
        QVERIFY(!f.auth->error());
        QVERIFY(f.auth->heartbeatRunning());
        QCOMPARE(f.credentials.token(), QStringLiteral("new-token"));
        // The server address is stored only once a pairing succeeds; activateFailures checks that
        // it stays unset otherwise.
        QCOMPARE(f.settings.value("api_base_url"), f.server.baseUrl());
        QCOMPARE(f.settings.value("canteen_name"), u"Merkez"_qs);

        const RecordedRequest& request = f.server.requests().last();
        QCOMPARE(request.path, QByteArray("/api/pos/activate"));
        QVERIFY(!request.hasHeader("Authorization"));
        // Generated during the pairing, so its value is read back from the settings to build the
        // expected body. The comparison is on bytes, so the order of the members matters too.
        const QString uuid2 = *f.settings.value("device_uuid2");
        QCOMPARE(request.body, QByteArray(j("{'code':'123456','uuid1':'{M-1}','uuid2':'")) +
                                   uuid2.toUtf8() +
                                   j("','device_name':'kasa1.okul.local','platform':'windows'}"));
        // Later calls carry the new token.
        await(f.auth->checkSession());
        QCOMPARE(f.server.requests().last().header("Authorization"),
                 QByteArray("Bearer new-token"));
    }

    // Offline, the session says why when the connection does (here a proxy that wants a
    // password), and stops saying it once the failure is another or the server answers.
    void offlineSaysWhyWhenTheConnectionDoes() {
        Fixture f;
        f.credentials.setToken(QStringLiteral("tok"));
        // The handler holds a reference to this variable, so assigning to it changes the reply to
        // the next beat.
        enum { Proxy, Down, Up } state = Proxy;
        f.server.setHandler([&state](const RecordedRequest&) {
            // The scripted server plays the proxy here: 407 is the HTTP status for a proxy that
            // demands authentication.
            if (state == Proxy)
                return ScriptedReply{407, {{"Proxy-Authenticate", "Basic realm=\"okul\""}},
                                     "<html>407</html>", 0, false};
            if (state == Down)
                return ScriptedReply{200, {}, {}, 0, true};
            return ScriptedReply::json(200, kUser);
        });
        f.start(100ms);
        QTRY_VERIFY(!f.auth->loading());
        QVERIFY(f.auth->offline());
        QCOMPARE(f.auth->offlineReason(), ApiException::proxyPasswordMessage());
        state = Down;
        // Still offline, but the cause is now a dropped connection, so the proxy text must go. The
        // macro polls until a beat has noticed the change.
        QTRY_COMPARE(f.auth->offlineReason(), QString());
        QVERIFY(f.auth->offline());
        state = Proxy;
        QTRY_COMPARE(f.auth->offlineReason(), ApiException::proxyPasswordMessage());
        state = Up;
        QTRY_VERIFY(f.auth->online());
        QCOMPARE(f.auth->offlineReason(), QString());
    }

    // A message from the server is shown as it is, while a lost connection or a 200 with unusable
    // content gets the general network text. A 401 here refuses the code and must not lock, since
    // there is no session yet.
    void activateFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("error");
        const QString network = u"Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin."_qs;
        QTest::newRow("refused code")
            << 422 << QByteArray(j("{'message':'Kurulum kodu geçersiz.'}")) << false
            << u"Kurulum kodu geçersiz."_qs;
        QTest::newRow("401 is an ordinary error")
            << 401 << QByteArray(j("{'message':'Kod süresi doldu.'}")) << false
            << u"Kod süresi doldu."_qs;
        QTest::newRow("no reply") << 200 << QByteArray() << true << network;
        QTest::newRow("the network's proxy wants a password")
            << 407 << QByteArray() << false << ApiException::proxyPasswordMessage();
        QTest::newRow("token missing")
            << 200 << QByteArray(j("{'user':{'id':1}}")) << false << network;
        QTest::newRow("token not text")
            << 200 << QByteArray(j("{'token':5,'user':{'id':1}}")) << false << network;
        QTest::newRow("user id not an integer")
            << 200 << QByteArray(j("{'token':'t','user':{'id':'1'}}")) << false << network;
    }
    void activateFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, error);
        Fixture f;
        f.start();
        QTRY_VERIFY(!f.auth->loading());
        f.changes->clear();
        f.server.setDefaultReply({status, {{"Content-Type", "application/json"}}, body, 0, drop});
        await(f.auth->activate("654321"));
        QCOMPARE(f.auth->error(), error);
        QVERIFY(!f.auth->user());
        QVERIFY(!f.auth->locked());
        QVERIFY(!f.auth->heartbeatRunning());
        // A failed pairing leaves nothing behind: no token in the store or the client, and no
        // server address.
        QVERIFY(!f.credentials.token());
        QVERIFY(!f.auth->client().hasToken());
        QVERIFY(!f.settings.value("api_base_url"));
        // One signal when loading starts and one when it ends with the error.
        QCOMPARE(f.changes->size(), 2);
    }

    // A PC that cannot say what it is sends nothing, and says so: the network is not to blame.
    void activateFailsWhenTheDeviceCannotBeDescribedOrStored_data() {
        // A device failure puts its own message into the error text. A failing credential store
        // falls back to the general network text.
        QTest::addColumn<bool>("deviceFails");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<QString>("error");
        QTest::newRow("device information")
            << true << false
            << u"Kasa eşlenemedi: Makine kimliği okunamadı: Erişim engellendi. Bilgisayarın "
               "yöneticisine başvurun."_qs;
        QTest::newRow("credential store")
            << false << true << u"Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin."_qs;
    }
    void activateFailsWhenTheDeviceCannotBeDescribedOrStored() {
        QFETCH(bool, deviceFails);
        QFETCH(bool, storeFails);
        QFETCH(QString, error);
        Fixture f;
        f.start();
        QTRY_VERIFY(!f.auth->loading());
        f.device.fails = deviceFails;
        f.server.setDefaultReply(ScriptedReply::json(200, j("{'token':'t','user':{'id':1}}")));
        // Armed after start-up, so that saving the new token is what fails.
        if (storeFails)
            f.credentials.failNext();
        await(f.auth->activate("111111"));
        QCOMPARE(f.auth->error(), error);
        QVERIFY(!f.auth->user());
        QVERIFY(!f.auth->heartbeatRunning());
        // Device data is gathered before anything is sent, so its failure means 0 requests. The
        // store is needed only once the reply has brought a token, hence 1.
        QCOMPARE(f.server.requests().size(), deviceFails ? 0 : 1);
    }

    void deviceIdsAreStable() {
        Fixture f;
        f.start();
        QTRY_VERIFY(!f.auth->loading());
        f.server.setDefaultReply(ScriptedReply::json(200, j("{'token':'t','user':{'id':1}}")));
        await(f.auth->activate("111111"));
        // Pairing twice must send identical bodies, which shows that uuid2 is generated once and
        // then taken from the settings.
        await(f.auth->activate("111111"));
        const QByteArray first = f.server.requests()[0].body;
        QCOMPARE(f.server.requests()[1].body, first);

        // Deleting the stored values keeps the machine's id and makes a new uuid2.
        f.settings.remove("device_uuid1");
        f.settings.remove("device_uuid2");
        await(f.auth->activate("111111"));
        const Json before = Json::parse(first.toStdString());
        // Index 2 is the third pairing. This relies on the session sending nothing in between,
        // which the one-hour heartbeat ensures.
        const Json after = Json::parse(f.server.requests()[2].body.toStdString());
        QVERIFY(after["uuid1"] == before["uuid1"]);
        QVERIFY(after["uuid2"] != before["uuid2"]);
    }

    // An invalid QVariant means the key is absent, while QVariant(QString()) is valid and holds an
    // empty text. The empty text still counts as stored and must not be replaced.
    void deviceIdsWithoutAMachineId_data() {
        QTest::addColumn<QVariant>("stored"); // null: never stored
        QTest::addColumn<bool>("expectNew");
        QTest::newRow("stored id is kept") << QVariant(u"old-id"_qs) << false;
        QTest::newRow("stored empty id is kept") << QVariant(QString()) << false;
        QTest::newRow("nothing stored: a new one") << QVariant() << true;
    }
    void deviceIdsWithoutAMachineId() {
        QFETCH(QVariant, stored);
        QFETCH(bool, expectNew);
        MemorySettingsStore settings;
        // Left without a description, so there is no machine id and the settings are the only
        // source for uuid1.
        FixedDeviceInfo device;
        if (stored.isValid())
            settings.setValue("device_uuid1", stored.toString());
        const DeviceIds ids = await(DeviceIds::resolve(&settings, &device));
        // 36 characters is a UUID written without braces: 32 hex digits and 4 hyphens.
        if (expectNew)
            QCOMPARE(ids.uuid1.size(), 36);
        else
            QCOMPARE(ids.uuid1, stored.toString());
        // A new id must be written back at once, or the next call would produce a different one.
        QCOMPARE(settings.value("device_uuid1"), ids.uuid1);
        QCOMPARE(ids.platform, u"windows"_qs);
    }

    void legacyTokenMovesIntoTheCredentialStore() {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(200, kUser));
        // A real file is used because the test looks at the bytes on disk, which the in-memory
        // store cannot show.
        IniSettingsStore settings(path);
        settings.setValue("api_token", "legacy-secret-token");
        MemoryCredentialStore credentials;
        FixedDeviceInfo device;
        // Declared after the stores, the device and the server, so it is destroyed before the
        // things it works with.
        AuthState auth(settings, credentials, device, {server.baseUrl()});
        QTRY_VERIFY(!auth.loading());
        QCOMPARE(credentials.token(), QStringLiteral("legacy-secret-token"));
        QCOMPARE(server.requests().value(0).header("Authorization"),
                 QByteArray("Bearer legacy-secret-token"));
        QVERIFY(!settings.value("api_token"));
        // Reads the raw file, because a key missing from the settings interface would not prove
        // that the text has left the disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("legacy-secret-token"));
    }

    void legacyTokenStaysWhenTheStoreRefusesIt() {
        MemorySettingsStore settings;
        settings.setValue("api_token", "legacy");
        MemoryCredentialStore credentials;
        // Armed before the session exists, since the move into the credential store happens during
        // its start.
        credentials.failNext();
        FixedDeviceInfo device;
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(200, kUser));
        AuthState auth(settings, credentials, device, {server.baseUrl()});
        QTRY_VERIFY(!auth.loading());
        // The refused move must not cost the user the session: the old token still serves for this
        // run.
        QVERIFY(auth.user());
        QCOMPARE(settings.value("api_token"), u"legacy"_qs); // tried again next start
    }

    void pairedTokenNeverReachesTheSettingsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(
            200, j("{'token':'paired-secret-token','user':{'id':1,'canteen_name':'K'}}")));
        IniSettingsStore settings(path);
        MemoryCredentialStore credentials;
        FixedDeviceInfo device;
        AuthState auth(settings, credentials, device, {server.baseUrl()});
        QTRY_VERIFY(!auth.loading());
        await(auth.activate("123456"));
        QVERIFY(auth.user());
        QCOMPARE(credentials.token(), QStringLiteral("paired-secret-token"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Proves that the pairing did write to this file, without which the missing token in the
        // next check would mean nothing.
        QVERIFY(text.contains("canteen_name"));
        QVERIFY(!text.contains("paired-secret-token"));
    }

    void storedBaseUrlIsUsedForTheRestore() {
        TestHttpServer other;
        QVERIFY(other.start());
        other.setDefaultReply(ScriptedReply::json(200, kUser));
        Fixture f;
        // The stored address takes precedence over the fixture's own server, which must see no
        // request. The added slash covers an address saved with one at its end.
        f.settings.setValue("api_base_url", other.baseUrl() + "/");
        f.credentials.setToken(QStringLiteral("tok"));
        f.start();
        QTRY_VERIFY(!f.auth->loading());
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(f.server.requests().size(), 0);
    }

    // Only the id is required, and null counts the same as a missing member. A wrong type is
    // refused, not converted: '1' as text and 1.5 both fail, even for the optional members.
    void userParsing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("all members") << QByteArray(j("{'id':1,'name':'A','email':'a@b','role':'r','"
                                                     "canteen_id':2,'canteen_name':'K'}"))
                                     << true;
        QTest::newRow("only id") << QByteArray(j("{'id':1}")) << true;
        QTest::newRow("nulls") << QByteArray(j("{'id':1,'name':null,'email':null,'role':null,'"
                                               "canteen_id':null,'canteen_name':null}"))
                               << true;
        QTest::newRow("id missing") << QByteArray(j("{'name':'A'}")) << false;
        QTest::newRow("id as text") << QByteArray(j("{'id':'1'}")) << false;
        QTest::newRow("id fractional") << QByteArray(j("{'id':1.5}")) << false;
        QTest::newRow("name a number") << QByteArray(j("{'id':1,'name':5}")) << false;
        QTest::newRow("email a number") << QByteArray(j("{'id':1,'email':5}")) << false;
        QTest::newRow("role a list") << QByteArray(j("{'id':1,'role':[]}")) << false;
        QTest::newRow("canteen_id as text") << QByteArray(j("{'id':1,'canteen_id':'2'}")) << false;
        QTest::newRow("canteen_name a bool")
            << QByteArray(j("{'id':1,'canteen_name':true}")) << false;
    }
    void userParsing() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        // Parsed outside the exception check, so a typing mistake in a row fails the test instead
        // of passing as a refused user.
        const Json object = Json::parse(json.toStdString());
        if (valid) {
            const UserSession user = UserSession::fromJson(object);
            QCOMPARE(user.id, 1);
        } else {
            QVERIFY_THROWS_EXCEPTION(DataError, UserSession::fromJson(object));
        }
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop for timers and sockets
// without needing a display. The moc include after it is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(AuthStateTest)
#include "auth_state_test.moc"
