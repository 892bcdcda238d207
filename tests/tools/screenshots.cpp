// Renders the start-up screens and the sales screen offscreen into PNG files, so that anyone can look at them
// without a display: nelvo_screenshots OUTPUT_FOLDER
#include "fixed_device_info.h"
#include "json_literal.h"
#include "memory_credential_store.h"
#include "memory_settings_store.h"
#include "platform/ini_settings_store.h"
#include "platform/list_cache.h"
#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"
#include "platform/sales_journal.h"
#include "sales/pos_state.h"
#include "sales_data.h"
#include "session/auth_state.h"
#include "session/startup_check.h"
#include "test_http_server.h"
#include "ui/kit/nelvo_pos_app.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// The macro refers to the statically linked module plugin, so the linker keeps it and its types
// are registered. It has to stand at global scope, outside the anonymous namespace below.
Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

// Each picture gets a fresh view, so no QML state passes from one to the next. What does carry
// over lies outside the view: the current AuthState instance, the settings and the server's flags.
// The result covers only the exposed window and the saved file. A `prepare` that returns early
// still yields a picture, just without the state it was to set up.
bool shoot(const QString& folder, const QString& name, QSize size,
           const std::function<void(QQuickView&)>& prepare = {}) {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The root item follows the window, so `size` alone decides which layout is drawn, such as
    // 1366 wide against 600 wide.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(NelvoPosApp::backgroundColor());
    view.resize(size);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/Root.qml")));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    // Runs only once the window is exposed: the callbacks look items up under the root object and
    // send key events to the window.
    if (prepare)
        prepare(view);
    // Also covers whatever `prepare` started without awaiting it, such as a request sent by its
    // last key press. The wait runs the event loop, so replies still arrive during it.
    QTest::qWait(600); // transitions and images
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // The format follows from the ".png" suffix. Saving does not create folders, so main makes the
    // output folder before the first picture.
    const bool saved = view.grabWindow().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

// The sales state of the shown sales screen, once it has loaded its favourites.
PosState* salesState(QQuickView& view) {
    // Polls for at most 100 × 50 ms, about five seconds, and runs the event loop between tries so
    // that the screen can be built and its lists can load. The screen is looked up anew on each
    // pass because it may not exist at first.
    for (int i = 0; i < 100; ++i) {
        QQuickItem* screen = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("posScreen"));
        if (screen) {
            // A missing property or one of another type converts to null, which counts as not
            // ready yet. A list that is loaded but empty never ends the wait early, so a picture
            // of an empty list must not go through this function.
            auto* state = screen->property("posState").value<PosState*>();
            if (state && !state->favorites().isEmpty() && !state->loading())
                return state;
        }
        QTest::qWait(50);
    }
    // Callers take null as "leave the screen as it is" and return without failing the run.
    return nullptr;
}

// Runs a line of QML in the sales screen's scope (opens a sheet).
void openSheet(QQuickView& view, const QString& code) {
    // A child's context is the screen file's own, where "screen" is known.
    QQuickItem* inside = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("workArea"));
    if (!inside)
        return;
    // The expression is evaluated for its side effect; its result and any QML error are dropped. A
    // wrong name in `code` therefore shows up only as a picture without its sheet.
    QQmlExpression run(qmlContext(inside), inside, code);
    run.evaluate();
}

