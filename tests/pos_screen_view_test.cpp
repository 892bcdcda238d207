#include "await_task.h"
#include "nelvo_pos_app.h"
#include "sales_fixture.h"
#include "state/pos_state.h"
#include "view_fixture.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

// The paired terminal's root in a real window, showing the sales screen.
struct ViewFixture : SalesBackend {
    QQuickView view;

    explicit ViewFixture(QSize size = {1366, 768}) {
        signIn();
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/Root.qml")));
        view.show();
        view.requestActivate();
        if (!QTest::qWaitForWindowActive(&view))
            qFatal("no window");
        // Shown, loaded, and the focus handed to the scan field.
        QTRY_VERIFY(find("scanField") && find("scanField")->hasActiveFocus());
    }

    QQuickItem* find(const char* name) {
        return findVisible(view.contentItem(), QString::fromLatin1(name));
    }
    // A button of the first cart line, once the list shows it.
    void tapInFirstLine(const char* name) {
        QQuickItem* lines = find("cartLines");
        QQuickItem* first = nullptr;
        QTRY_VERIFY((QMetaObject::invokeMethod(lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first),
                                               Q_ARG(int, 0)),
                     first && first->isVisible()));
        QQuickItem* button = findVisible(first, QString::fromLatin1(name));
        QVERIFY(button);
        QTest::qWait(20); // laid out
        nelvo::test::tap(view, button);
    }
    QString text(const char* name) { return find(name)->property("text").toString(); }
    PosState* pos() { return find("posScreen")->property("posState").value<PosState*>(); }
    void tap(const char* name) {
        QTRY_VERIFY2(find(name), name);
        nelvo::test::tap(view, find(name));
    }
    void type(const QString& text) { typeText(&view, text); }
    void enter() { QTest::keyClick(&view, Qt::Key_Return); }
    bool enabled(const char* name) { return find(name)->isEnabled(); }
    QString flash() { return find("flashBanner") ? text("flashText") : QString(); }
    QString detail() { return find("discountRow") ? text("discountDetail") : QString(); }
    QString accessibleName(QQuickItem* item) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
        return a ? a->text(QAccessible::Name) : QStringLiteral("<none>");
    }
};

} // namespace

