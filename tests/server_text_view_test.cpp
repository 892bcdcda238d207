// Names and messages from the server and from the stored records, carrying markup, through
// every view that draws them: each is shown as the characters it is, and nothing it names is
// fetched.
#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"
#include "core/detached.h"
#include "sales/pos_state.h"
#include "sales_view_fixture.h"
#include "ui/kit/nelvo_pos_app.h"
#include "window_driver.h"

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

// Every shown text item in `root`'s visual tree whose text holds `text`.
QList<QQuickItem*> textsHolding(QQuickItem* root, const QString& text) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> stack{root};
    while (!stack.isEmpty()) {
        QQuickItem* item = stack.takeLast();
        if (!item->isVisible())
            continue;
        if (item->inherits("QQuickText") && item->property("text").toString().contains(text))
            found.append(item);
        stack += item->childItems();
    }
    return found;
}

// The open catalog sheet's own items.
QQuickItem* catalogSheet(ViewFixture& f) {
    for (QObject* popup :
         f.view.contentItem()->findChildren<QObject*>(QStringLiteral("catalogSheetPopup")))
        if (popup->property("opened").toBool())
            return popup->property("contentItem").value<QQuickItem*>();
    return nullptr;
}

} // namespace

class ServerTextViewTest : public QObject {
    Q_OBJECT

    // Asserts that `text` is shown in `root`'s part of the window (waiting for it) and that
    // every item there showing it draws it as plain text.
#define SHOWN_LITERALLY(f, root, text, where)                                                  \
    do {                                                                                       \
        shownLiterally(f, root, text, where);                                                  \
        if (QTest::currentTestFailed())                                                        \
            return;                                                                            \
    } while (false)
    static void shownLiterally(ViewFixture& f, QQuickItem* root, const QString& text,
                               const char* where) {
        QVERIFY2(root, where);
        QTRY_VERIFY2(!textsHolding(root, text).isEmpty(), where);
        QVERIFY(drawFrame(f.view));
        for (QQuickItem* item : textsHolding(root, text)) {
            const QString what = QStringLiteral("%1: %2").arg(QLatin1String(where),
                                                             item->objectName());
            QVERIFY2(item->property("textFormat").toInt() == 0 /* Text.PlainText */,
                     qPrintable(what));
        }
    }

private slots:
    void initTestCase() { NelvoPosApp::applyApplicationLook(); }