// A filled cart with a teacher's discount.
void fillCart(QQuickView& view) {
    // Waits for the loaded favourites first, then makes five additions over four products: product
    // 1 goes in twice.
    PosState* state = salesState(view);
    if (!state)
        return;
    state->addProductById(3);
    state->addProductById(1);
    state->addProductById(1);
    state->addProductById(4);
    state->addProductById(2);
    state->applyDiscount(discount::Type::Percent, 10, QStringLiteral("Öğretmen"));
    state->flash(QStringLiteral("Ayran sepete eklendi"));
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before Qt Quick creates its first window, because the renderer is chosen then.
    // The software renderer needs no GPU. The platform plugin is not chosen here: it comes from
    // the environment or from Qt's own -platform argument.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    NelvoPosApp::applyApplicationLook();
    // Read after the application object is built, because Qt removes the arguments it understands
    // from argc and argv. With "-platform offscreen out" on the command line, argv[1] is "out" by
    // now.
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    NelvoPosApp::setAssetsDir(QStringLiteral(NELVO_ASSETS));

    TestHttpServer server;
    server.start();
    // Until the handler is installed further down, this is what an activation gets, which gives
    // the setup page its error.
    server.setDefaultReply(ScriptedReply::json(422, j("{'message':'Kurulum kodu geçersiz.'}")));
    MemorySettingsStore settings;
    MemoryCredentialStore credentials;
    FixedDeviceInfo device;
    AuthState auth(settings, credentials, device, {server.baseUrl()});
    // The views find their session through this one instance. A block that installs its own
    // session must put a longer-lived one back before its own goes out of scope, or the next
    // picture would use a destroyed object.
    AuthState::setInstance(&auth);
    QTest::qWait(50);

    // Gathered with &=, which does not short-circuit: after one failure the remaining pictures are
    // still made, and the failure shows in the exit code.
    bool ok = true;
    // The page shown instead of the terminal while a second one is running.
    {
        QTemporaryDir dir;
        IniSettingsStore store(dir.filePath("settings.ini"));
        // Built before `second` on the same lock file, so that `second` is the one that finds the
        // lock taken. Both have to live until the two pictures below are done.
        StartupCheck running(dir.filePath("lock"), store);
        StartupCheck second(dir.filePath("lock"), store);
        for (const auto& [name, size] : {std::pair(QStringLiteral("startup-problem-1366x768"), QSize(1366, 768)),
                                         std::pair(QStringLiteral("startup-problem-600x900"), QSize(600, 900))}) {
            // Not done through shoot(), which loads Root.qml: this page is a root of its own and
            // takes its check as an initial property.
            QQuickView view;
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.resize(size);
            // Must come before setSource, since initial properties are handed to the root object
            // while it is being created.
            view.setInitialProperties({{QStringLiteral("check"), QVariant::fromValue(&second)}});
            view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/StartupProblemPage.qml")));
            view.show();
            // Unlike in shoot(), a window that was not exposed is noted as a failure and the
            // picture is still attempted.
            ok &= QTest::qWaitForWindowExposed(&view);
            QTest::qWait(300);
            const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
            const bool saved = view.grabWindow().save(path);
            std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
            ok &= saved;
        }
    }
    ok &= shoot(folder, QStringLiteral("setup-wide-1366x768"), {1366, 768});
    ok &= shoot(folder, QStringLiteral("setup-narrow-800x900"), {800, 900});
    // Comes after the two clean setup pictures, because the failed activation stays in `auth` and
    // shows in every view opened on it from here on. waitFor runs a nested event loop, so the
    // server in this process can answer meanwhile.
    QCoro::waitFor(auth.activate(QStringLiteral("000000")));
    ok &= shoot(folder, QStringLiteral("setup-error-1366x768"), {1366, 768});
    ok &= shoot(folder, QStringLiteral("setup-error-narrow-800x900"), {800, 900});
    // A pairing whose secure connection refused the server's certificate (an inspecting proxy).
    TestHttpServer untrusted(TestHttpServer::Mode::Https);
    // Lives in main's scope rather than in the block below, because the offline pictures of the
    // sales screen use it again.
    untrusted.start();
    {
        // Stores of its own, so that this pairing attempt leaves nothing in the ones that the
        // later sessions share.
        MemorySettingsStore otherSettings;
        MemoryCredentialStore otherCredentials;
        AuthState refused(otherSettings, otherCredentials, device, {untrusted.baseUrl()});
        AuthState::setInstance(&refused);
        QTest::qWait(50);
        QCoro::waitFor(refused.activate(QStringLiteral("123456")));
        ok &= shoot(folder, QStringLiteral("setup-certificate-error-1366x768"), {1366, 768});
        ok &= shoot(folder, QStringLiteral("setup-certificate-error-600x900"), {600, 900});
        // Must happen before the block ends and destroys `refused`.
        AuthState::setInstance(&auth);
    }
    ok &= shoot(
        folder, QStringLiteral("application-form-1366x768"), {1366, 768}, [](QQuickView& view) {
            // openSheet() cannot serve here, as it needs the sales screen's work area. The root
            // object's own context is used instead, where the names `DemoRequestSheet` and `root`
            // resolve.
            QQmlExpression open(view.engine()->contextForObject(view.rootObject()),
                                view.rootObject(),
                                QStringLiteral("DemoRequestSheet.showDemoRequestSheet(root)"));
            open.evaluate();
        });
    // The district list open below its field, as a user sees it.
    ok &= shoot(
        folder, QStringLiteral("application-form-district-list-1366x768"), {1366, 768},
        [](QQuickView& view) {
            QQmlExpression open(view.engine()->contextForObject(view.rootObject()),
                                view.rootObject(),
                                QStringLiteral("DemoRequestSheet.showDemoRequestSheet(root)"));
            open.evaluate();
            QTest::qWait(500);
            // The search starts at the window's content item rather than at the root object,
            // because a dialog can sit in the window's overlay, beside the root.
            QQuickItem* content = view.contentItem();
            auto* form = content->findChild<QObject*>(QStringLiteral("demoRequestDialog"));
            auto* district = content->findChild<QQuickItem*>(QStringLiteral("districtBox"));
            if (!form || !district)
                return;
            // The city is set before the list is opened, and the short wait lets whatever is bound
            // to it update first.
            form->setProperty("city", QStringLiteral("Ankara"));
            QTest::qWait(100);
            if (auto* list = district->property("popup").value<QObject*>())
                QMetaObject::invokeMethod(list, "open");
        });

    // The sales screen, against a server with a quick-sale list and pictures.
    QByteArray picture;
    // Read once and served for each picture request. If the file cannot be opened, `picture` stays
    // empty and those requests get an empty body.
    if (QFile png(QStringLiteral(NELVO_ASSETS "/brand/logo.png")); png.open(QIODevice::ReadOnly))
        picture = png.readAll();
    // The handler captures these flags by reference and reads them on each request. Flipping one
    // between two pictures changes the next reply without installing a new handler, so each must
    // be set before the request it is meant for and stay set until that request is answered.
    bool emptyList = false;
    bool cardRefused = false;
    bool cardUnanswered = false; // a gateway's 504 after the charge went out
    bool cashRefused = false;
    bool serverDown = false;
    bool longName = false;
    server.setHandler([&](const RecordedRequest& request) {
        // Tested before any path, so that the lists, the session check and the pictures all fail
        // together.
        if (serverDown)
            return ScriptedReply{0, {}, {}, 0, true};
        if (request.path == "/api/pos/me")
            return ScriptedReply::json(200, longName ? j("{'user':{'id':3,'name':'Kantin Kasa 1 "
                                                         "Ana Bina Giriş Katı Büfe Tarafı'}}")
                                                     : j("{'user':{'id':3,'name':'Kantin Kasa 1'}}"));
        if (request.path == "/api/pos/favorites")
            return ScriptedReply::json(200, emptyList ? j("{'products':[],'categories':[]}")
                                                      : salesFavorites(server.baseUrl()));
        // Every "category_id" key gets a star in front of it: "category_id":2 becomes
        // "is_favorite":true,"category_id":2. The catalogue thus holds the same products as the
        // quick-sale list.
        if (request.path == "/api/pos/catalog") // the quick-sale products starred
            return ScriptedReply::json(200, salesFavorites(server.baseUrl())
                                                .replace("\"category_id\"", "\"is_favorite\":true,\"category_id\""));
        // Has to precede the general checkout branch. When the unanswered pictures are taken
        // `cardRefused` is still true as well, and this order makes the 504 win over the 422.
        if (request.path == "/api/pos/checkout" && cardUnanswered)
            return ScriptedReply{504, {}, {}, 0, false};
        // The total and balance are fixed, whatever the cart holds: any accepted card sale is
        // answered with 47.5 and 202.5.
        if (request.path == "/api/pos/checkout")
            return cardRefused
                       ? ScriptedReply::json(422, j("{'message':'Yetersiz bakiye.'}"))
                       : ScriptedReply::json(200, j("{'sale':{'student':'Ayşe Yılmaz','total':47.5,"
                                                    "'balance':202.5}}"));
        if (request.path == "/api/pos/returns/lookup")
            return ScriptedReply::json(
                200, returnLookup());
        if (request.path == "/api/pos/returns")
            return ScriptedReply::json(
                200, j("{'refund_total':27.5,'refund_total_formatted':'₺27,50',"
                       "'student':{'name':'Ayşe Yılmaz','balance_formatted':'₺230,00'}}"));
        if (request.path == "/api/pos/checkout/cash")
            return cashRefused ? ScriptedReply::json(500, j("{'message':'Sunucu hatası.'}"))
                               : ScriptedReply::json(200, j("{'sale':{'id':9,'total':12.5}}"));
        if (request.path == "/img/p.png")
            return ScriptedReply{200, {{"Content-Type", "image/png"}}, picture, 0, false};
        // Any path not listed above ends here, so the handler has an answer for every request.
        return ScriptedReply::json(404, j("{'message':'Bulunamadı'}"));
    });
    // The token has to be in the store before `paired` is built, as that is what makes it a paired
    // session. Its text does not matter here: the handler looks at the path and never at the
    // token.
    credentials.setToken(QStringLiteral("tok"));
    AuthState paired(settings, credentials, device, {server.baseUrl()});
    AuthState::setInstance(&paired);
    // Gives the new session time for its first requests before a view is opened on it.
    QTest::qWait(300);

    ok &= shoot(folder, QStringLiteral("sales-1366x768"), {1366, 768}, fillCart);
    ok &= shoot(folder, QStringLiteral("sales-1024x640"), {1024, 640}, fillCart);
    ok &= shoot(folder, QStringLiteral("sales-compact-600x900"), {600, 900}, fillCart);
    // Five lines in the cart at each width: the list follows the line added last.
    for (const QSize size : {QSize(600, 900), QSize(1024, 768), QSize(1366, 768)})
        ok &= shoot(folder,
                    QStringLiteral("sales-five-lines-%1x%2").arg(size.width()).arg(size.height()),
                    size, [](QQuickView& view) {
                        PosState* state = salesState(view);
                        if (!state)
                            return;
                        for (const qint64 id : {1, 2, 3, 4, 5})
                            state->addProductById(id);
                    });
    ok &= shoot(folder, QStringLiteral("sales-offline-1366x768"), {1366, 768}, [&](QQuickView& view) {
        PosState* state = salesState(view);
        if (!state)
            return;
        state->addProductById(5);
        // Only after the lists have loaded. From here on the two checkouts go into the queue
        // instead of to the server, and product 9 is left in the cart. The queued sales are kept
        // in `settings`, so they outlive this view.
        paired.markOffline();
        QCoro::waitFor(state->checkoutCash(true));
        state->addProductById(4);
        QCoro::waitFor(state->checkoutCash(true));
        state->addProductById(9);
        state->flash(QStringLiteral("Nakit kuyruğa alındı · ₺12,50"));
    });
    // Offline because the connection refused the server's certificate: the banner says why.
    for (const QSize size : {QSize(1366, 768), QSize(600, 900)})
        ok &= shoot(folder,
                    QStringLiteral("sales-offline-certificate-%1x%2").arg(size.width()).arg(size.height()),
                    size, [&](QQuickView& view) {
                        if (!salesState(view))
                            return;
                        // The session check is sent to the server whose certificate is refused,
                        // which takes the session offline for that reason. The address is put back
                        // once the check has finished, so later requests reach the ordinary server
                        // again.
                        paired.client().setBaseUrl(untrusted.baseUrl());
                        QCoro::waitFor(paired.checkSession());
                        paired.client().setBaseUrl(server.baseUrl());
                    });
    // A cash sale on its way: the cart says so while the server has not answered yet.
    ok &= shoot(folder, QStringLiteral("sales-cash-sending-1366x768"), {1366, 768},
                [&](QQuickView& view) {
                    // The pictures before this one left the session offline, and a cash sale made
                    // offline would be queued instead of being sent.
                    paired.markOnline();
                    fillCart(view);
                    // Only after fillCart(): with the replies held, the lists would never load and
                    // salesState() would give up with null.
                    server.setHolding(true);
                    openSheet(view, QStringLiteral("controller.confirmCashCheckout()"));
                    QTest::qWait(400);
                    // Answers the question opened above with true, so the sale goes out and its
                    // reply is held. The wait before it gives the question time to open.
                    openSheet(view, QStringLiteral("PosDialogs.popPosDialog(true)"));
                });
    // Done after shoot() has returned. The picture is taken once the callback has ended, so
    // releasing the replies inside it would let the sale finish before it is drawn.
    server.setHolding(false);
    server.releaseHeld();

    // Sales waiting and one the server refused: the two pills, and the sheet they open.
    const auto pendingAndRefused = [&](QQuickView& view) {
        // This runs for three pictures over the same settings. Without a clean start the sales of
        // the earlier ones would add to the counts, and `first()` and `last()` below could pick
        // the wrong sale.
        settings.remove(QString::fromLatin1(OfflineCashQueue::kKey));
        settings.remove(QString::fromLatin1(RefusedCashSales::kKey));
        PosState* state = salesState(view);
        if (!state)
            return;
        // Nothing answers until the picture is taken: the queue stays as it is drawn.
        server.setHolding(true);
        paired.markOffline();
        state->addProductById(5);
        QCoro::waitFor(state->checkoutCash(true));
        state->addProductById(4);
        state->addProductById(4);
        QCoro::waitFor(state->checkoutCash(true));
        // A copy: the queue itself is not changed. With the two sales queued above, the picture
        // has two waiting and one refused. The copy gets an id of its own to keep it apart from
        // the entry it was made from.
        OfflineCashSale refused = OfflineCashQueue(settings).list().first();
        refused.clientSaleId = QStringLiteral("refused-1");
        RefusedCashSales(settings).add(refused, QStringLiteral("Bu satış daha önce iptal edilmiş."));
        // The other one refused twice now, still waiting to be sent again.
        const QString waiting = OfflineCashQueue(settings).list().last().clientSaleId;
        for (int i = 0; i < 2; ++i)
            OfflineCashQueue(settings).noteRefusal(waiting, QStringLiteral("Ürün bulunamadı."));
        // The entries above were written through separate objects over the same settings, so the
        // sales state has to read its counts again.
        QCoro::waitFor(state->refreshPendingCashCount());
    };
    // The held answers go out, and the session takes them in before the next picture.
    const auto answerAgain = [&] {
        // Needed after each picture that used pendingAndRefused: while the replies are held, the
        // next view cannot load its lists. The awaited check makes sure that the session has its
        // answer first.
        server.setHolding(false);
        server.releaseHeld();
        QCoro::waitFor(paired.checkSession());
    };
    ok &= shoot(folder, QStringLiteral("sales-pending-pills-1366x768"), {1366, 768}, pendingAndRefused);
    answerAgain();
    ok &= shoot(folder, QStringLiteral("pending-sales-sheet-1366x768"), {1366, 768},
                [&](QQuickView& view) {
                    pendingAndRefused(view);
                    openSheet(view, QStringLiteral("sheets.showPendingSales(screen, screen.posState)"));
                });
    answerAgain();
    ok &= shoot(folder, QStringLiteral("pending-sales-sheet-compact-600x900"), {600, 900},
                [&](QQuickView& view) {
                    pendingAndRefused(view);
                    openSheet(view, QStringLiteral("sheets.showPendingSales(screen, screen.posState)"));
                });
    answerAgain();
    // The next session is built on the same settings, and anything left in these two lists would
    // show in its pictures too.
    settings.remove(QString::fromLatin1(OfflineCashQueue::kKey));
    settings.remove(QString::fromLatin1(RefusedCashSales::kKey));
    paired.markOnline();

    // Started again while the server cannot be reached: the lists loaded last.
    {
        QTemporaryDir cacheDir;
        const QString cachePath = cacheDir.filePath(QStringLiteral("lists_cache.json"));
        const Json lists = Json::parse(salesFavorites(server.baseUrl()).toStdString());
        // The same lists as the server would send, written before the new session is built so that
        // it finds them at its start.
        ListCache(cachePath).write(ListCache::List::Favorites, lists.at("products"),
                                   lists.at("categories"));
        // Set before the session is built, so that none of its requests succeeds. Whatever
        // salesState() finds in these two pictures comes from the cache file.
        serverDown = true;
        AuthState::Options options{server.baseUrl()};
        options.listCachePath = cachePath;
        AuthState restarted(settings, credentials, device, options);
        AuthState::setInstance(&restarted);
        QTest::qWait(300);
        ok &= shoot(folder, QStringLiteral("sales-cached-lists-1366x768"), {1366, 768},
                    [&](QQuickView& view) {
                        PosState* state = salesState(view);
                        if (state)
                            state->addProductById(1);
                    });
        ok &= shoot(folder, QStringLiteral("catalog-sheet-cached-600x900"), {600, 900},
                    [&](QQuickView& view) {
                        if (!salesState(view))
                            return;
                        openSheet(view, QStringLiteral("sheets.showCatalogSheet(screen, screen.posState)"));
                    });
        // The server is back and `paired` is the instance again before `restarted` and then the
        // cache folder are destroyed.
        serverDown = false;
        AuthState::setInstance(&paired);
    }

    // The sheets of the sales screen.
    ok &= shoot(folder, QStringLiteral("discount-sheet-error-1366x768"), {1366, 768},
                [&](QQuickView& view) {
                    PosState* state = salesState(view);
                    if (!state)
                        return;
                    state->addProductById(3);
                    state->addProductById(4);
                    openSheet(view, QStringLiteral("sheets.showDiscountSheet(screen, screen.posState)"));
                    // The value field can be found only once the sheet has been built, and the
                    // keys below go to whatever has the focus by then.
                    QTest::qWait(400);
                    // Typed into the value field, wherever the focus went when the sheet opened.
                    if (auto* field = view.contentItem()->findChild<QQuickItem*>(
                            QStringLiteral("discountValue")))
                        field->forceActiveFocus();
                    // Types 150 key by key and then confirms it, so the value takes the same way
                    // through the field as one typed by a cashier.
                    for (const char c : {'1', '5', '0'})
                        QTest::keyClick(&view, c);
                    QTest::keyClick(&view, Qt::Key_Return);
                });
    for (const auto& [name, size] : {std::pair(QStringLiteral("catalog-sheet-1366x768"), QSize(1366, 768)),
                                     std::pair(QStringLiteral("catalog-sheet-compact-600x900"), QSize(600, 900))}) {
        ok &= shoot(folder, name, size, [&](QQuickView& view) {
            if (!salesState(view))
                return;
            openSheet(view, QStringLiteral("sheets.showCatalogSheet(screen, screen.posState)"));
            QTest::qWait(500);
        });
    }
    // Sends the reading as key presses ended by Return, to whatever has the focus. The sheet must
    // therefore be open and hold the focus, which is why callers wait first.
    const auto typeReading = [](QQuickView& view, const char* reading) {
        for (const char* c = reading; *c; ++c)
            QTest::keyClick(&view, *c);
        QTest::keyClick(&view, Qt::Key_Return);
    };
    const auto cardSheet = [&](const QString& name, const char* reading,
                               QSize size = {1366, 768}) {
        return shoot(folder, name, size, [&](QQuickView& view) {
            PosState* state = salesState(view);
            if (!state)
                return;
            state->addProductById(3);
            state->addProductById(4);
            openSheet(view, QStringLiteral("sheets.showRfidCheckout(screen, screen.posState, null)"));
            QTest::qWait(500);
            // A null reading leaves the sheet waiting for a card.
            if (reading)
                typeReading(view, reading);
        });
    };
    ok &= cardSheet(QStringLiteral("card-sheet-waiting-1366x768"), nullptr);
    ok &= cardSheet(QStringLiteral("card-sheet-success-1366x768"), "04A1B2C3");
    // Stays true from here on, so the accepted card sale has to be drawn before this line.
    cardRefused = true;
    ok &= cardSheet(QStringLiteral("card-sheet-failed-1366x768"), "04C1D2E3");
    // Sent, and no answer came: the student's day, the cart's product marked.
    cardUnanswered = true;
    ok &= cardSheet(QStringLiteral("card-sheet-unknown-1366x768"), "04A1B2C3");
    ok &= cardSheet(QStringLiteral("card-sheet-unknown-compact-600x900"), "04A1B2C3", {600, 900});
    cardUnanswered = false;
    const auto returnSheet = [&](const QString& name, bool save) {
        return shoot(folder, name, {1366, 768}, [&](QQuickView& view) {
            if (!salesState(view))
                return;
            openSheet(view, QStringLiteral("sheets.showReturnSheet(screen, screen.posState)"));
            QTest::qWait(500);
            typeReading(view, "04A1B2C3");
            // The reading starts a lookup, and its lines must have arrived before they can be
            // chosen by index.
            QTest::qWait(300);
            auto* sheet = view.rootObject()->window()->contentItem()->findChild<QQuickItem*>(
                QStringLiteral("returnSheet"));
            auto* dialog = sheet ? sheet->property("dialog").value<QObject*>() : nullptr;
            if (!dialog)
                return;
            // Chooses the first line, raises its quantity by one step and then chooses the second
            // line. invokeMethod matches the name and the argument types. If it finds no match it
            // returns false, and the picture shows the sheet without that step.
            QMetaObject::invokeMethod(dialog, "toggle", Q_ARG(int, 0));
            QMetaObject::invokeMethod(dialog, "plus", Q_ARG(int, 0));
            QMetaObject::invokeMethod(dialog, "toggle", Q_ARG(int, 1));
            // The answer arrives during the wait in shoot(). It is always a refund of 27.5,
            // whichever lines were chosen.
            if (save)
                QMetaObject::invokeMethod(dialog, "save");
        });
    };
    // The kit's own cards beside the sheets: one family of frames, badges and barrier.
    const auto pressButton = [](QQuickView& view, const char* name) {
        // Emits the button's signal instead of sending a mouse press, so neither its position nor
        // whether it is enabled plays a part.
        auto* button = view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
        if (button)
            QMetaObject::invokeMethod(button, "clicked");
    };
    ok &= shoot(folder, QStringLiteral("confirm-clear-cart-1366x768"), {1366, 768},
                [&](QQuickView& view) {
                    fillCart(view);
                    pressButton(view, "clearCartButton");
                });
    ok &= shoot(folder, QStringLiteral("confirm-cash-1366x768"), {1366, 768},
                [&](QQuickView& view) {
                    fillCart(view);
                    pressButton(view, "cashButton");
                });
    // A cash sale the server failed: said until the cashier closes it.
    cashRefused = true;
    ok &= shoot(folder, QStringLiteral("cash-refused-1366x768"), {1366, 768},
                [&](QQuickView& view) {
                    fillCart(view);
                    pressButton(view, "cashButton");
                    // The confirm button belongs to the card opened by the press above and can be
                    // found only once that card has been built.
                    QTest::qWait(400);
                    auto* confirm = view.contentItem()->findChild<QQuickItem*>(
                        QStringLiteral("confirmButton"));
                    if (confirm)
                        QMetaObject::invokeMethod(confirm, "clicked");
                });
    // Reset only after the picture, because the reply is read while shoot() waits.
    cashRefused = false;
    ok &= shoot(folder, QStringLiteral("notice-1366x768"), {1366, 768}, [&](QQuickView& view) {
        if (!salesState(view))
            return;
        openSheet(view, QStringLiteral("PosDialogs.showPosAlertDialog(screen, \"İade Başarısız\", "
                                       "\"Bu ürün bugün satılmamış.\", true, null)"));
    });
    ok &= returnSheet(QStringLiteral("return-sheet-selection-1366x768"), false);
    ok &= returnSheet(QStringLiteral("return-sheet-result-1366x768"), true);
    // A narrow till with a long cashier's name and a sale waiting: the top bar gives way.
    {
        settings.remove(QString::fromLatin1(OfflineCashQueue::kKey));
        settings.remove(QString::fromLatin1(RefusedCashSales::kKey));
        // Must be set before `named` is built, so that its first request for the user already gets
        // the long name.
        longName = true;
        AuthState named(settings, credentials, device, {server.baseUrl()});
        AuthState::setInstance(&named);
        QTest::qWait(300);
        ok &= shoot(folder, QStringLiteral("sales-long-name-queued-600x900"), {600, 900},
                    [&](QQuickView& view) {
                        PosState* state = salesState(view);
                        if (!state)
                            return;
                        named.markOffline();
                        state->addProductById(5);
                        QCoro::waitFor(state->checkoutCash(true));
                        state->addProductById(1);
                        state->addProductById(3);
                    });
        longName = false;
        AuthState::setInstance(&paired);
    }
    // The other session may have asked for its user while the long name was served.
    QCoro::waitFor(paired.checkSession());
    // The day-end sheet over a day of every kind of sale, with the drawer counted.
    {
        settings.remove(QString::fromLatin1(OfflineCashQueue::kKey));
        settings.remove(QString::fromLatin1(RefusedCashSales::kKey));
        AuthState closing(settings, credentials, device, {server.baseUrl()});
        AuthState::setInstance(&closing);
        QTest::qWait(300);
        // `steps` says how far the closing goes: 0 only fills in the counted cash, 1 stops at the
        // question, 2 closes the day. `counted` is text, as typed, with a decimal comma.
        const auto dayEnd = [&](QQuickView& view, const char* counted, int steps) {
            PosState* state = salesState(view);
            if (!state)
                return;
            // Nothing answers until the picture is taken: the queued sale stays queued.
            server.setHolding(true);
            closing.markOffline();
            // Clears what earlier pictures queued, so that the only sale waiting is the one marked
            // as queued in the table.
            settings.remove(QString::fromLatin1(OfflineCashQueue::kKey));
            // Taken once, so that the whole table falls on one day. The hours are the table's own,
            // whatever the time of the run.
            const QDate today = QDate::currentDate();
            struct Sale {
                int hour, minute;
                JournalEntry::Kind kind;
                const char* id;
                double total, discount;
                JournalEntry::CashState cash;
            };
            using K = JournalEntry::Kind;
            using C = JournalEntry::CashState;
            // The five cash sales come to 12.5 + 24.75 + 9.5 + 18 + 31 = 95.75, counting the
            // queued and the refused one. Against that sum the pictures count 93,25 (2.50 less),
            // 100 (4.25 more) and 95,75 (equal). Change the table and these amounts have to be
            // worked out again.
            for (const Sale& sale : {Sale{8, 5, K::Cash, "c1", 12.5, 1.25, C::Sent},
                                     Sale{8, 40, K::Card, "k1", 45, 0, C::Sent},
                                     Sale{9, 15, K::Cash, "c2", 24.75, 0, C::Sent},
                                     Sale{10, 2, K::Cash, "c3", 9.5, 0, C::Queued},
                                     Sale{10, 30, K::Cash, "c4", 18, 0, C::Refused},
                                     Sale{11, 45, K::Card, "k2", 22.5, 2.5, C::Sent},
                                     Sale{12, 10, K::Return, "r1", 7.5, 0, C::Sent},
                                     Sale{12, 20, K::Cash, "c5", 31, 0, C::Sent}}) {
                JournalEntry entry;
                entry.at = QDateTime(today, QTime(sale.hour, sale.minute));
                entry.kind = sale.kind;
                entry.id = QString::fromLatin1(sale.id);
                entry.total = sale.total;
                entry.discount = sale.discount;
                entry.state = sale.cash;
                // A queued cash sale has to be in both places, the queue and the journal, under
                // the same id. Here that is c3 with 9.5. The product line is only a filler: the
                // total is passed separately.
                if (sale.cash == C::Queued && sale.kind == K::Cash)
                    state->queue().enqueue(std::nullopt,
                                           Json::array({{{"product_id", 1}, {"quantity", 1}}}),
                                           sale.total, entry.id);
                state->journal().record(entry);
            }
            QCoro::waitFor(state->refreshPendingCashCount());
            openSheet(view, QStringLiteral("sheets.showDayEnd(screen, screen.posState)"));
            QTest::qWait(400);
            auto* sheet = view.contentItem()->findChild<QQuickItem*>(QStringLiteral("dayEndSheet"));
            QObject* dialog = sheet ? sheet->property("dialog").value<QObject*>() : nullptr;
            if (!dialog)
                return;
            dialog->setProperty("counted", QString::fromUtf8(counted));
            if (steps > 0)
                dialog->setProperty("nextFloat", QStringLiteral("200"));
            if (steps == 1) // the question, as "Günü kapat" asks it
                QMetaObject::invokeMethod(sheet, "askToClose");
            if (steps > 1) {
                // Goes through the dialog's own two steps, in this order, so the question of step
                // 1 does not appear.
                QMetaObject::invokeMethod(dialog, "beginClose");
                QMetaObject::invokeMethod(dialog, "confirmClose");
            }
        };
        const auto answer = [&] {
            server.setHolding(false);
            server.releaseHeld();
            // The queue is emptied before the session check, so no sale of the drawn day is left
            // waiting when the session is online again.
            settings.remove(QString::fromLatin1(OfflineCashQueue::kKey));
            QCoro::waitFor(closing.checkSession());
        };
        ok &= shoot(folder, QStringLiteral("day-end-sheet-1366x768"), {1366, 768},
                    [&](QQuickView& view) { dayEnd(view, "93,25", 0); });
        answer();
        ok &= shoot(folder, QStringLiteral("day-end-sheet-compact-600x900"), {600, 900},
                    [&](QQuickView& view) { dayEnd(view, "100", 0); });
        answer();
        ok &= shoot(folder, QStringLiteral("day-end-confirm-1024x768"), {1024, 768},
                    [&](QQuickView& view) { dayEnd(view, "95,75", 1); });
        answer();
        // The last of the four, since it closes the day that the others show still open.
        ok &= shoot(folder, QStringLiteral("day-end-closed-1366x768"), {1366, 768},
                    [&](QQuickView& view) { dayEnd(view, "95,75", 2); });
        answer();
        AuthState::setInstance(&paired);
    }
    QCoro::waitFor(paired.checkSession());
    emptyList = true;
    // Does not use salesState(), which would wait its full five seconds for favourites that never
    // come. A plain wait is enough for the empty answer to arrive.
    ok &= shoot(folder, QStringLiteral("sales-empty-1366x768"), {1366, 768}, [&](QQuickView&) {
        QTest::qWait(400);
    });
    return ok ? 0 : 1;
}
