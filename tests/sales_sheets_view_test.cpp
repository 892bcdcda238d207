#include "await_task.h"
#include "sales/product_filter_model.h"
#include "sales_view_fixture.h"
#include "ui/kit/nelvo_pos_app.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

struct SheetsFixture : ViewFixture {
    using ViewFixture::ViewFixture;

    // The titles of the notices open now, the lowest first.
    QStringList alertTitles() {
        QStringList titles;
        for (QQuickItem* item : view.contentItem()->findChildren<QQuickItem*>(
                 QStringLiteral("alertTitle")))
            if (item->isVisible())
                titles.append(item->property("text").toString());
        return titles;
    }
    void openDiscount() { run(QStringLiteral("sheets.showDiscountSheet(screen, screen.posState)")); }

    QList<qint64> catalogIds() {
        auto* model = qobject_cast<ProductFilterModel*>(
            find("catalogGrid")->property("model").value<QObject*>());
        QList<qint64> ids;
        for (int row = 0; model && row < model->rowCount(); ++row)
            ids.append(model->productAt(row).id);
        return ids;
    }
    // A control of the catalog card at `index` (pooled cards stay in the tree, hidden).
    QQuickItem* onCard(int index, const char* name) {
        QQuickItem* card = nullptr;
        QMetaObject::invokeMethod(find("catalogGrid"), "itemAtIndex",
                                  Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, index));
        return card ? findVisible(card, QString::fromLatin1(name)) : nullptr;
    }
    // The catalog sheet, when one has been made (a closed one may linger until deleted).
    QList<QObject*> catalogSheets() {
        return view.contentItem()->findChildren<QObject*>(QStringLiteral("catalogSheetPopup"));
    }
    // Opens the catalog and waits until the sheet has risen: taps land where the cards rest.
    void openCatalog() {
        tap("catalogButton");
        QTRY_VERIFY(find("catalogGrid"));
        QTRY_VERIFY([this] {
            for (QObject* sheet : catalogSheets())
                if (sheet->property("opened").toBool())
                    return true;
            return false;
        }());
    }
    void typeInto(const char* field, const QString& text) {
        find(field)->forceActiveFocus();
        typeText(&view, text);
    }
};

} // namespace

class SalesSheetsViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { NelvoPosApp::applyApplicationLook(); }

    void discountNeedsACart() {
        SheetsFixture f;
        QVERIFY(!f.enabled("discountButton"));
        f.openDiscount();
        // The kit opens its dialogs within the call.
        QCOMPARE(f.run(QStringLiteral("PosDialogs.stack.length")).toInt(), 0);
        QVERIFY(!f.find("discountSheet"));
    }

    void discountTypedAndApplied() {
        SheetsFixture f;
        f.pos()->addProductById(3); // 35
        f.tap("discountButton");
        QTRY_VERIFY(f.find("discountSheet"));
        QTRY_VERIFY(f.find("discountValue")->hasActiveFocus());
        QCOMPARE(f.text("discountSubtotal"), u"Ara toplam: ₺35,00"_qs);

        f.type(QStringLiteral("1a5x0"));
        QCOMPARE(f.text("discountValue"), u"150"_qs); // letters never appear
        f.tap("discountApply");
        QTRY_VERIFY(f.find("discountError"));
        QCOMPARE(f.text("discountErrorText"), u"Yüzde indirim 100'den büyük olamaz."_qs);
        QTest::keyClick(&f.view, Qt::Key_Backspace);
        QTRY_VERIFY(!f.find("discountError")); // the first change removes it

        // The subtotal line follows the cart while the sheet is open.
        f.pos()->addProductById(1);
        QTRY_COMPARE(f.text("discountSubtotal"), u"Ara toplam: ₺40,00"_qs);

        f.typeInto("discountNote", QStringLiteral("  ogretmen "));
        f.find("discountValue")->forceActiveFocus();
        f.enter(); // Enter in the value field applies
        QTRY_VERIFY(!f.find("discountSheet"));
        QCOMPARE(f.pos()->discountType(), discount::Type::Percent);
        QCOMPARE(f.pos()->discountValue(), 15.0);
        QCOMPARE(f.pos()->discountNote(), u"ogretmen"_qs);
        QTRY_COMPARE(f.detail(), u"%15 · ogretmen"_qs);
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    void discountReopensWhereTheCartIs() {
        SheetsFixture f;
        f.pos()->addProductById(3);
        f.pos()->applyDiscount(discount::Type::Amount, 12.5, u"ikram"_qs);
        f.tap("discountButton");
        QTRY_VERIFY(f.find("discountSheet"));
        QVERIFY(f.find("amountTab")->property("selected").toBool());
        QCOMPARE(f.text("discountValue"), u"12,5"_qs);
        QCOMPARE(f.text("discountNote"), u"ikram"_qs);
        QCOMPARE(f.text("valueLabel"), u"İndirim tutarı (₺)"_qs);
        f.tap("percentTab");
        QTRY_COMPARE(f.text("valueLabel"), u"İndirim yüzdesi"_qs);
        QCOMPARE(f.text("discountValue"), u"12,5"_qs);
        // "Vazgeç" changes nothing.
        f.tap("discountCancel");
        QTRY_VERIFY(!f.find("discountSheet"));
        QCOMPARE(f.pos()->discountType(), discount::Type::Amount);

        f.pos()->applyDiscount(discount::Type::Percent, 10, QString());
        f.tap("discountButton");
        QTRY_VERIFY(f.find("discountSheet"));
        QVERIFY(f.find("percentTab")->property("selected").toBool());
        QCOMPARE(f.text("discountValue"), u"10"_qs);
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTRY_VERIFY(!f.find("discountSheet"));
    }

    void catalogOfflineOpensNothing() {
        SheetsFixture f;
        f.down = true;
        f.tap("catalogButton");
        QTRY_COMPARE(f.flash(), u"Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin."_qs);
        QVERIFY(f.pos()->messageIsError());
        // The banner and the sheet come from the same answer: no sheet was made.
        QVERIFY(f.catalogSheets().isEmpty());
    }

    // Offline, the sheet opens at once on what was loaded last (the catalog the first show
    // kept in the background), and says so.
    void catalogWhileOfflineOpensAtOnce() {
        SheetsFixture f;
        QTRY_VERIFY(f.pos()->catalog().size() > f.pos()->favorites().size());
        const int asked = f.count("/api/pos/catalog");
        QCOMPARE(asked, 1);
        f.auth->markOffline();
        f.server.setHolding(true); // a network that never answers
        f.tap("catalogButton");
        QTRY_VERIFY(f.find("catalogGrid"));
        QCOMPARE(f.count("/api/pos/catalog"), asked);
        QTRY_COMPARE(f.catalogIds().size(), f.pos()->catalog().size());
        QVERIFY(f.find("cachedListNote"));
        QCOMPARE(f.accessibleName(f.find("cachedListNote")),
                 u"Çevrimdışı: son yüklenen ürün listesi gösteriliyor."_qs);
    }

    // The catalog hands the keyboard back to the item that had it when "Ürünler" was tapped,
    // not to the one that had it when the load ended.
    void catalogHandsTheFocusBackWhereItWasAtTheTap() {
        SheetsFixture f;
        QTRY_COMPARE(f.count("/api/pos/catalog"), 1); // the first show's, in the background
        f.server.setHolding(true);
        f.tap("catalogButton");
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.tap("searchField");
        QTRY_VERIFY(f.find("searchField")->hasActiveFocus());
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(f.find("catalogGrid"));
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTRY_VERIFY(!f.find("catalogGrid"));
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    // A second tap on "Ürünler" while the catalog loads starts nothing: one load, one sheet,
    // and the scan field has the keyboard again once that sheet closes.
    void catalogTappedTwiceWhileItLoadsOpensOnce() {
        SheetsFixture f;
        QTRY_COMPARE(f.count("/api/pos/catalog"), 1); // the first show's, in the background
        f.server.setHolding(true);
        f.tap("catalogButton");
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.tap("catalogButton");
        QVERIFY(drainQueuedCalls());
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(f.find("catalogGrid"));
        QTRY_VERIFY(!f.pos()->loading());
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.catalogSheets().size(), 1);
        QCOMPARE(f.count("/api/pos/catalog"), 2);
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTRY_VERIFY(!f.find("catalogGrid"));
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    // A sheet that closes itself closes itself, never a notice that opened above it meanwhile
    // (the session-end notice).
    void aSheetClosingItselfLeavesTheNoticeAboveIt() {
        SheetsFixture f;
        f.pos()->addProductById(4);
        f.openDiscount();
        QTRY_VERIFY(f.find("discountSheet"));
        f.find("discountValue")->setProperty("text", QStringLiteral("10"));
        f.run(QStringLiteral("PosDialogs.showPosAlertDialog(screen, \"Oturum sona erdi\", "
                             "\"Başka bir cihazda açıldı.\", false, null)"));
        QTRY_VERIFY(f.find("posAlertCard"));
        QMetaObject::invokeMethod(f.find("discountSheet"), "apply");
        QTRY_VERIFY(!f.find("discountSheet"));
        QVERIFY(f.pos()->discountActive());
        QVERIFY(drainQueuedCalls());
        QVERIFY(f.find("posAlertCard"));
    }

    // A sheet opened while the catalog loads keeps the screen and the keyboard: the catalog
    // does not open over it.
    void aSheetOpenedWhileTheCatalogLoadsKeepsTheScreen() {
        SheetsFixture f;
        f.pos()->addProductById(4);
        f.server.setHolding(true);
        f.tap("catalogButton");
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.tap("cardButton");
        QTRY_VERIFY(f.find("cardCapture") && f.find("cardCapture")->hasActiveFocus());
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(!f.pos()->loading());
        QVERIFY(drainQueuedCalls());
        QVERIFY(f.catalogSheets().isEmpty());
        QVERIFY(f.find("cardCapture")->hasActiveFocus());
    }

    // The return sheet closing itself after a failed look-up leaves the notice opened above it
    // meanwhile (the session-end notice), and the keyboard with the notices until they close.
    void aFailedReturnLookupUnderANotice() {
        SheetsFixture f;
        f.replies["/api/pos/returns/lookup"] =
            ScriptedReply::json(404, j("{'message':'Bu kartla bugün alışveriş yok.'}"));
        f.run(QStringLiteral("sheets.showReturnSheet(screen, screen.posState)"));
        QTRY_VERIFY(f.find("returnCapture") && f.find("returnCapture")->hasActiveFocus());
        f.server.setHolding(true);
        f.type(QStringLiteral("04A1B2C3"));
        f.enter();
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.run(QStringLiteral("PosDialogs.showPosAlertDialog(screen, \"Oturum sona erdi\", "
                             "\"Başka bir cihazda açıldı.\", false, null)"));
        QTRY_VERIFY(f.find("posAlertCard"));
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(!f.find("returnSheet"));
        QTRY_COMPARE(f.alertTitles(), (QStringList{u"Oturum sona erdi"_qs, u"İade Başarısız"_qs}));
        QVERIFY(drainQueuedCalls());
        QVERIFY(!f.find("scanField")->hasActiveFocus());
        f.run(QStringLiteral("PosDialogs.popPosDialog()"));
        QTRY_COMPARE(f.alertTitles(), QStringList{u"Oturum sona erdi"_qs});
        f.run(QStringLiteral("PosDialogs.popPosDialog()"));
        QTRY_VERIFY(f.alertTitles().isEmpty());
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    void catalogFilters() {
        SheetsFixture f;
        f.openCatalog();
        QCOMPARE(f.catalogIds().size(), 16);

        // A category, then a query: both narrow. "Tümü" keeps the query.
        QQuickItem* drinks = nullptr;
        for (QQuickItem* chip : f.find("catalogAllChip")->parentItem()->childItems())
            if (chip->objectName() == u"catalogChip"_qs && !drinks)
                drinks = chip;
        f.tap(drinks);
        QTRY_COMPARE(f.catalogIds(), (QList<qint64>{1, 2, 6, 9, 12, 13, 14}));
        f.typeInto("catalogSearch", QStringLiteral("su"));
        QTRY_COMPARE(f.catalogIds(), (QList<qint64>{6, 9, 13, 14}));
        f.tap("catalogAllChip");
        // "Su", "SU" and "su", in names and barcodes, across the categories.
        QTRY_COMPARE(f.catalogIds(), (QList<qint64>{6, 7, 9, 13, 14, 15, 16}));
        QCOMPARE(f.text("catalogSearch"), u"su"_qs);

        // One blank, as typed: names or barcodes that hold a blank.
        f.find("catalogSearch")->setProperty("text", QString());
        f.typeInto("catalogSearch", QStringLiteral(" "));
        QTRY_COMPARE(f.catalogIds(), (QList<qint64>{3, 5, 6, 7, 8, 9, 13, 14}));

        // The next opening starts afresh.
        f.tap(drinks);
        f.tap("closeCatalog");
        QTRY_VERIFY(!f.find("catalogGrid"));
        f.openCatalog();
        QCOMPARE(f.text("catalogSearch"), QString());
        QVERIFY(f.find("catalogAllChip")->property("selected").toBool());
        QCOMPARE(f.catalogIds().size(), 16);
    }

    // A refused load says why; a reply of the wrong shape gets the general message.
    void catalogLoadFailures() {
        SheetsFixture f;
        f.replies["/api/pos/catalog"] =
            ScriptedReply::json(503, j("{'message':'Katalog hazırlanıyor.'}"));
        f.tap("catalogButton");
        QTRY_COMPARE(f.flash(), u"Katalog hazırlanıyor."_qs);
        QVERIFY(f.pos()->messageIsError());
        f.replies["/api/pos/catalog"] = ScriptedReply::json(200, j("{'products':[]}"));
        f.pos()->flash(QString()); // no banner of its own before
        f.tap("catalogButton");
        QTRY_COMPARE(f.flash(), u"Ürün listesi yüklenemedi."_qs);
        QVERIFY(f.catalogSheets().isEmpty());
    }

    void catalogEmpty() {
        SheetsFixture f;
        f.replies["/api/pos/catalog"] = ScriptedReply::json(200, j("{'products':[],'categories':[]}"));
        f.openCatalog();
        QCOMPARE(f.catalogIds(), QList<qint64>{});
        QVERIFY(f.find("catalogAllChip"));
        QVERIFY(!f.find("catalogChip"));
        QVERIFY(!f.find("catalogNoMatch"));
    }

    // A search that keeps nothing says so, and the message goes with the search.
    void catalogSearchFindingNothing() {
        SheetsFixture f;
        f.openCatalog();
        QVERIFY(!f.find("catalogNoMatch"));
        f.typeInto("catalogSearch", QStringLiteral("zzz"));
        QTRY_VERIFY(f.find("catalogNoMatch"));
        QCOMPARE(f.text("catalogNoMatch"), u"Ürün bulunamadı."_qs);
        f.find("catalogSearch")->setProperty("text", QString());
        QTRY_VERIFY(!f.find("catalogNoMatch"));
    }

    void catalogStarsAndSells() {
        SheetsFixture f;
        f.openCatalog();
        f.typeInto("catalogSearch", QStringLiteral("maden"));
        QTRY_COMPARE(f.catalogIds(), QList<qint64>{13});
        // The grid follows the model at its next layout.
        QTRY_VERIFY(f.onCard(0, "catalogName"));
        QTRY_COMPARE(f.onCard(0, "catalogName")->property("text").toString(), u"Maden Suyu"_qs);
        QCOMPARE(f.onCard(0, "starButton")->property("hint").toString(), u"Hızlı satışa ekle"_qs);
        f.tap(f.onCard(0, "starButton"));
        QTRY_COMPARE(f.flash(), u"Eklendi"_qs);
        QTRY_VERIFY(f.onCard(0, "starButton"));
        QTRY_COMPARE(f.onCard(0, "starButton")->property("hint").toString(),
                     u"Hızlı satıştan çıkar"_qs);
        QVERIFY(f.find("catalogGrid")); // still open
        QTRY_COMPARE(f.pos()->visibleFavoritesModel()->rowCount(), 13);
        QTRY_COMPARE(f.find("productGrid")->property("count").toInt(), 13); // the grid behind
        QCOMPARE(f.pos()->favorites().last().name, u"Maden Suyu"_qs);

        f.tap(f.onCard(0, "addToCartButton"));
        QTRY_VERIFY(!f.find("catalogGrid"));
        QCOMPARE(f.pos()->itemCount(), 1);
        QCOMPARE(f.pos()->cart().first().product.name, u"Maden Suyu"_qs);
        QTRY_COMPARE(f.flash(), u"Maden Suyu sepete eklendi"_qs);
        QTRY_VERIFY(f.find("scanField")->hasActiveFocus());
    }

    void catalogCloses() {
        SheetsFixture f;
        f.openCatalog();
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTRY_VERIFY(!f.find("catalogGrid"));
        f.openCatalog();
        QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(5, 5)); // the dimmed area
        QTRY_VERIFY(!f.find("catalogGrid"));
        f.openCatalog();
        // A drag down on the header.
        const QPoint from(683, int(768 * 0.12) + 30);
        QTest::mousePress(&f.view, Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 400; dy += 30)
            QTest::mouseMove(&f.view, from + QPoint(0, dy), 5);
        QTest::mouseRelease(&f.view, Qt::LeftButton, {}, from + QPoint(0, 400));
        QTRY_VERIFY(!f.find("catalogGrid"));
    }
};

QTEST_MAIN(SalesSheetsViewTest)
#include "sales_sheets_view_test.moc"