    void serverTextStaysText_data() {
        QTest::addColumn<QString>("markup");
        QTest::newRow("picture") << u"<img src=\"PROBE/probe.png\">Çay"_qs;
        QTest::newRow("bold") << u"<b>Ayran</b>"_qs;
        QTest::newRow("link") << u"<a href=\"PROBE/link\">Tost</a>"_qs;
        QTest::newRow("heading with a picture") << u"<h1>Ada</h1><img src=PROBE/h.png>"_qs;
        QTest::newRow("entities") << u"&lt;i&gt;Simit &amp; Çay"_qs;
    }
    void serverTextStaysText() {
        QFETCH(QString, markup);
        TestHttpServer probe;
        QVERIFY(probe.start());
        const QString hostile = QString(markup).replace(u"PROBE"_qs, probe.baseUrl());
        const std::string name = hostile.toStdString();

        ViewFixture f({1366, 768}, [&](ViewFixture& b) {
            b.catalog["products"][0]["name"] = name;
            b.catalog["categories"][0]["name"] = name;
            Json user = {{"user", {{"id", 3}, {"name", name}}}};
            b.replies["/api/pos/me"] =
                ScriptedReply::json(200, QByteArray::fromStdString(user.dump()));
            Json sold = {{"sale", {{"id", 9}, {"total", 5}, {"balance", 95}, {"student", name}}}};
            b.replies["/api/pos/checkout"] =
                ScriptedReply::json(200, QByteArray::fromStdString(sold.dump()));
            Json lookup = {{"student",
                            {{"rfid_uid", "04A1B2C3"},
                             {"name", name},
                             {"class_name", name},
                             {"balance_formatted", "₺95,00"}}},
                           {"items",
                            {{{"sale_item_id", 1},
                              {"product_id", 1},
                              {"product_name", name},
                              {"unit_price", 5},
                              {"remaining_quantity", 1},
                              {"sold_at", "10:42"}}}}};
            b.replies["/api/pos/returns/lookup"] =
                ScriptedReply::json(200, QByteArray::fromStdString(lookup.dump()));
            Json refusal = {{"message", name}};
            b.replies["/api/pos/checkout/cash"] =
                ScriptedReply::json(422, QByteArray::fromStdString(refusal.dump()));
        });

        // The sales screen: the cashier's name, the product's tile, its category's chip; the
        // cart's line once it is scanned.
        SHOWN_LITERALLY(f, f.find("posScreen"), hostile, "sales screen");
        f.type(QStringLiteral("8690000000011"));
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), 1);
        QTRY_VERIFY(f.find("lineName"));
        QCOMPARE(f.text("lineName"), hostile);
        SHOWN_LITERALLY(f, f.find("cartLines"), hostile, "cart");

        // The catalog sheet.
        f.tap("catalogButton");
        QTRY_VERIFY(f.find("catalogGrid") && catalogSheet(f));
        SHOWN_LITERALLY(f, catalogSheet(f), hostile, "catalog");
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTRY_VERIFY(!f.find("catalogGrid"));

        // A refused cash sale: the server's message in the notice.
        f.tap("cashButton");
        QTRY_VERIFY(f.find("confirmButton"));
        f.tap("confirmButton");
        QTRY_VERIFY(f.find("posAlertCard"));
        QVERIFY(f.text("alertMessage").startsWith(hostile));
        SHOWN_LITERALLY(f, f.find("posAlertCard"), hostile, "refusal");
        f.tap("alertOkButton");
        QTRY_VERIFY(!f.find("posAlertCard"));

        // The card sheet: the student who paid.
        f.tap("cardButton");
        QTRY_VERIFY(f.find("rfidCheckoutSheet"));
        QTRY_VERIFY(f.find("cardCapture")->hasActiveFocus());
        f.type(QStringLiteral("04A1B2C3"));
        f.enter();
        SHOWN_LITERALLY(f, f.find("rfidCheckoutSheet"), hostile, "card sheet");
        f.tap("checkoutDone");
        QTRY_VERIFY(!f.find("rfidCheckoutSheet"));

        // The return sheet: the student, the class line, the purchase.
        f.tap("returnButton");
        QTRY_VERIFY(f.find("returnCapture") && f.find("returnCapture")->hasActiveFocus());
        f.type(QStringLiteral("04A1B2C3"));
        f.enter();
        QTRY_VERIFY(f.find("returnStudent"));
        QCOMPARE(f.text("returnStudent"), hostile);
        SHOWN_LITERALLY(f, f.find("returnSheet"), hostile, "return sheet");
        QTest::keyClick(&f.view, Qt::Key_Escape);
        QTRY_VERIFY(!f.find("returnSheet"));

        // The pending sales: a refusal kept with a sale in the queue, and a refused sale.
        const Json items = Json::array({{{"product_id", 4}, {"quantity", 1}}});
        OfflineCashQueue queue(f.settings);
        const OfflineCashSale queued = queue.enqueue(std::nullopt, items, 12.5);
        queue.noteRefusal(queued.clientSaleId, hostile);
        OfflineCashSale refused;
        refused.clientSaleId = u"r-1"_qs;
        refused.items = items;
        refused.total = 12.5;
        refused.createdAt = QDateTime::currentDateTime();
        RefusedCashSales(f.settings).add(refused, hostile);
        runDetached(f.pos()->refreshPendingCashCount());
        QTRY_VERIFY(f.find("refusedPill"));
        f.tap("refusedPill");
        QTRY_VERIFY(f.find("pendingSalesSheet"));
        SHOWN_LITERALLY(f, f.find("pendingSalesSheet"), hostile, "pending sales");

        // Nothing that the texts name was fetched.
        QVERIFY(drawFrame(f.view));
        QVERIFY(drainQueuedCalls());
        QCOMPARE(probe.connectionCount(), 0);
    }
};

QTEST_MAIN(ServerTextViewTest)
#include "server_text_view_test.moc"
