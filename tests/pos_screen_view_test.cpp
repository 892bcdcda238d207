#include "await_task.h"
#include "core/detached.h"
#include "platform/list_cache.h"
#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"
#include "platform/sales_journal.h"
#include "sales/pos_state.h"
#include "sales_view_fixture.h"
#include "ui/kit/nelvo_pos_app.h"
#include "ui/kit/responsive.h"
#include "window_driver.h"

#include <QAccessible>
#include <QFile>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the plugin by its class name so that the linker keeps a statically linked QML module;
// without the reference its types could not be found when the screen is loaded.
Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;


class PosScreenViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the first test, so the look is in place before any
    // window is made.
    void initTestCase() { NelvoPosApp::applyApplicationLook(); }

    // The scanner types into the window; nobody set the focus but the screen.
    void scanTypedIntoTheWindow() {
        ViewFixture f;
        f.type(QStringLiteral("8690000000011"));
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), 1);
        QCOMPARE(f.pos()->cart().first().product.name, u"Çay"_qs);
        QTRY_COMPARE(f.flash(), u"Çay sepete eklendi"_qs);
        QCOMPARE(f.text("scanField"), QString());
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
        QTRY_COMPARE(f.find("cartLines")->property("count").toInt(), 1);
        QTRY_VERIFY(f.find("lineName")); // the line is drawn after the count changes
        QCOMPARE(f.text("lineName"), u"Çay"_qs);

        // Blanks: the field empties, nothing is asked.
        const int asked = f.count("/api/pos/barcode");
        f.type(QStringLiteral("   "));
        f.enter();
        QCOMPARE(f.text("scanField"), QString());
        QCOMPARE(f.pos()->itemCount(), 1);
        // The next scan's look-up is the only one since.
        f.type(QStringLiteral("8690000000011"));
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), 2);
        // Counted after the later scan has landed: a look-up sent for the blanks would have gone
        // out earlier and made this asked + 2.
        QCOMPARE(f.count("/api/pos/barcode"), asked + 1);
    }

    // With the focus in the search field a scan runs as a search, and the number of matches
    // decides what happens to the field: two matches leave the query there and add nothing, a
    // single match goes into the cart and empties the field.
    void scanWhileSearching() {
        ViewFixture f;
        f.tap("searchField");
        QVERIFY(f.find("searchField")->hasActiveFocus());
        f.type(QStringLiteral("  tost"));
        QCOMPARE(f.pos()->searchQuery(), u"  tost"_qs); // as typed: the grid filters at once
        QTRY_COMPARE(f.find("productGrid")->property("count").toInt(), 2);
        f.enter();
        // Several matches: the trimmed query, caret at its end.
        QTRY_COMPARE(f.text("searchField"), u"tost"_qs);
        // Six characters were typed, two of them blanks; the trimmed query has four, so a caret at
        // 4 is behind the last letter and further typing extends the word.
        QCOMPARE(f.find("searchField")->property("cursorPosition").toInt(), 4);
        QCOMPARE(f.pos()->itemCount(), 0);

        // Emptied through the property so that the digits are not appended to "tost", and without
        // a tap that could move the focus.
        f.find("searchField")->setProperty("text", QString());
        f.type(QStringLiteral("8690000000196"));
        // Checked before Enter: the digits must have gone to the search field, otherwise the rest
        // would only repeat the plain scan test.
        QCOMPARE(f.text("scanField"), QString());
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), 1);
        QTRY_COMPARE(f.text("searchField"), QString());
        QVERIFY(f.find("searchField")->hasActiveFocus());

        // A tap outside the field hands the focus back to the scan field.
        f.tap("countLine");
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    void tilesAndChips() {
        ViewFixture f;
        QCOMPARE(f.find("productGrid")->property("count").toInt(), 12);
        f.tap("productTile");
        QTRY_COMPARE(f.pos()->itemCount(), 1);
        QVERIFY(f.find("scanField")->hasActiveFocus());

        QQuickItem* all = f.find("allCategoriesChip");
        QVERIFY(all->property("selected").toBool());
        QList<QQuickItem*> chips;
        // The category chips share one object name, so looking it up gives a single item; walking
        // the siblings of the "all" chip yields each of them in its place.
        for (QQuickItem* child : all->parentItem()->childItems())
            if (child->objectName() == u"categoryChip"_qs)
                chips.append(child);
        QCOMPARE(chips.size(), 3);
        f.tap(chips[1]);
        // The second category holds 3 of the 12 products, so the count shows both that the filter
        // is applied here and that it is lifted by the "all" chip below.
        QTRY_COMPARE(f.find("productGrid")->property("count").toInt(), 3);
        QVERIFY(chips[1]->property("selected").toBool());
        QVERIFY(!all->property("selected").toBool());
        QVERIFY(!chips[0]->property("selected").toBool());
        f.tap(chips[1]); // again: stays selected
        QVERIFY(chips[1]->property("selected").toBool());
        f.tap("allCategoriesChip");
        QTRY_COMPARE(f.find("productGrid")->property("count").toInt(), 12);
        QVERIFY(f.find("scanField")->hasActiveFocus());
    }

    // Two texts compete for the same place: a real query without a hit says "not found", while an
    // empty quick-sale list without a query gives the hint about starring products.
    void emptyTexts() {
        ViewFixture f;
        f.pos()->setSearchQuery(QStringLiteral("pizza"));
        QTRY_COMPARE(f.text("emptyText"), u"Ürün bulunamadı."_qs);
        f.pos()->setSearchQuery(QStringLiteral("   "));
        // The grid has to come back first, which shows that blanks filter nothing out. Only then
        // is the list itself emptied, so the text that follows can't be a leftover of the "pizza"
        // search.
        QTRY_VERIFY(f.find("productGrid"));
        f.replies["/api/pos/favorites"] = ScriptedReply::json(200, j("{'products':[],'categories':[]}"));
        await(f.pos()->loadFavorites());
        // Blanks only count as no search: the hint, not "not found".
        QTRY_COMPARE(f.text("emptyText"), u"Hızlı satışta ürün yok.\nÜrünler’den yıldızlayın."_qs);
        f.pos()->setSearchQuery(QString());
        QCOMPARE(f.text("emptyText"), u"Hızlı satışta ürün yok.\nÜrünler’den yıldızlayın."_qs);
    }

    // The first two tiles have pictures; the fast-food icon stands in when there is none or it
    // does not load. Ayran is at its minimum stock.
    void tiles() {
        ViewFixture f;
        // itemAtIndex returns null while the view has no item for that index, as can happen just
        // after the list was reloaded. Wait for a tile before looking inside it.
        const auto tileAt = [&](int index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(f.find("productGrid"), "itemAtIndex",
                                      Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            return item;
        };
        const auto iconShown = [&](int index) {
            return findVisible(tileAt(index), QStringLiteral("fastFoodIcon")) != nullptr;
        };
        QVERIFY(iconShown(0)); // no picture at all
        // Tests for a reddish range instead of one exact value, so a slightly different shade in
        // the theme does not break the test: red above 150 and green below 80, out of 255.
        const auto stockIsRed = [&](int index) {
            const QColor c =
                findVisible(tileAt(index), QStringLiteral("stockLine"))->property("color").value<QColor>();
            return c.red() > 150 && c.green() < 80;
        };
        QVERIFY(stockIsRed(1));
        QVERIFY(!stockIsRed(0));

        // A picture that does not load.
        f.replies["/api/pos/favorites"] =
            ScriptedReply::json(200, salesFavorites(f.server.baseUrl() + QStringLiteral("/missing")));
        await(f.pos()->loadFavorites());
        // Awaiting the load covers the data; the view may build its tiles later.
        QTRY_VERIFY(tileAt(0));
        // This test scripts no reply for the /missing path. The request must have been seen before
        // the icon is checked, since an icon shown earlier would say nothing about a failed load.
        QTRY_COMPARE(f.count("/missing/img/p.png"), 1);
        QTRY_VERIFY(iconShown(0)); // hidden while the picture loads

        // One that does.
        QFile png(QStringLiteral(NELVO_ASSETS "/brand/logo-mobil.png"));
        // The reply below carries the bytes of a real image file, because the picture must be
        // decoded before it can replace the icon.
        QVERIFY(png.open(QIODevice::ReadOnly));
        f.replies["/img/p.png"] = {200, {{"Content-Type", "image/png"}}, png.readAll(), 0, false};
        f.replies["/api/pos/favorites"] = ScriptedReply::json(200, salesFavorites(f.server.baseUrl()));
        await(f.pos()->loadFavorites());
        // The tile is tested first within the same condition, so each retry copes with a moment in
        // which the reloaded view has no tile yet.
        QTRY_VERIFY(tileAt(0) && findVisible(tileAt(0), QStringLiteral("productPicture")));
        QVERIFY(!iconShown(0));
        QVERIFY(iconShown(1)); // Ayran has none
    }

    // The widths sit on both sides of the two limits: 699 and 700 for stacking, 1099 and 1100 for
    // the wider cart. The cart width of the stacked row is a filler, as that branch compares the
    // cart with the work area instead.
    void arrangements_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<double>("cartWidth");
        QTest::newRow("699: stacked") << 699 << true << 0.0;
        QTest::newRow("700: side by side") << 700 << false << 360.0;
        QTest::newRow("1099") << 1099 << false << 360.0;
        QTest::newRow("1100: wider cart") << 1100 << false << 420.0;
    }
    void arrangements() {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        QFETCH(double, cartWidth);
        ViewFixture f({width, 900});
        QQuickItem* products = f.find("productsPanel");
        QQuickItem* cart = f.find("cartPanel");
        QQuickItem* work = f.find("workArea");
        if (stacked) {
            QCOMPARE(cart->width(), work->width());
            QCOMPARE(cart->y(), products->height() + 10);
            // The 10 pixel gap is taken off before the height is shared out. With a work area of
            // 810, for example, 800 are left, the products get 464 and the cart starts at 474. The
            // tolerance only absorbs floating-point rounding.
            QVERIFY(qAbs(products->height() / (work->height() - 10) - 0.58) < 1e-9);
        } else {
            QCOMPARE(cart->width(), cartWidth);
            QCOMPARE(cart->y(), 0.0);
            QCOMPARE(cart->x() - (products->x() + products->width()), 14.0);
            QCOMPARE(cart->height(), products->height());
        }
    }

    // The quick-sale grid as drawn: tiles in the first row and their width, at a few windows.
    void productGridColumns_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tileWidth");
        // Worked by hand: the panel's room for tiles, at most (extent + 20) wide, 12 apart.
        QTest::newRow("1366: 872 of room") << QSize(1366, 768) << 5 << 164.8;
        // The gaps come off before the room is divided: four tiles have three gaps, so (598 - 36)
        // / 4 = 140.5. In the same way five tiles in 872 give (872 - 48) / 5 = 164.8.
        QTest::newRow("1024: 598 of room") << QSize(1024, 768) << 4 << 140.5;
        // (374 - 24) / 3 is 116.666…, entered here rounded; the comparison of widths therefore
        // allows a difference of 0.01.
        QTest::newRow("800: 374 of room") << QSize(800, 900) << 3 << 116.67;
        QTest::newRow("600, stacked: 552 of room") << QSize(600, 900) << 4 << 129.0;
    }
    void productGridColumns() {
        QFETCH(QSize, window);
        QFETCH(int, columns);
        QFETCH(double, tileWidth);
        ViewFixture f(window);
        QQuickItem* grid = f.find("productGrid");
        const auto tileAt = [&](int index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, index));
            return item;
        };
        // Also waits for the tile after the expected first row. The counting loop below stops at a
        // missing tile as well as at one with another y, so without this wait a half-built grid
        // could pass for a full row.
        QTRY_VERIFY(tileAt(0) && tileAt(columns));
        int inFirstRow = 1;
        while (tileAt(inFirstRow) && tileAt(inFirstRow)->y() == tileAt(0)->y())
            ++inFirstRow;
        QCOMPARE(inFirstRow, columns);
        QVERIFY2(qAbs(tileAt(0)->width() - tileWidth) < 0.01,
                 qPrintable(QString::number(tileAt(0)->width())));
        // The last tile of the row ends inside the panel.
        QQuickItem* last = tileAt(columns - 1);
        // A tile's x is relative to the grid's content, so its right edge is mapped into the
        // panel's coordinates before the two are compared.
        QVERIFY(last->mapToItem(f.find("productsPanel"), QPointF(last->width(), 0)).x() <=
                f.find("productsPanel")->width());
    }

    void cartPanel() {
        ViewFixture f;
        // Empty.
        QCOMPARE(f.text("countLine"), u"Henüz ürün yok"_qs);
        QCOMPARE(f.find("subtotalRow")->property("valueText").toString(), u"₺0,00"_qs);
        QCOMPARE(f.find("totalRow")->property("valueText").toString(), u"₺0,00"_qs);
        // The row is looked up, not asked for its visibility: without a discount the look-up finds
        // nothing, and the later checks rely on the same difference.
        QVERIFY(!f.find("discountRow"));
        for (const char* button : {"clearCartButton", "cashButton", "cardButton", "discountButton"})
            QVERIFY2(!f.enabled(button), button);

        PosState* pos = f.pos();
        // The three pieces come to ₺22,50, on which the amounts below rest: 10 percent is ₺2,25,
        // and a fixed ₺5,00 leaves ₺17,50.
        pos->addProductById(1);
        pos->addProductById(1);
        pos->addProductById(4);
        QTRY_COMPARE(f.text("countLine"), u"3 ürün"_qs);
        for (const char* button : {"clearCartButton", "cashButton", "cardButton", "discountButton"})
            QVERIFY2(f.enabled(button), button);

        pos->applyDiscount(discount::Type::Percent, 10, QStringLiteral("Öğretmen"));
        QTRY_COMPARE(f.detail(), u"%10 · Öğretmen"_qs);
        QCOMPARE(f.text("discountAmount"), u"- ₺2,25"_qs);
        // Applying a discount replaces the one before it, and the empty reason drops the "·
        // Öğretmen" part. The half percent shows that decimals are written with a comma.
        pos->applyDiscount(discount::Type::Percent, 12.5, QString());
        QTRY_COMPARE(f.detail(), u"%12,5"_qs);
        pos->applyDiscount(discount::Type::Amount, 5, QString());
        QTRY_COMPARE(f.detail(), u"₺5,00"_qs);
        QCOMPARE(f.text("discountAmount"), u"- ₺5,00"_qs);
        QCOMPARE(f.find("totalRow")->property("valueText").toString(), u"₺17,50"_qs);
        // Zero percent takes the discount away, even though a reason is given with it.
        pos->applyDiscount(discount::Type::Percent, 0, QStringLiteral("x"));
        QTRY_VERIFY(!f.find("discountRow"));

        // Emptied line by line: the discount stays, the buttons go off.
        pos->applyDiscount(discount::Type::Amount, 5, QString());
        QTRY_VERIFY(f.find("discountRow"));
        // Three taps take the cart from 3 pieces through 2 and 1 to 0. The first line is looked up
        // afresh for each tap, so when a line runs out the next one moves into its place.
        for (int left = 2; left >= 0; --left) {
            f.tapInFirstLine("minusButton");
            QTRY_COMPARE(pos->itemCount(), left);
        }
        QTRY_COMPARE(f.text("countLine"), u"Henüz ürün yok"_qs);
        QVERIFY(f.find("discountRow"));
        QVERIFY(f.find("removeDiscountButton"));
        // The pay and discount buttons follow the items, not the discount: a discount left on an
        // empty cart must not switch them on. Its own remove button still works, as the next tap
        // shows.
        for (const char* button : {"clearCartButton", "cashButton", "cardButton", "discountButton"})
            QVERIFY2(!f.enabled(button), button);
        f.tap("removeDiscountButton");
        QTRY_VERIFY(!f.find("discountRow"));
    }

    // Clearing drops the discount together with the items, unlike taking the lines out one at a
    // time. Cancelling must therefore leave both untouched, and confirming must remove both.
    void clearingTheCartAsksFirst() {
        ViewFixture f;
        f.pos()->addProductById(2);
        f.pos()->applyDiscount(discount::Type::Amount, 1, QString());
        f.tap("clearCartButton");
        QTRY_VERIFY(f.find("posConfirmCard"));
        QCOMPARE(f.find("posConfirmCard")->property("title").toString(), u"Sepeti temizle?"_qs);
        QVERIFY(f.find("posConfirmCard")->property("destructive").toBool());
        f.tap("cancelButton");
        QTRY_VERIFY(!f.find("posConfirmCard"));
        QCOMPARE(f.pos()->itemCount(), 1);
        QVERIFY(f.pos()->discountActive());

        f.tap("clearCartButton");
        QTRY_VERIFY(f.find("confirmButton"));
        f.tap("confirmButton");
        QTRY_COMPARE(f.pos()->itemCount(), 0);
        QVERIFY(!f.pos()->discountActive());
    }

    // Offline because the network's proxy wants a password: the banner says so, and says
    // the plain words again once the failure is another.
    void offlineBannerNamesTheCause() {
        // The callback scripts the backend while the fixture is being set up, so the first session
        // check already meets the 407. A proxy's refusal counts as being offline, not as a failed
        // sign-in.
        ViewFixture f({1366, 768}, [](ViewFixture& b) {
            b.replies["/api/pos/me"] = {407, {{"Content-Type", "text/html"}}, "<p>407</p>", 0,
                                        false};
        });
        QTRY_VERIFY(f.find("offlineBanner") && f.find("offlineBanner")->isVisible());
        QCOMPARE(f.accessibleName(f.find("offlineBanner")),
                 ApiException::proxyPasswordMessage() +
                     u" Bağlantı gelince oturum otomatik doğrulanır."_qs);
        f.replies.remove("/api/pos/me");
        f.down = true;
        // Runs a new session check to its end, so the banner can be compared at once. The 407 was
        // removed and the server taken down before it, which makes this failure an ordinary
        // unreachable server.
        QCoro::waitFor(f.auth->checkSession());
        QCOMPARE(f.accessibleName(f.find("offlineBanner")),
                 u"Sunucuya bağlanılamadı. Bağlantı gelince oturum otomatik doğrulanır."_qs);
    }

    void offlineCashSale() {
        ViewFixture f;
        f.auth->markOffline();
        QTRY_VERIFY(f.find("offlineBanner"));
        f.pos()->addProductById(4); // 12.5

        // Cancelled three ways: nothing sent, nothing queued, the cart kept.
        for (int way = 0; way < 3; ++way) {
            // The same sale is asked about three times, each time closed another way: by its
            // button, by Escape and by a click near the window's corner, outside the card. The
            // state is compared after the loop, so one leak in any round would show.
            f.tap("cashButton");
            QTRY_VERIFY(f.find("posConfirmCard"));
            if (way == 0)
                f.tap("cancelButton");
            else if (way == 1)
                QTest::keyClick(&f.view, Qt::Key_Escape);
            else
                QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(5, 5));
            QTRY_VERIFY(!f.find("posConfirmCard"));
            // The focus is back where the scanner types.
            QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
        }
        QCOMPARE(f.pos()->itemCount(), 1);
        QCOMPARE(f.pos()->pendingCashCount(), 0);
        QVERIFY(!f.find("queuePill"));

        f.tap("cashButton");
        QTRY_VERIFY(f.find("posConfirmCard"));
        QCOMPARE(f.find("posConfirmCard")->property("message").toString(),
                 u"İnternet yok. Toplam ₺12,50 yerel kuyruğa kaydedilecek; bağlantı gelince gönderilir."_qs);
        QCOMPARE(f.text("confirmButton"), u"Offline kaydet"_qs);
        f.tap("confirmButton");
        QTRY_COMPARE(f.flash(), u"Nakit kuyruğa alındı · ₺12,50"_qs);
        QTRY_VERIFY(f.find("queuePill"));
        QCOMPARE(f.text("queuePill"), u"Kuyruk: 1"_qs);
        QCOMPARE(f.count("/api/pos/checkout/cash"), 0);

        // The next scan lands in the scan field again.
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
        // The queued sale emptied the cart, so the single item counted below can come only from
        // this scan.
        f.type(QStringLiteral("8690000000196"));
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), 1);

        // Back online: after the next frame the queue goes out once, and the pill goes away.
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        f.tap("confirmButton");
        QTRY_COMPARE(f.text("queuePill"), u"Kuyruk: 2"_qs);
        // Two sales are waiting by now, one from each confirmation. The change to online alone
        // sends them, without a tap, and the count of 2 on the server shows that neither went out
        // twice.
        f.auth->markOnline();
        QTRY_COMPARE(f.flash(), u"2 nakit satış senkronize edildi"_qs);
        QCOMPARE(f.cashSales, 2);
        QTRY_VERIFY(!f.find("queuePill"));
        QVERIFY(!f.find("offlineBanner"));
    }

    // A cash sale the server failed: a notice that only its button closes, the cart kept, and
    // the scanner's focus back once it is closed.
    void cashSaleFailedStaysUntilClosed() {
        // A server that answers with an error is treated differently from one that can't be
        // reached: the sale is not put in the queue behind the cashier's back but reported, and
        // the cart is kept for another try.
        ViewFixture f;
        f.replies["/api/pos/checkout/cash"] =
            ScriptedReply::json(500, j("{'message':'Sunucu hatası.'}"));
        f.pos()->addProductById(4);
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        f.tap("confirmButton");
        QTRY_VERIFY(f.find("posAlertCard"));
        QCOMPARE(f.text("alertTitle"), u"Nakit satış yapılamadı"_qs);
        QVERIFY(f.text("alertMessage").startsWith(u"Sunucu hatası."_qs));
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(5, 5));
        // Lets pending calls run before looking, so that a close merely put off to the event loop
        // by Escape or the click would be noticed.
        QVERIFY(drainQueuedCalls());
        QVERIFY(f.find("posAlertCard"));
        QCOMPARE(f.pos()->itemCount(), 1);
        f.tap("alertOkButton");
        QTRY_VERIFY(!f.find("posAlertCard"));
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    void unreachableServerTurnsTheScreenOffline() {
        ViewFixture f;
        f.pos()->addProductById(4);
        // The server goes down without the screen being told, so the question still carries the
        // online label. It is the failed send that turns the screen offline and puts the sale into
        // the queue.
        f.down = true;
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        QCOMPARE(f.text("confirmButton"), u"Nakit onayla"_qs);
        f.tap("confirmButton");
        QTRY_COMPARE(f.flash(), u"Nakit kuyruğa alındı · ₺12,50"_qs);
        QTRY_VERIFY(f.find("offlineBanner"));
        QCOMPARE(f.find("connectionDot")->property("hint").toString(), u"Çevrimdışı"_qs);
        QCOMPARE(f.text("queuePill"), u"Kuyruk: 1"_qs);
    }

    // Started while the server cannot be reached: the board shows the lists loaded last and
    // says so; with none kept it says that the list could not be loaded, not that it is empty.
    void startDuringAnOutage_data() {
        QTest::addColumn<bool>("kept");
        QTest::newRow("lists kept") << true;
        QTest::newRow("nothing kept") << false;
    }
    void startDuringAnOutage() {
        QFETCH(bool, kept);
        // Declared before the fixture, so it is destroyed after it and the cache file's folder
        // exists for as long as the screen may use it.
        QTemporaryDir folder;
        ViewFixture f({1366, 768}, [&](ViewFixture& backend) {
            backend.listCachePath = folder.filePath(QStringLiteral("lists_cache.json"));
            if (kept) {
                const Json lists = Json::parse(salesFavorites().toStdString());
                // Writes the file through the same class and path before the outage begins,
                // standing for a list loaded in an earlier session. The row without it leaves the
                // path pointing at a file that does not exist.
                ListCache(backend.listCachePath)
                    .write(ListCache::List::Favorites, lists.at("products"), lists.at("categories"));
            }
            backend.down = true;
        });
        QVERIFY(f.auth->offline());
        QTRY_VERIFY(!f.pos()->loading());
        QCOMPARE(f.pos()->visibleFavoritesModel()->rowCount(), kept ? 12 : 0);
        QCOMPARE(f.find("cachedListNote") != nullptr, kept);
        if (kept) {
            QCOMPARE(f.accessibleName(f.find("cachedListNote")),
                     u"Çevrimdışı: son yüklenen ürün listesi gösteriliyor."_qs);
        } else {
            QCOMPARE(f.text("emptyText"),
                     u"Hızlı satış listesi yüklenemedi.\nBağlantı gelince yeniden yüklenir."_qs);
        }
    }

    // A look-up that ends while the card sheet is open leaves the keyboard with the sheet: the
    // card id typed next is the sheet's reading, not a barcode.
    void aReadingReachesTheSheetOnTop() {
        ViewFixture f;
        f.pos()->addProductById(4);
        // Holding keeps the look-up's reply back, so that the card sheet can be opened while the
        // scan is still unanswered.
        f.server.setHolding(true);
        f.type(QStringLiteral("8690000000011"));
        f.enter();
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.tap("cardButton");
        QTRY_VERIFY(f.find("cardCapture") && f.find("cardCapture")->hasActiveFocus());
        // Holding ends before the kept reply is released, so later requests such as the checkout
        // are answered normally.
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_COMPARE(f.pos()->itemCount(), 2); // the look-up ended behind the sheet
        // Gives a focus request queued by the finished look-up its chance to run. If it took the
        // keyboard from the sheet, the card id would go out as a second barcode look-up and the
        // last count would be 2.
        QVERIFY(drainQueuedCalls());
        f.type(QStringLiteral("04A1B2C3"));
        f.enter();
        QTRY_COMPARE(f.count("/api/pos/checkout"), 1);
        QCOMPARE(f.count("/api/pos/barcode"), 1);
    }

    // The cart's and the pay row's buttons never take the keyboard: after each, and after the
    // dialog it opened has closed, the next scan lands.
    void cartAndPayButtonsLeaveTheKeysToTheScanner() {
        ViewFixture f;
        f.pos()->addProductById(4);
        int expected = 1;
        // Waits for the focus, scans one piece and raises the expected count with it. The count
        // runs 1, 2 after plus, 3 after the scan, 2 after minus and 3 again, then one more for
        // each of the four dialogs, ending at 7.
        const auto scanLands = [&] {
            QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
            f.type(QStringLiteral("8690000000011"));
            f.enter();
            ++expected;
            QTRY_COMPARE(f.pos()->itemCount(), expected);
        };
        f.tapInFirstLine("plusButton");
        ++expected;
        QTRY_COMPARE(f.pos()->itemCount(), expected);
        scanLands();
        f.tapInFirstLine("minusButton");
        --expected;
        QTRY_COMPARE(f.pos()->itemCount(), expected);
        scanLands();
        const QList<std::pair<const char*, const char*>> opened{
            {"clearCartButton", "posConfirmCard"},
            {"cashButton", "posConfirmCard"},
            {"cardButton", "rfidCheckoutSheet"},
            {"discountButton", "discountSheet"}};
        for (const auto& [button, card] : opened) {
            f.tap(button);
            QTRY_VERIFY2(f.find(card), card);
            // Escape leaves each dialog without carrying out its action; in particular the cart is
            // not cleared, so the running count stays valid.
            QTest::keyClick(&f.view, Qt::Key_Escape);
            QTRY_VERIFY2(!f.find(card), card);
            scanLands();
        }
    }

    // While a cash sale waits for the server the cart says so; what is scanned meanwhile is
    // the next customer's and stays when the sale is done.
    void cashSaleInFlight() {
        ViewFixture f;
        f.pos()->addProductById(4);
        f.server.setHolding(true);
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        f.tap("confirmButton");
        QTRY_COMPARE(f.server.heldCount(), 1);
        QTRY_VERIFY(f.find("cashSending"));
        QCOMPARE(f.text("cashSending"), u"Satış gönderiliyor…"_qs);
        // Searched for below the cash button itself, so a busy mark on another pay button can't
        // satisfy the check.
        QQuickItem* busy = f.find("cashButton")->findChild<QQuickItem*>(QStringLiteral("payBusy"));
        QVERIFY(busy && busy->isVisible());
        QVERIFY(!f.enabled("cardButton")); // it would charge the cash sale's lines too
        // From here new requests are answered at once while the sale's reply stays held, so the
        // scan below can finish before the sale does.
        f.server.setHolding(false);
        f.type(QStringLiteral("8690000000073"));
        f.enter();
        // The line being sold is still in the cart next to the new one, giving 2. Once the sale is
        // booked, just the sold line goes, leaving the Ayran.
        QTRY_COMPARE(f.pos()->itemCount(), 2);
        f.server.releaseHeld();
        QTRY_COMPARE(f.cashSales, 1);
        QTRY_VERIFY(!f.find("cashSending"));
        QCOMPARE(f.pos()->itemCount(), 1);
        QCOMPARE(f.pos()->cart().first().product.name, u"Ayran"_qs);
    }

    // The floating banner keeps within a narrow window and wraps a long message.
    void bannerFitsANarrowWindow() {
        ViewFixture f({500, 800});
        f.pos()->flash(QStringLiteral("Sunucuya bağlanılamadı. İnternet bağlantısını kontrol "
                                      "edin ve bir süre sonra tekrar deneyin."),
                       true);
        QTRY_VERIFY(f.find("flashBanner"));
        QQuickItem* banner = f.find("flashBanner");
        QQuickItem* text = f.find("flashText");
        QTRY_VERIFY2(text->property("lineCount").toInt() >= 2,
                     qPrintable(QStringLiteral("%1 lines, %2 wide in %3")
                                    .arg(text->property("lineCount").toInt())
                                    .arg(text->width())
                                    .arg(banner->width())));
        // The margin comes from the same function the layout rules use, so this checks that the
        // banner respects it, not one fixed number. Half a pixel of tolerance allows for rounding
        // when the banner is centred.
        const double margin = Responsive::outerMargin(500);
        // Mapped to scene coordinates, because the banner's own x is relative to its parent and
        // could not be compared with the window's edges.
        const QRectF box = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
        QVERIFY2(box.left() >= margin - 0.5 && box.right() <= 500 - margin + 0.5,
                 qPrintable(QStringLiteral("%1..%2").arg(box.left()).arg(box.right())));
        QVERIFY(text->mapRectToScene(QRectF(0, 0, text->width(), 1)).right() <= box.right());
    }

    // Either pill opens the pending-sales sheet; the refused sales are emptied only behind a
    // destructive confirmation, and the focus then goes back to the scan field.
    void pendingSalesSheet_data() {
        QTest::addColumn<QByteArray>("pill");
        QTest::newRow("queue pill") << QByteArray("queuePill");
        QTest::newRow("refused pill") << QByteArray("refusedPill");
    }
    // One sale waits and another has been refused, in two separate stores. Emptying the refused
    // ones must leave the waiting one alone, since that sale has yet to reach the server.
    void pendingSalesSheet() {
        QFETCH(QByteArray, pill);
        ViewFixture f;
        const Json items = Json::array({{{"product_id", 4}, {"quantity", 2}}});
        OfflineCashQueue(f.settings).enqueue(std::nullopt, items, 25.0);
        OfflineCashSale refused;
        refused.clientSaleId = QStringLiteral("r-1");
        refused.items = items;
        refused.total = 10.0;
        refused.createdAt = QDateTime::currentDateTime();
        RefusedCashSales(f.settings).add(refused, QStringLiteral("Ürün stokta yok."));
        // Both sales were written straight to the settings, past the screen's state; the pills
        // appear once the counts have been read again.
        runDetached(f.pos()->refreshPendingCashCount());
        QTRY_VERIFY(f.find("refusedPill"));
        QCOMPARE(f.text("refusedPill"), u"Reddedilen: 1"_qs);
        QCOMPARE(f.text("queuePill"), u"Kuyruk: 1"_qs);
        QCOMPARE(f.accessibleName(f.find("refusedPill")), u"Reddedilen: 1"_qs);

        f.tap(pill.constData());
        QTRY_VERIFY(f.find("pendingSalesSheet"));
        QTRY_COMPARE(f.find("queuedList")->property("count").toInt(), 1);
        QCOMPARE(f.find("refusedList")->property("count").toInt(), 1);

        f.tap("clearRefused");
        QTRY_VERIFY(f.find("posConfirmCard"));
        QVERIFY(f.find("posConfirmCard")->property("destructive").toBool());
        f.tap("confirmButton");
        QTRY_VERIFY(!f.find("refusedPill"));
        QTRY_VERIFY(!f.find("refusedList"));
        // Reads the stores anew from the settings, so the check covers what was saved and not just
        // what the sheet shows.
        QCOMPARE(RefusedCashSales(f.settings).count(), 0);
        QCOMPARE(OfflineCashQueue(f.settings).count(), 1);
        QVERIFY(f.find("pendingSalesSheet"));
        f.tap("closePending");
        QTRY_VERIFY(!f.find("pendingSalesSheet"));
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    // "Gün sonu" opens the day's figures at every width (behind the name pill on a compact
    // window); the counted cash typed as a keyboard types it shows the difference, Enter goes
    // on to the next day's float and never closes the day: that takes the question's tap. The
    // focus goes back to the scan field at the end.
    void dayEndSheet_data() {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768), QSize(600, 900)})
            QTest::newRow(QByteArray::number(size.width())) << size;
    }
    void dayEndSheet() {
        QFETCH(QSize, size);
        ViewFixture f(size);
        f.pos()->addProductById(1); // Çay, ₺5
        await(f.pos()->checkoutCash(false));
        QTRY_VERIFY(f.pos()->cart().isEmpty());

        QQuickItem* button = f.find("dayEndButton");
        const bool compact = size.width() < 700;
        QCOMPARE(button && button->isVisible(), !compact);
        if (compact) {
            QCOMPARE(f.accessibleName(f.find("namePill")), u"Kantin Kasa 1"_qs);
            f.tap("namePill");
        } else {
            f.tap(button);
        }
        QTRY_VERIFY(f.find("dayEndSheet"));
        QTRY_VERIFY(f.find("dayEndCounted")->hasActiveFocus());
        QCOMPARE(f.find("dayEndSheet")->property("dialog").value<QObject*>()->property("expectedText"),
                 u"₺5,00"_qs);
        f.type(QStringLiteral("1x"));
        QTRY_COMPARE(f.text("dayEndCounted"), u"1"_qs);
        QTRY_COMPARE(f.text("dayEndDifferenceText"), u"Eksik ₺4,00"_qs);
        f.type(QStringLiteral("0,5"));
        QTRY_COMPARE(f.text("dayEndDifferenceText"), u"Fazla ₺5,50"_qs);
        f.enter();
        QTRY_VERIFY(f.find("dayEndNextFloat")->hasActiveFocus());
        QVERIFY(!f.find("posConfirmCard"));
        QCOMPARE(f.text("dayEndNextFloat"), u"0"_qs);
        QTest::keyClick(&f.view, Qt::Key_A, Qt::ControlModifier);
        f.type(QStringLiteral("50"));
        f.enter();
        QVERIFY(!f.find("posConfirmCard"));
        f.tap("dayEndClose");
        QTRY_VERIFY(f.find("posConfirmCard"));
        QVERIFY(f.find("posConfirmCard")->property("destructive").toBool());
        QVERIFY(f.find("dayEndSheet")); // still open below the question
        f.tap("confirmButton");
        QTRY_VERIFY(f.find("dayEndClosed"));
        QVERIFY(!f.find("dayEndCounted"));
        QTRY_VERIFY(f.text("dayEndClosed").contains(u"₺50,00"_qs));
        const SalesJournal::Day day =
            f.pos()->journal().today(QDateTime::currentDateTime(), {}, {});
        QVERIFY(day.lastClose);
        QCOMPARE(*day.lastClose->counted, qint64(1050));
        QCOMPARE(day.openingFloat, qint64(5000));
        f.tap("dayEndDone");
        QTRY_VERIFY(!f.find("dayEndSheet"));
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    // While a cash sale waits for the server, "Gün sonu" waits too: a close then would count
    // that sale's cash in neither day.
    void dayEndWaitsForACashSale() {
        ViewFixture f;
        f.pos()->addProductById(1);
        f.server.setHolding(true);
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        f.tap("confirmButton");
        QTRY_VERIFY(!f.enabled("dayEndButton"));
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(f.pos()->cart().isEmpty());
        QTRY_VERIFY(f.enabled("dayEndButton"));
    }

    // Screen readers and UI automation find the controls by role and name.
    void accessibleNames() {
        ViewFixture f;
        // One item and one discount are the least that bring up every control in the list: the
        // line's minus button and the button that removes the discount exist only with them.
        f.pos()->addProductById(1);
        f.pos()->applyDiscount(discount::Type::Amount, 1, QString());
        QTRY_VERIFY(f.find("removeDiscountButton"));
        const QList<std::pair<const char*, QString>> expected{
            {"returnButton", u"İade Al"_qs},
            {"catalogButton", u"Ürünler"_qs},
            {"connectionDot", u"Çevrimiçi"_qs},
            {"cashButton", u"Nakit"_qs},
            {"cardButton", u"Kart"_qs},
            {"discountButton", u"İndirim"_qs},
            {"clearCartButton", u"Temizle"_qs},
            {"removeDiscountButton", u"İndirimi kaldır"_qs},
            {"searchField", u"Ürün ara"_qs},
            {"productTile", u"Çay"_qs},
            {"allCategoriesChip", u"Tümü"_qs},
            {"minusButton", u"Azalt: Çay"_qs},
        };
        for (const auto& [name, accessible] : expected) {
            QTRY_VERIFY2(f.find(name), name);
            QCOMPARE(f.accessibleName(f.find(name)), accessible);
        }
        QAccessibleInterface* cash = QAccessible::queryAccessibleInterface(f.find("cashButton"));
        QCOMPARE(cash->role(), QAccessible::Button);

        // Pressed through the accessibility interface, as UI automation does: one question.
        QVERIFY(cash->actionInterface());
        // Takes the path of an automation tool, with no mouse or key event, so a button that
        // reacted to taps alone would fail here.
        cash->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(f.find("posConfirmCard"));
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// after it; the slots are found and run through that code.
QTEST_MAIN(PosScreenViewTest)
#include "pos_screen_view_test.moc"