class PosScreenViewTest : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(f.text("lineName"), u"Çay"_qs);

        // Blanks: the field empties, nothing is asked.
        const int asked = f.count("/api/pos/barcode");
        f.type(QStringLiteral("   "));
        f.enter();
        QTest::qWait(50);
        QCOMPARE(f.text("scanField"), QString());
        QCOMPARE(f.count("/api/pos/barcode"), asked);
        QCOMPARE(f.pos()->itemCount(), 1);
    }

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
        QCOMPARE(f.find("searchField")->property("cursorPosition").toInt(), 4);
        QCOMPARE(f.pos()->itemCount(), 0);

        f.find("searchField")->setProperty("text", QString());
        f.type(QStringLiteral("8690000000196"));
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
        for (QQuickItem* child : all->parentItem()->childItems())
            if (child->objectName() == u"categoryChip"_qs)
                chips.append(child);
        QCOMPARE(chips.size(), 3);
        nelvo::test::tap(f.view, chips[1]);
        QTRY_COMPARE(f.find("productGrid")->property("count").toInt(), 3);
        QVERIFY(chips[1]->property("selected").toBool());
        QVERIFY(!all->property("selected").toBool());
        QVERIFY(!chips[0]->property("selected").toBool());
        nelvo::test::tap(f.view, chips[1]); // again: stays selected
        QVERIFY(chips[1]->property("selected").toBool());
        f.tap("allCategoriesChip");
        QTRY_COMPARE(f.find("productGrid")->property("count").toInt(), 12);
        QVERIFY(f.find("scanField")->hasActiveFocus());
    }

    void emptyTexts() {
        ViewFixture f;
        f.pos()->setSearchQuery(QStringLiteral("pizza"));
        QTRY_COMPARE(f.text("emptyText"), u"Ürün bulunamadı."_qs);
        f.pos()->setSearchQuery(QStringLiteral("   "));
        QTRY_VERIFY(f.find("productGrid"));
        f.replies["/api/pos/favorites"] = ScriptedReply::json(200, j("{'products':[],'categories':[]}"));
        await(f.pos()->loadFavorites());
        QTRY_COMPARE(f.text("emptyText"), u"Hızlı satışta ürün yok.\nÜrünler’den yıldızlayın."_qs);
    }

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
            QVERIFY(qAbs(products->height() / (work->height() - 10) - 0.58) < 1e-9);
        } else {
            QCOMPARE(cart->width(), cartWidth);
            QCOMPARE(cart->y(), 0.0);
            QCOMPARE(cart->x() - (products->x() + products->width()), 14.0);
            QCOMPARE(cart->height(), products->height());
        }
    }

    void cartPanel() {
        ViewFixture f;
        // Empty.
        QCOMPARE(f.text("countLine"), u"Henüz ürün yok"_qs);
        QCOMPARE(f.find("subtotalRow")->property("valueText").toString(), u"₺0,00"_qs);
        QCOMPARE(f.find("totalRow")->property("valueText").toString(), u"₺0,00"_qs);
        QVERIFY(!f.find("discountRow"));
        for (const char* button : {"clearCartButton", "cashButton", "cardButton", "discountButton"})
            QVERIFY2(!f.enabled(button), button);

        PosState* pos = f.pos();
        pos->addProductById(1);
        pos->addProductById(1);
        pos->addProductById(4);
        QTRY_COMPARE(f.text("countLine"), u"3 ürün"_qs);
        for (const char* button : {"clearCartButton", "cashButton", "cardButton", "discountButton"})
            QVERIFY2(f.enabled(button), button);

        pos->applyDiscount(QStringLiteral("percent"), 10, QStringLiteral("Öğretmen"));
        QTRY_COMPARE(f.detail(), u"%10 · Öğretmen"_qs);
        QCOMPARE(f.text("discountAmount"), u"- ₺2,25"_qs);
        pos->applyDiscount(QStringLiteral("percent"), 12.5, QString());
        QTRY_COMPARE(f.detail(), u"%12,5"_qs);
        pos->applyDiscount(QStringLiteral("amount"), 5, QString());
        QTRY_COMPARE(f.detail(), u"₺5,00"_qs);
        QCOMPARE(f.text("discountAmount"), u"- ₺5,00"_qs);
        QCOMPARE(f.find("totalRow")->property("valueText").toString(), u"₺17,50"_qs);
        pos->applyDiscount(QStringLiteral("percent"), 0, QStringLiteral("x"));
        QTRY_VERIFY(!f.find("discountRow"));

        // Emptied line by line: the discount stays, the buttons go off.
        pos->applyDiscount(QStringLiteral("amount"), 5, QString());
        QTRY_VERIFY(f.find("discountRow"));
        for (int left = 2; left >= 0; --left) {
            f.tapInFirstLine("minusButton");
            QTRY_COMPARE(pos->itemCount(), left);
        }
        QTRY_COMPARE(f.text("countLine"), u"Henüz ürün yok"_qs);
        QVERIFY(f.find("discountRow"));
        QVERIFY(f.find("removeDiscountButton"));
        for (const char* button : {"clearCartButton", "cashButton", "cardButton", "discountButton"})
            QVERIFY2(!f.enabled(button), button);
        f.tap("removeDiscountButton");
        QTRY_VERIFY(!f.find("discountRow"));
    }

    void clearingTheCartAsksFirst() {
        ViewFixture f;
        f.pos()->addProductById(2);
        f.pos()->applyDiscount(QStringLiteral("amount"), 1, QString());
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

    void offlineCashSale() {
        ViewFixture f;
        f.auth->markOffline();
        QTRY_VERIFY(f.find("offlineBanner"));
        f.pos()->addProductById(4); // 12.5

        // Cancelled three ways: nothing sent, nothing queued, the cart kept.
        for (int way = 0; way < 3; ++way) {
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
        QCOMPARE(f.text("queueLabel"), u"Kuyruk: 1"_qs);
        QCOMPARE(f.count("/api/pos/checkout/cash"), 0);

        // The next scan lands in the scan field again.
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
        f.type(QStringLiteral("8690000000196"));
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), 1);

        // Back online: after the next frame the queue goes out once, and the pill goes away.
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        f.tap("confirmButton");
        QTRY_COMPARE(f.text("queueLabel"), u"Kuyruk: 2"_qs);
        f.auth->markOnline();
        QTRY_COMPARE(f.flash(), u"2 nakit satış senkronize edildi"_qs);
        QCOMPARE(f.cashSales, 2);
        QTRY_VERIFY(!f.find("queuePill"));
        QVERIFY(!f.find("offlineBanner"));
    }

    void unreachableServerTurnsTheScreenOffline() {
        ViewFixture f;
        f.pos()->addProductById(4);
        f.down = true;
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        QCOMPARE(f.text("confirmButton"), u"Nakit onayla"_qs);
        f.tap("confirmButton");
        QTRY_COMPARE(f.flash(), u"Nakit kuyruğa alındı · ₺12,50"_qs);
        QTRY_VERIFY(f.find("offlineBanner"));
        QCOMPARE(f.find("connectionDot")->property("hint").toString(), u"Çevrimdışı"_qs);
        QCOMPARE(f.text("queueLabel"), u"Kuyruk: 1"_qs);
    }

    // Screen readers and UI automation find the controls by role and name.
    void accessibleNames() {
        ViewFixture f;
        f.pos()->addProductById(1);
        f.pos()->applyDiscount(QStringLiteral("amount"), 1, QString());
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
            {"productTile", u"Çay, ₺5,00"_qs},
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
        cash->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(f.find("posConfirmCard"));
    }
};

QTEST_MAIN(PosScreenViewTest)
#include "pos_screen_view_test.moc"
