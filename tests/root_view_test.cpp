#include "await_task.h"
#include "json_literal.h"
#include "sales/pos_state.h"
#include "scripted_session.h"
#include "ui/kit/nelvo_pos_app.h"
#include "window_driver.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kUser = j("{'user':{'id':7,'name':'Kasa 1','canteen_name':'Lise Kantini'}}");

// Counts the dialogs the kit opens: every growth of its stack.
class DialogCounter : public QObject {
    Q_OBJECT
public:
    QObject* dialogs = nullptr;
    int opens = 0;
    int depth = 0;
public slots:
    void changed() {
        const int now = int(dialogs->property("stack").toList().size());
        if (now > depth)
            opens += now - depth;
        depth = now;
    }
};

// The root in a real window against a scripted server.
struct RootFixture : ScriptedSession, WindowDriver {
    void start() {
        startSession();
        QVERIFY(showRoot(view, {1366, 768}));
        QVERIFY2(view.status() == QQuickView::Ready,
                 qPrintable(view.errors().value(0).toString()));
        QQmlExpression kit(view.engine()->contextForObject(view.rootObject()), view.rootObject(),
                           QStringLiteral("PosDialogs"));
        counter.dialogs = kit.evaluate().value<QObject*>();
        QVERIFY(counter.dialogs);
        QVERIFY(
            QObject::connect(counter.dialogs, SIGNAL(stackChanged()), &counter, SLOT(changed())));
    }

    int opened() const { return counter.opens; }
    QString page() const { return view.rootObject()->property("page").toString(); }
    bool noticeVisible() const { return find("posAlertCard") != nullptr; }
    QList<QObject*> openDialogs() const {
        QList<QObject*> list;
        for (const QVariant& dialog : counter.dialogs->property("stack").toList())
            list.append(dialog.value<QObject*>());
        return list;
    }

    DialogCounter counter;
};

} // namespace

class RootViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { NelvoPosApp::applyApplicationLook(); }

    void progressPageWhileRestoringThenTheSalesScreen() {
        RootFixture f;
        f.credentials.setToken(QStringLiteral("tok"));
        f.server.setDefaultReply(ScriptedReply::json(200, kUser));
        f.server.setHolding(true);
        f.start();
        QVERIFY(f.server.waitForRequests(1));
        QCOMPARE(f.page(), QStringLiteral("progress"));
        QVERIFY(f.find("progressPage"));
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_COMPARE(f.page(), QStringLiteral("pos"));
        QTRY_VERIFY(f.find("posScreen"));
        QTRY_VERIFY(f.find("namePill"));
        QCOMPARE(f.find("topBar")->property("name").toString(), QStringLiteral("Kasa 1"));
    }

    // A barcode scanned while the stored session is restored (a silent network makes that
    // wait) is kept and goes into the cart once the sales screen is there.
    void readingDuringTheRestoreIsKept() {
        RootFixture f;
        f.credentials.setToken(QStringLiteral("tok"));
        f.server.setHandler([](const RecordedRequest& r) {
            if (r.path == "/api/pos/barcode")
                return ScriptedReply::json(200, j("{'id':4,'name':'Simit','price':12.5}"));
            if (r.path == "/api/pos/favorites" || r.path == "/api/pos/catalog")
                return ScriptedReply::json(200, j("{'products':[],'categories':[]}"));
            return ScriptedReply::json(200, kUser);
        });
        f.server.setHolding(true);
        f.start();
        QVERIFY(f.server.waitForRequests(1));
        QCOMPARE(f.page(), QStringLiteral("progress"));
        QTRY_VERIFY(f.find("startupCapture") && f.find("startupCapture")->hasActiveFocus());
        f.type(QStringLiteral("8690000000196"));
        f.enter();
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(f.find("posScreen"));
        auto* pos = f.find("posScreen")->property("posState").value<PosState*>();
        QTRY_COMPARE(pos->itemCount(), 1);
        QCOMPARE(pos->cart().first().product.name, u"Simit"_qs);
    }

    void noTokenShowsTheSetupScreen() {
        RootFixture f;
        f.start();
        QTRY_COMPARE(f.page(), QStringLiteral("setup"));
        QTRY_VERIFY(f.find("setupScreen"));
        QCOMPARE(f.opened(), 0);
    }

    void lockAtStartShowsTheNoticeOverTheSetupScreenOnce() {
        RootFixture f;
        f.credentials.setToken(QStringLiteral("tok"));
        f.server.setDefaultReply(ScriptedReply::json(401, "{}"));
        f.server.setHolding(true); // the refusal comes once the window is up
        f.start();
        QVERIFY(f.server.waitForRequests(1));
        f.server.setHolding(false);
        f.server.releaseHeld();
        // Once the lock is set the progress page gives way at once.
        QTRY_COMPARE(f.page(), QStringLiteral("setup"));
        QTRY_COMPARE(f.opened(), 1);
        QCOMPARE(f.find("alertMessage")->property("text").toString(),
                 u"Yeni cihazda oturum açıldığından dolayı şu an POS kullanılamıyor."_qs);

        // Neither Escape nor a tap beside it closes the notice.
        QTRY_VERIFY(f.openDialogs().first()->property("opened").toBool());
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(drainQueuedCalls());
        // A closing dialog stays drawn through its exit transition: ask whether it is closing.
        QVERIFY(f.noticeVisible());
        QCOMPARE(f.openDialogs().size(), 1);
        QVERIFY(f.openDialogs().first()->property("opened").toBool());

        f.tap(f.find("alertOkButton"));
        QTRY_VERIFY(!f.noticeVisible());
        QTRY_VERIFY(!f.auth->locked());
        QCOMPARE(f.page(), QStringLiteral("setup"));
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.opened(), 1);
    }

    void lockDuringSalesKeepsTheSalesScreenUnderOneNotice() {
        RootFixture f;
        f.credentials.setToken(QStringLiteral("tok"));
        f.server.setDefaultReply(ScriptedReply::json(200, kUser));
        f.start();
        QTRY_COMPARE(f.page(), QStringLiteral("pos"));

        f.server.setDefaultReply(ScriptedReply::json(401, j("{'code':'device_revoked'}")));
        try {
            await(f.auth->client().post("/api/pos/checkout/cash", Json::object()));
        } catch (const ApiException&) {
        }
        // More redraws while the lock is pending.
        f.auth->markOffline();
        f.auth->markOnline();
        QTRY_COMPARE(f.opened(), 1);
        QVERIFY(drainQueuedCalls()); // the notices asked for later have had their turn
        QCOMPARE(f.opened(), 1);
        QCOMPARE(f.page(), QStringLiteral("pos"));
        QVERIFY(f.find("posScreen"));

        f.tap(f.find("alertOkButton"));
        QTRY_COMPARE(f.page(), QStringLiteral("setup"));
        QVERIFY(!f.credentials.token());

        // A new pairing and a new lock show the notice again.
        f.server.setDefaultReply(
            ScriptedReply::json(200, j("{'token':'t2','user':{'id':7,'name':'Kasa 1'}}")));
        await(f.auth->activate("123456"));
        QTRY_COMPARE(f.page(), QStringLiteral("pos"));
        f.server.setDefaultReply(ScriptedReply::json(401, "{}"));
        await(f.auth->checkSession());
        QTRY_COMPARE(f.opened(), 2);
    }

    void everySessionGetsANewSalesState() {
        RootFixture f;
        f.credentials.setToken(QStringLiteral("tok"));
        f.server.setDefaultReply(ScriptedReply::json(200, kUser));
        f.start();
        QTRY_VERIFY(f.find("posScreen"));
        QPointer<PosState> first = f.find("posScreen")->property("posState").value<PosState*>();
        QVERIFY(first);
        PosProduct ayran;
        ayran.id = 1;
        ayran.name = QStringLiteral("Ayran");
        first->addProduct(ayran);
        QCOMPARE(first->itemCount(), 1);

        // Session end, notice, logout, a new pairing.
        f.server.setDefaultReply(ScriptedReply::json(401, "{}"));
        await(f.auth->checkSession());
        QTRY_VERIFY(f.find("alertOkButton"));
        f.tap(f.find("alertOkButton"));
        QTRY_COMPARE(f.page(), QStringLiteral("setup"));
        QTRY_VERIFY(!first); // released with the sales screen
        f.server.setDefaultReply(ScriptedReply::json(200, j("{'token':'t2','user':{'id':7}}")));
        await(f.auth->activate("123456"));
        QTRY_VERIFY(f.find("posScreen"));
        PosState* second = f.find("posScreen")->property("posState").value<PosState*>();
        QVERIFY(second);
        QCOMPARE(second->itemCount(), 0);
        QVERIFY(second->favorites().isEmpty());
        QCOMPARE(second->searchQuery(), QString());
    }

    void pairingShowsProgressThenTheSalesScreen() {
        RootFixture f;
        f.start();
        QTRY_COMPARE(f.page(), QStringLiteral("setup"));
        f.server.setDefaultReply(
            ScriptedReply::json(200, j("{'token':'t','user':{'id':1,'name':'Yeni Kasa'}}")));
        f.server.setHolding(true);
        f.auth->startActivate(QStringLiteral("123456"));
        QCOMPARE(f.page(), QStringLiteral("progress"));
        QVERIFY(f.server.waitForRequests(1));
        QCOMPARE(f.page(), QStringLiteral("progress"));
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_COMPARE(f.page(), QStringLiteral("pos"));
        QTRY_VERIFY(f.find("topBar"));
        QTRY_COMPARE(f.find("topBar")->property("name").toString(), QStringLiteral("Yeni Kasa"));
    }
};

QTEST_MAIN(RootViewTest)
#include "root_view_test.moc"
