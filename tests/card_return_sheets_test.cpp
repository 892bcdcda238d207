/*
 * Runs the card checkout sheet and the return sheet against a scripted HTTP server and checks what
 * they show, what they send and what happens to the cart. A case scripts replies by path, starts a
 * charge, lookup or save on the dialog, and lets the event loop run until the dialog leaves its
 * processing state. The dialog and the fixture meet in the pos state handed over by setPosState:
 * phase and texts are read from the dialog, cart and banner message from the pos, bodies and keys
 * from the server's record. Replies have to be scripted before the call that needs them.
 */
#include "json_literal.h"
#include "pos_fixture.h"
#include "ui/card/rfid_checkout_dialog.h"
#include "ui/kit/rfid_pulse_canvas.h"
#include "ui/return/return_dialog.h"
#include "window_driver.h"

#include <QTcpServer>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;

namespace {

// Lets a check look at one field of a sent body, so that key order and spacing in the rest do not
// matter.
Json parsed(const QByteArray& text) {
    return Json::parse(text.toStdString());
}

// The smallest favourites reply these cases use, with both lists present, for routes where only
// the reload itself matters and not what it brings.
const QByteArray kEmptyLists = j("{'products':[],'categories':[]}");
// A student's day: tea at 09:10, a simit (the cart's product) at 10:42.
const QByteArray kDay = j("{'student':{'name':'Ada'},'items':["
                          "{'sale_item_id':1,'product_id':9,'product_name':'Çay','unit_price':5,"
                          "'sold_at':'09:10'},"
                          "{'sale_item_id':2,'product_id':4,'product_name':'Simit',"
                          "'unit_price':12.5,'sold_at':'10:42'}]}");

// A card sale over a cart of 12.5 against a scripted server.
struct CheckoutFixture : PosFixture {
    // As a member of the derived struct it is destroyed before the PosFixture base, so the pos it
    // was given outlives it.
    RfidCheckoutDialog dialog;
    CheckoutFixture() {
        // Product 4 is also the second item of kDay; that shared id is what makes the purchase
        // count as being in the cart.
        pos->addProduct(PosFixture::product(4, "Simit", 12.5));
        dialog.setPosState(pos.get());
    }
    // Every charge goes out and gets no answer; the day is there to check against.
    void leaveUnanswered() {
        // This is the reply chargeFailures scripts as "reset": the request is read and the
        // connection ends without a response. The lookup still answers, so the sheet arrives at an
        // unknown outcome with a day to compare.
        route({{"/api/pos/checkout", ScriptedReply{0, {}, {}, 0, true}},
               {"/api/pos/returns/lookup", ScriptedReply::json(200, kDay)},
               {"/api/pos/favorites", ScriptedReply::json(200, kEmptyLists)}});
    }
    // The Idempotency-Key of each card charge sent, in order.
    QList<QByteArray> chargeKeys() const {
        QList<QByteArray> keys;
        // Lookups and favourites reloads are passed over, so index n is the nth charge whatever
        // the sheet asked for in between.
        for (const RecordedRequest& r : server.requests())
            if (r.path == "/api/pos/checkout")
                keys.append(r.header("Idempotency-Key"));
        return keys;
    }
    // Scripts the charge's reply along with the favourites reload that follows an accepted sale. A
    // delay keeps the charge out long enough to look at, or close, the sheet meanwhile.
    void answer(int status, const QByteArray& body, int delayMs = 0) {
        route({{"/api/pos/checkout", ScriptedReply::json(status, body, delayMs)},
               {"/api/pos/favorites", ScriptedReply::json(200, j("{'products':[],'categories':[]}"))}});
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data only fills
// a table, and the slot of the same name without the ending then runs once for each row.
class CardReturnSheetsTest : public QObject {
    Q_OBJECT
private slots:
    // The replies here all come with status 200. The status alone decides that the sale succeeded;
    // a body of an unexpected shape changes only the texts, since the card has been charged by
    // then.
    void cardSaleSucceeds_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("spent");
        QTest::addColumn<QString>("left");
        QTest::newRow("full") << j("{'sale':{'student':'Ayşe Yılmaz','total':12.5,'balance':237.5}}")
                              << u"Ayşe Yılmaz"_qs << u"₺12,50"_qs << u"₺237,50"_qs;
        // Without a sale object there is no name to show, so a general line takes its place and
        // both amounts fall back to zero.
        QTest::newRow("no sale") << j("{'ok':true}") << u"Ödeme tamamlandı"_qs << u"₺0,00"_qs
                                 << u"₺0,00"_qs;
        QTest::newRow("sale not an object") << j("{'sale':[1]}") << u"Ödeme tamamlandı"_qs
                                            << u"₺0,00"_qs << u"₺0,00"_qs;
        // Text and amounts are read by different rules: the number 42 becomes the text "42" as a
        // name, but the string '12' is not taken as a number and shows as ₺0,00, as does null.
        QTest::newRow("totals not numbers")
            << j("{'sale':{'student':42,'total':'12','balance':null}}") << u"42"_qs << u"₺0,00"_qs
            << u"₺0,00"_qs;
    }
    void cardSaleSucceeds() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, subtitle);
        QFETCH(QString, spent);
        QFETCH(QString, left);
        CheckoutFixture f;
        // The 100 ms leave the sale out while the busy texts are checked and the second card is
        // read.
        f.answer(200, reply, 100);
        QCOMPARE(f.dialog.statusText(), u"Okuyucu hazır · ₺12,50"_qs);
        QCOMPARE(f.dialog.title(), u"Kart Okutun"_qs);
        // The blanks around the reading must not reach the server; the body is compared with the
        // bare id at the end.
        f.dialog.submit(u"  04A1B2C3 "_qs);
        QVERIFY(f.dialog.processing());
        QCOMPARE(f.dialog.title(), u"Kart okunuyor…"_qs);
        QCOMPARE(f.dialog.subtitle(), u"Ödeme işleniyor, lütfen bekleyin"_qs);
        QCOMPARE(f.dialog.statusText(), u"İşleniyor"_qs);
        QCOMPARE(f.dialog.pulseState(), int(RfidPulseCanvas::Busy));
        // It has to be dropped, neither queued nor swapped in: below, one charge is counted and it
        // carries the first card's id.
        f.dialog.submit(u"04D4E5F6"_qs); // a second card meanwhile
        QTRY_COMPARE(f.dialog.phase(), RfidCheckoutDialog::Succeeded);
        QCOMPARE(f.dialog.title(), u"Satış Başarılı"_qs);
        QCOMPARE(f.dialog.subtitle(), subtitle);
        QCOMPARE(f.dialog.spentText(), spent);
        QCOMPARE(f.dialog.balanceText(), left);
        QCOMPARE(f.dialog.pulseState(), int(RfidPulseCanvas::Success));
        QVERIFY(!f.dialog.processing());
        // An accepted sale empties the cart, so the next card read cannot charge the same lines
        // again.
        QCOMPARE(f.pos->itemCount(), 0);
        const QList<QByteArray> sent = f.paths();
        QCOMPARE(sent.count("/api/pos/checkout"), 1);
        // The count above guarantees that a charge is found, so this loop cannot pass by comparing
        // nothing.
        for (const RecordedRequest& r : f.server.requests())
            if (r.path == "/api/pos/checkout")
                QCOMPARE(parsed(r.body)["rfid_uid"].get<std::string>(), std::string("04A1B2C3"));
    }

    // Goes through a refusal and back: a blank reading is ignored, a 422 leaves the sheet in
    // Failed with the cart intact, and only after retry() is a card accepted again.
    void cardSaleRefusedThenRetried() {
        CheckoutFixture f;
        f.dialog.submit(u"   "_qs); // blanks: nothing
        QVERIFY(!f.dialog.processing());
        QCOMPARE(f.server.requests().size(), 0);

        // A 422 is a definite answer that nothing was booked, so the sheet goes to Failed, where
        // retry() is allowed, and not to Unknown.
        f.answer(422, j("{'message':'Yetersiz bakiye.'}"));
        f.dialog.submit(u"04C1D2E3"_qs);
        QTRY_COMPARE(f.dialog.phase(), RfidCheckoutDialog::Failed);
        QCOMPARE(f.dialog.title(), u"Satış Başarısız"_qs);
        QCOMPARE(f.dialog.subtitle(), u"Yetersiz bakiye."_qs);
        QCOMPARE(f.dialog.pulseState(), int(RfidPulseCanvas::Error));
        QCOMPARE(f.pos->itemCount(), 1); // the cart stays
        f.dialog.submit(u"04C1D2E3"_qs); // not while the failure shows
        QVERIFY(!f.dialog.processing());
        QCOMPARE(f.dialog.phase(), RfidCheckoutDialog::Failed);

        // The spy is attached just before retry(), so the one signal it counts comes from that
        // call.
        QSignalSpy reset(&f.dialog, &RfidCheckoutDialog::captureResetRequested);
        f.dialog.retry();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(f.dialog.phase(), RfidCheckoutDialog::Waiting);
        QCOMPARE(f.dialog.title(), u"Kart Okutun"_qs);
        // The message of the refusal must be gone once the sheet waits again.
        QCOMPARE(f.dialog.errorMessage(), QString());
        // The retry's sale is the second request: the reading during the failure sent none.
        f.answer(200, j("{'sale':{'total':12.5}}"));
        f.dialog.submit(u"04C1D2E3"_qs);
        QTRY_COMPARE(f.dialog.phase(), RfidCheckoutDialog::Succeeded);
        QCOMPARE(f.paths().count("/api/pos/checkout"), 2);
    }

    // What the sheet says for each way a charge can fail: never sent is a failure as ever;
    // sent without an answer is an unknown outcome, checked against the student's day.
    void chargeFailures_data() {
        // Names the behaviour at the far end; chargeFailures turns it into a scripted reply or
        // another base URL. The other columns are what the sheet must show for it.
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("title");
        // Held as int because a value streamed into a row must have the type of its column, and
        // the enum itself would not match.
        const int failed = RfidCheckoutDialog::Failed;
        const int unknown = RfidCheckoutDialog::Unknown;
        QTest::newRow("connection refused")
            << "refused" << failed << int(RfidCheckoutDialog::NotChecked) << u"Satış Başarısız"_qs;
        // The lookup goes to the same base URL as the charge and meets the same silence, so here
        // the check fails as well, unlike in the three rows below.
        QTest::newRow("time-out before the body was read")
            << "unread" << unknown << int(RfidCheckoutDialog::CheckFailed)
            << u"Sonuç bilinmiyor"_qs;
        QTest::newRow("time-out after the body was read")
            << "late" << unknown << int(RfidCheckoutDialog::Checked) << u"Sonuç bilinmiyor"_qs;
        QTest::newRow("reset after the body was read")
            << "reset" << unknown << int(RfidCheckoutDialog::Checked) << u"Sonuç bilinmiyor"_qs;
        // A 503 comes with a message just as a 422 does, but it does not prove that the charge was
        // left undone, so it counts as unknown.
        QTest::newRow("503 after the body was read")
            << "503" << unknown << int(RfidCheckoutDialog::Checked) << u"Sonuç bilinmiyor"_qs;
        QTest::newRow("refused by the backend (422)")
            << "422" << failed << int(RfidCheckoutDialog::NotChecked) << u"Satış Başarısız"_qs;
    }
    // Sets up one kind of failure, submits a card and follows it to the end. Failed rows stop once
    // it is clear there is nothing to decide; unknown rows go on to the list of purchases or the
    // notice that the check failed.
    void chargeFailures() {
        QFETCH(QString, server);
        QFETCH(int, phase);
        QFETCH(int, check);
        QFETCH(QString, title);
        CheckoutFixture f;
        QTcpServer unread; // takes connections in the kernel and never reads them
        // The 422 is the starting value. It serves its own row, and it does no harm in "refused"
        // and "unread", whose requests never get to the scripted server.
        ScriptedReply charge = ScriptedReply::json(422, j("{'message':'Yetersiz bakiye.'}"));
        // The 60 second delay is there to outlast the client's own time-out: the server has the
        // whole request, but its answer comes too late to count.
        if (server == "late")
            charge = ScriptedReply::json(200, j("{'sale':{'total':12.5}}"), 60000);
        else if (server == "reset")
            charge = ScriptedReply{0, {}, {}, 0, true};
        else if (server == "503")
            charge = ScriptedReply::json(503, j("{'message':'Bakımda.'}"));
        f.route({{"/api/pos/checkout", charge},
                 {"/api/pos/returns/lookup", ScriptedReply::json(200, kDay)},
                 {"/api/pos/favorites", ScriptedReply::json(200, kEmptyLists)}});
        // Nothing is expected to listen on port 1 of the loopback address, so the connection is
        // refused before any byte of the charge is sent. That is why this row is a plain failure.
        if (server == "refused")
            f.api->setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        if (server == "unread") {
            // Port 0 lets the system pick a free one, which serverPort() then reports. With
            // accepting paused the client can still connect and write, but nobody answers, so it
            // cannot tell whether the charge arrived.
            QVERIFY(unread.listen(QHostAddress::LocalHost, 0));
            unread.pauseAccepting();
            f.api->setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(unread.serverPort()));
        }
        f.dialog.submit(u"04A1B2C3"_qs);
        // processing() has to cover the follow-up lookup as well as the charge, because check()
        // and the purchases are read straight after this wait.
        QTRY_VERIFY(!f.dialog.processing());
        QCOMPARE(int(f.dialog.phase()), phase);
        QCOMPARE(int(f.dialog.check()), check);
        QCOMPARE(f.dialog.title(), title);
        QCOMPARE(f.pos->itemCount(), 1); // nothing leaves the cart until it is known
        // With a definite failure there is no outcome to settle, so the sheet must not offer the
        // choice between charging again and confirming.
        if (phase == RfidCheckoutDialog::Failed) {
            QVERIFY(!f.dialog.canDecide());
            return;
        }
        QVERIFY(f.dialog.canDecide());
        QCOMPARE(int(f.dialog.pulseState()), int(RfidPulseCanvas::Error));
        if (check == RfidCheckoutDialog::Checked) {
            // Newest first, the cart's product marked.
            const QVariantList rows = f.dialog.purchases();
            // kDay lists tea at 09:10 first and the simit at 10:42 second, so the simit in row 0
            // shows that the order was turned round.
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[0].toMap().value("name").toString(), u"Simit"_qs);
            QVERIFY(rows[0].toMap().value("inCart").toBool());
            QCOMPARE(rows[0].toMap().value("detail").toString(), u"10:42 · ₺12,50"_qs);
            // The tea is product 9, which is not in the cart, so it gives no hint that this charge
            // went through.
            QVERIFY(!rows[1].toMap().value("inCart").toBool());
        } else {
            // When the day could not be fetched the sheet must say so; an empty list would look as
            // if the student had bought nothing.
            QVERIFY(f.dialog.subtitle().contains(u"kontrol edilemedi"_qs));
        }
        // No plain "Tekrar Dene" after an unknown outcome.
        f.dialog.retry();
        // retry() leads back to a plain new reading, which could charge the student twice, so in
        // this phase it must change nothing.
        QCOMPARE(f.dialog.phase(), RfidCheckoutDialog::Unknown);
    }

    // The two ways on after an unknown outcome.
    void unknownOutcomeDecided() {
        // Charged again: the same key while the cart is the same, a new one once it changed.
        {
            CheckoutFixture f;
            f.leaveUnanswered();
            f.dialog.submit(u"04A1B2C3"_qs);
            QTRY_VERIFY(f.dialog.canDecide());
            // No card is read again: the sheet repeats the charge with the reading it already has.
            f.dialog.chargeAgain();
            QTRY_VERIFY(f.dialog.canDecide());
            // The second product changes what is being charged, so the third request is a
            // different sale and needs a key of its own.
            f.pos->addProduct(PosFixture::product(9, "Çay", 5));
            f.dialog.chargeAgain();
            QTRY_VERIFY(f.dialog.canDecide());
            const QList<QByteArray> keys = f.chargeKeys();
            QList<QByteArray> bodies;
            for (const RecordedRequest& r : f.server.requests())
                if (r.path == "/api/pos/checkout")
                    bodies.append(r.body);
            QCOMPARE(keys.size(), 3);
            QCOMPARE(keys[0].size(), 36);
            QCOMPARE(keys[1], keys[0]);
            // A key stands for one particular charge, so the repeat must match the first body byte
            // for byte and not merely carry the same key.
            QCOMPARE(bodies[1], bodies[0]);
            QVERIFY(keys[2] != keys[0]);
        }
        // The sheet closed after an unknown outcome and opened anew: the same card and cart go
        // under the same key (the server books it once); another card is another charge.
        {
            CheckoutFixture f;
            f.leaveUnanswered();
            f.dialog.submit(u"04A1B2C3"_qs);
            QTRY_VERIFY(f.dialog.canDecide());
            f.dialog.close();
            // This sheet has nothing in common with the closed one except f.pos, so the key has to
            // be found again from outside the dialog that first used it.
            RfidCheckoutDialog reopened;
            reopened.setPosState(f.pos.get());
            reopened.submit(u"04A1B2C3"_qs);
            QTRY_VERIFY(reopened.canDecide());
            RfidCheckoutDialog another;
            another.setPosState(f.pos.get());
            another.submit(u"04D4E5F6"_qs);
            QTRY_VERIFY(another.canDecide());
            const QList<QByteArray> keys = f.chargeKeys();
            QCOMPARE(keys.size(), 3);
            QCOMPARE(keys[1], keys[0]);
            // The cart is the same as for the first two charges; only the card differs, and that
            // alone must give a new key.
            QVERIFY(keys[2] != keys[0]);
        }
        // Keys follow the cart: card A unknown, card B refused for good, card A again: A's key;
        // after the cart was sold for cash, the same lines to A are a new charge.
        {
            CheckoutFixture f;
            int charges = 0;
            // A handler is used in place of fixed routes because the reply to a charge depends on
            // the card in its body: card B is refused with a 422, any other card gets no answer.
            f.server.setHandler([&](const RecordedRequest& r) {
                if (r.path == "/api/pos/checkout") {
                    ++charges;
                    if (r.body.contains("04D4E5F6"))
                        return ScriptedReply::json(422, j("{'message':'Yetersiz bakiye.'}"));
                    return ScriptedReply{0, {}, {}, 0, true};
                }
                if (r.path == "/api/pos/returns/lookup")
                    return ScriptedReply::json(200, kDay);
                if (r.path == "/api/pos/checkout/cash")
                    return ScriptedReply::json(200, j("{'sale':{'id':1}}"));
                return ScriptedReply::json(200, kEmptyLists);
            });
            // Each reading gets a sheet of its own. The wait needs both conditions: the counter
            // shows that this charge reached the server, and processing() that the sheet has
            // finished dealing with it before it is closed.
            const auto read = [&](const QString& card) {
                RfidCheckoutDialog sheet;
                sheet.setPosState(f.pos.get());
                const int before = charges;
                sheet.submit(card);
                QTRY_VERIFY(charges == before + 1 && !sheet.processing());
                sheet.close();
            };
            read(u"04A1B2C3"_qs);
            read(u"04D4E5F6"_qs);
            read(u"04A1B2C3"_qs);
            // The cash sale ends the cart that A's unanswered charge belonged to. Adding the same
            // simit afterwards gives identical lines, so a key derived from card and lines alone
            // would wrongly repeat the first one.
            await(f.pos->checkoutCash(false));
            f.pos->addProduct(PosFixture::product(4, "Simit", 12.5));
            read(u"04A1B2C3"_qs);
            const QList<QByteArray> keys = f.chargeKeys();
            // In order: A, B, A again, then A after the cash sale. The third shows that B's
            // refusal in between did not make the cart forget A's key.
            QCOMPARE(keys.size(), 4);
            QVERIFY(keys[1] != keys[0]);
            QCOMPARE(keys[2], keys[0]);
            QVERIFY(keys[3] != keys[0]);
        }
        // The sheet closed while its charge is out, and the outcome stays unknown: a scan made
        // before the charge still ends (the line is this customer's; nothing was sold).
        {
            CheckoutFixture f;
            f.route({{"/api/pos/checkout", ScriptedReply{0, {}, {}, 0, true}},
                     {"/api/pos/barcode",
                      ScriptedReply::json(200, j("{'id':9,'name':'Çay','price':5}"), 300)},
                     {"/api/pos/favorites", ScriptedReply::json(200, kEmptyLists)}});
            // The scan is started without waiting for it, and its reply is held for 300 ms, so it
            // is still out when the card is charged and the sheet closed.
            const auto scan = launch(f.pos->resolveSearch(u"8690000000011"_qs));
            f.dialog.submit(u"04A1B2C3"_qs);
            f.dialog.close();
            QTRY_VERIFY(scan->done);
            QVERIFY(*scan->value);
            // The simit that was not sold, and the tea from the scan.
            QCOMPARE(f.pos->itemCount(), 2);
        }
        // Found done: the sold lines leave the cart and the sheet closes.
        {
            CheckoutFixture f;
            // An empty 504 is treated like the 503 above: the gateway gave up, but the sale may
            // have been booked.
            f.route({{"/api/pos/checkout", ScriptedReply::json(504, {})},
                     {"/api/pos/returns/lookup", ScriptedReply::json(200, kDay)},
                     {"/api/pos/favorites", ScriptedReply::json(200, kEmptyLists)}});
            QSignalSpy closing(&f.dialog, &RfidCheckoutDialog::closeRequested);
            f.dialog.submit(u"04A1B2C3"_qs);
            QTRY_VERIFY(f.dialog.canDecide());
            f.dialog.confirmCharged();
            // No event loop runs between the call and this check, so the close request must be
            // emitted within confirmCharged() itself. The cart may follow a little later, hence
            // the waiting checks below.
            QCOMPARE(closing.size(), 1);
            QTRY_COMPARE(f.pos->itemCount(), 0);
            QTRY_VERIFY(f.paths().contains("/api/pos/favorites"));
            // Confirming settles the cart locally and must not send a second charge.
            QCOMPARE(f.paths().count("/api/pos/checkout"), 1);
        }
    }

    // Closed while the sale is out: the sale completes, nothing more is shown.
    void closedWhileCharging() {
        CheckoutFixture f;
        // The 200 ms make sure that close() comes before the reply.
        f.answer(200, j("{'sale':{'total':12.5}}"), 200);
        f.dialog.submit(u"04A1B2C3"_qs);
        f.dialog.close();
        QTRY_COMPARE(f.pos->itemCount(), 0);
        // Lets calls already queued by the finished sale run first; otherwise a late change of
        // phase would come after the check and go unseen.
        QVERIFY(drainQueuedCalls());
        QCOMPARE(f.dialog.phase(), RfidCheckoutDialog::Waiting);
    }

    // Rows fall into two groups. A missing or null field gets a default, but a required part that
    // is absent or a value of the wrong type makes the whole lookup fail, so that no refund is
    // worked out from half a reply.
    void lookupReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("classLine");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("firstLine"); // name | detail | remaining
        const QString today = u"Bugünkü alışverişler"_qs;
        QTest::newRow("full")
            << j("{'student':{'rfid_uid':'04A1','name':'Ayşe','class_name':'9-A',"
                 "'balance_formatted':'₺250,00'},'items':[{'sale_item_id':5,'product_name':'Çay',"
                 "'unit_price':7.5,'remaining_quantity':3,'sold_at':'12:40'}]}")
            << false << "04A1" << "Ayşe" << u"9-A · Bugünkü alışverişler"_qs << "₺250,00"
            << u"Çay|12:40 · Birim ₺7,50 · Kalan 3|3"_qs;
        // With no card id in the reply, the trimmed reading stands in for it. An item needs only
        // its sale_item_id: one remaining piece, a price of zero and placeholder texts fill the
        // rest.
        QTest::newRow("defaults")
            << j("{'student':{},'items':[{'sale_item_id':6}]}") << false << "04XX" << "Öğrenci"
            << today << "₺0,00" << u"Ürün|--:-- · Birim ₺0,00 · Kalan 1|1"_qs;
        // A numeric balance is formatted by the sheet, so 12.5 becomes ₺12,50. An empty class
        // leaves out its separator too, and null items count as an empty list.
        QTest::newRow("balance as a number, empty class, text from a number")
            << j("{'student':{'name':7,'class_name':'','balance':12.5},'items':null}") << false
            << "04XX" << "7" << today << "₺12,50" << QString();
        // An item listed with 0 left is shown as one that can be returned once; the item with -2
        // must not make the reply fail.
        QTest::newRow("zero and negative remaining")
            << j("{'student':{},'items':[{'sale_item_id':1,'remaining_quantity':0},"
                 "{'sale_item_id':2,'remaining_quantity':-2}]}")
            << false << "04XX" << "Öğrenci" << today << "₺0,00"
            << u"Ürün|--:-- · Birim ₺0,00 · Kalan 1|1"_qs;
        QTest::newRow("no student") << j("{'items':[]}") << true << "" << "" << "" << "" << "";
        QTest::newRow("student not an object")
            << j("{'student':'x'}") << true << "" << "" << "" << "" << "";
        QTest::newRow("items not a list")
            << j("{'student':{},'items':{}}") << true << "" << "" << "" << "" << "";
        QTest::newRow("item not an object")
            << j("{'student':{},'items':[3]}") << true << "" << "" << "" << "" << "";
        QTest::newRow("item without its id")
            << j("{'student':{},'items':[{'product_name':'Çay'}]}") << true << "" << "" << ""
            << "" << "";
        // Names may be given as numbers and become text, but a price given as text is not
        // converted: '7' fails the lookup.
        QTest::newRow("price not a number")
            << j("{'student':{},'items':[{'sale_item_id':1,'unit_price':'7'}]}") << true << ""
            << "" << "" << "" << "";
        QTest::newRow("balance not a number")
            << j("{'student':{'balance':'5'}}") << true << "" << "" << "" << "" << "";
        // The formatted text would be enough for display, yet the raw balance beside it is still
        // checked and fails the reply.
        QTest::newRow("balance not a number beside its text")
            << j("{'student':{'balance':'5','balance_formatted':'₺5,00'}}") << true << "" << ""
            << "" << "" << "";
        // An empty list is a valid answer and no error: the student is shown, with nothing to tick
        // or save.
        QTest::newRow("empty items") << j("{'student':{},'items':[]}") << false << "04XX"
                                     << "Öğrenci" << today << "₺0,00" << QString();
    }
    // Feeds one reply to a lookup. Failing rows must give exactly one lookupFailed signal; the
    // others must reach Selecting with the expected header and first line.
    void lookupReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        QFETCH(QString, uid);
        QFETCH(QString, name);
        QFETCH(QString, classLine);
        QFETCH(QString, balance);
        QFETCH(QString, firstLine);
        PosFixture f;
        f.route({{"/api/pos/returns/lookup", ScriptedReply::json(200, reply)}});
        ReturnDialog dialog;
        dialog.setPosState(f.pos.get());
        QSignalSpy failed(&dialog, &ReturnDialog::lookupFailed);
        dialog.lookup(u" 04XX "_qs);
        QTRY_VERIFY(!dialog.processing());
        if (fails) {
            QCOMPARE(failed.size(), 1);
            // The reply came with status 200 but could not be used, so the cashier sees the
            // general connection message.
            QCOMPARE(failed.first().first().toString(), u"Bağlantı hatası."_qs);
            return;
        }
        QCOMPARE(dialog.phase(), ReturnDialog::Selecting);
        QCOMPARE(*dialog.cardUid(), uid);
        QCOMPARE(dialog.studentName(), name);
        QCOMPARE(dialog.classLine(), classLine);
        QCOMPARE(dialog.balanceText(), balance);
        if (firstLine.isEmpty()) {
            QCOMPARE(dialog.lines()->rowCount(), 0);
            QVERIFY(!dialog.canSave());
            QCOMPARE(dialog.selectedTotal(), 0.0);
            return;
        }
        // The three roles are joined with '|' so that one column of the table can describe the
        // whole line.
        const QModelIndex first = dialog.lines()->index(0);
        QCOMPARE(QStringList({first.data(ReturnLineModel::ProductNameRole).toString(),
                              first.data(ReturnLineModel::DetailRole).toString(),
                              first.data(ReturnLineModel::RemainingRole).toString()})
                     .join(u'|'),
                 firstLine);
    }

    // A blank reading sends nothing, and for a refused lookup the server's own message reaches the
    // signal unchanged.
    void lookupRefused() {
        PosFixture f;
        f.route({{"/api/pos/returns/lookup",
                  ScriptedReply::json(404, j("{'message':'Kart bulunamadı.'}"))}});
        ReturnDialog dialog;
        dialog.setPosState(f.pos.get());
        QSignalSpy failed(&dialog, &ReturnDialog::lookupFailed);
        dialog.lookup(u"   "_qs);
        QCOMPARE(f.server.requests().size(), 0);
        dialog.lookup(u"04XX"_qs);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), u"Kart bulunamadı."_qs);
    }

    // Choosing lines and quantities, the total and the request.
    void selectionAndSave() {
        PosFixture f;
        // Row 0 has three pieces left at 7.50. Rows 1 and 2 name no remaining quantity, so they
        // can be returned once each, at 9.00 and 4.00. The save is scripted to be refused, to show
        // what survives it.
        f.route({{"/api/pos/returns/lookup",
                  ScriptedReply::json(200, j("{'student':{'name':'Ayşe','balance_formatted':'₺100,00'},"
                                             "'items':[{'sale_item_id':11,'unit_price':7.5,"
                                             "'remaining_quantity':3},{'sale_item_id':12,"
                                             "'unit_price':9},{'sale_item_id':13,'unit_price':4}]}"))},
                 {"/api/pos/returns", ScriptedReply::json(422, j("{'message':'İade süresi doldu.'}"))},
                 {"/api/pos/favorites", ScriptedReply::json(200, j("{'products':[],'categories':[]}"))}});
        ReturnDialog d;
        d.setPosState(f.pos.get());
        d.lookup(u"04XX"_qs);
        QTRY_COMPARE(d.phase(), ReturnDialog::Selecting);
        QVERIFY(!d.canSave());
        QCOMPARE(d.selectedTotal(), 0.0);

        // Reads the button states through the model's roles, the way a view would.
        const auto can = [&](int row, ReturnLineModel::Role role) {
            return d.lines()->index(row).data(role).toBool();
        };
        d.plus(0); // not ticked: nothing
        QCOMPARE(d.lines()->lines()[0].returnQty, 1);
        d.toggle(0);
        // A ticked line starts at one piece, which is also the least that can be returned, so
        // minus is off.
        QVERIFY(!can(0, ReturnLineModel::CanMinusRole));
        d.plus(0);
        d.plus(0);
        QCOMPARE(d.lines()->lines()[0].returnQty, 3);
        QVERIFY(!can(0, ReturnLineModel::CanPlusRole));
        d.plus(0);
        // Quantity goes 1, 2, 3 and stays at 3, the remaining number, however often plus is
        // pressed.
        QCOMPARE(d.lines()->lines()[0].returnQty, 3);
        d.minus(0);
        d.setSelected(2, true);
        QCOMPARE(d.selectedTotal(), 19.0); // 2 × 7.50 + 1 × 4.00
        QVERIFY(d.canSave());
        d.toggle(0);
        QCOMPARE(d.lines()->lines()[0].returnQty, 2); // kept while unticked
        QCOMPARE(d.selectedTotal(), 4.0);
        d.toggle(0);
        QCOMPARE(QString::fromStdString(d.requestItems().dump()),
                 u"[{\"sale_item_id\":11,\"quantity\":2},{\"sale_item_id\":13,\"quantity\":1}]"_qs);

        d.save();
        QVERIFY(d.processing());
        QVERIFY(!d.canSave());
        QTRY_VERIFY(!d.processing());
        QCOMPARE(d.errorMessage(), u"İade süresi doldu."_qs);
        QCOMPARE(d.phase(), ReturnDialog::Selecting);
        // A refused return keeps ticks and quantities, so the cashier can try again without
        // choosing anew.
        QCOMPARE(d.selectedTotal(), 19.0);
        // The lookup gave no card id: the trimmed reading went with the return.
        QCOMPARE(parsed(f.server.requests().at(1).body)["rfid_uid"].get<std::string>(),
                 std::string("04XX"));

        // Unticking every line: nothing to save, nothing to refund.
        d.toggle(0);
        d.toggle(2);
        QVERIFY(!d.canSave());
        QCOMPARE(d.selectedTotal(), 0.0);

        // Going back to scanning must forget everything about this card: error, lines and card id.
        // Otherwise the next student's return could be made out to the previous card.
        QSignalSpy reset(&d, &ReturnDialog::captureResetRequested);
        d.backToScan();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(d.phase(), ReturnDialog::Waiting);
        QCOMPARE(d.errorMessage(), QString());
        QCOMPARE(d.lines()->rowCount(), 0);
        QVERIFY(!d.cardUid());

        // A new card: a fresh lookup.
        d.lookup(u"04YY"_qs);
        QTRY_COMPARE(d.phase(), ReturnDialog::Selecting);
        QCOMPARE(f.paths().count("/api/pos/returns/lookup"), 2);
        QCOMPARE(d.lines()->lines()[0].returnQty, 1);
    }

    // The return is accepted in every row, and only the shape of the reply differs. Whatever the
    // reply does not give is kept from the lookup, here Ayşe with ₺100,00.
    void saveReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("name");
        // The formatted text wins over the number: refund_total is 1, yet the sheet shows 19,00.
        QTest::newRow("formatted") << j("{'refund_total_formatted':'₺19,00','refund_total':1,"
                                        "'student':{'balance_formatted':'₺119,00','name':'A.Y.'}}")
                                   << u"+₺19,00"_qs << u"₺119,00"_qs << u"A.Y."_qs;
        QTest::newRow("a number") << j("{'refund_total':19}") << u"+₺19,00"_qs << u"₺100,00"_qs
                                  << u"Ayşe"_qs;
        QTest::newRow("neither") << j("{'student':'x'}") << u"+₺0,00"_qs << u"₺100,00"_qs
                                 << u"Ayşe"_qs;
        // A refund of the wrong type cannot undo a saved return, so a dash stands for the amount.
        // Reading stops there, which is why the valid balance of ₺1,00 is not taken over.
        QTest::newRow("not a number: no amount, the student unread")
            << j("{'refund_total':'19','student':{'balance_formatted':'₺1,00'}}") << u"—"_qs
            << u"₺100,00"_qs << u"Ayşe"_qs;
    }
    void saveReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, refund);
        QFETCH(QString, balance);
        QFETCH(QString, name);
        PosFixture f;
        f.route({{"/api/pos/returns/lookup",
                  ScriptedReply::json(200, j("{'student':{'rfid_uid':'U1','name':'Ayşe',"
                                             "'balance_formatted':'₺100,00'},"
                                             "'items':[{'sale_item_id':11,'unit_price':19}]}"))},
                 {"/api/pos/returns", ScriptedReply::json(200, reply)},
                 {"/api/pos/favorites", ScriptedReply::json(200, j("{'products':[],'categories':[]}"))}});
        ReturnDialog d;
        d.setPosState(f.pos.get());
        // The reading differs from the U1 in the lookup's reply on purpose, so that the saved
        // request shows which of the two is used.
        d.lookup(u"04XX"_qs);
        QTRY_COMPARE(d.phase(), ReturnDialog::Selecting);
        d.toggle(0);
        d.save();
        QTRY_COMPARE(d.phase(), ReturnDialog::Returned);
        QCOMPARE(d.refundLine(), refund);
        QCOMPARE(d.balanceText(), balance);
        QCOMPARE(d.studentName(), name);
        // The card of the lookup's reply, and the favourites reloaded after the return.
        const RecordedRequest& sent = f.server.requests().at(1);
        // Requests are kept in order of arrival: 0 is the lookup, 1 the return and 2 the
        // favourites.
        QCOMPARE(sent.path, QByteArray("/api/pos/returns"));
        QCOMPARE(parsed(sent.body)["rfid_uid"].get<std::string>(), std::string("U1"));
        QCOMPARE(f.server.requests().at(2).path, QByteArray("/api/pos/favorites"));
    }

    // The card was charged, the refund saved: that is what the sheet shows, whatever the
    // favourites reload after it does (its failure is the banner's).
    void acceptedIsDoneWhenTheReloadFails_data() {
        QTest::addColumn<QByteArray>("favorites");
        // An empty value stands for the refused reload; the test turns it into a 503, since there
        // is no body to try.
        QTest::newRow("reload refused") << QByteArray();
        QTest::newRow("reload malformed") << j("{'products':7}");
    }
    // Runs the same broken reload after a charge and after a return. Both must end in their
    // success phase, because showing a failure would invite the cashier to charge or refund a
    // second time.
    void acceptedIsDoneWhenTheReloadFails() {
        QFETCH(QByteArray, favorites);
        const ScriptedReply reload = favorites.isEmpty()
                                         ? ScriptedReply::json(503, j("{'message':'Bakımda'}"))
                                         : ScriptedReply::json(200, favorites);
        {
            CheckoutFixture f;
            f.route({{"/api/pos/checkout",
                      ScriptedReply::json(200, j("{'sale':{'student':'Ayşe','total':12.5}}"))},
                     {"/api/pos/favorites", reload}});
            f.dialog.submit(u"04A1B2C3"_qs);
            QTRY_VERIFY(!f.dialog.processing());
            QCOMPARE(f.dialog.phase(), RfidCheckoutDialog::Succeeded);
            QCOMPARE(f.dialog.subtitle(), u"Ayşe"_qs);
            // The failed reload still has to be reported, but through the pos message and not
            // through the sheet.
            QVERIFY(f.pos->messageIsError());
        }
        PosFixture f;
        f.route({{"/api/pos/returns/lookup",
                  ScriptedReply::json(200, j("{'student':{'rfid_uid':'U1','name':'Ayşe'},"
                                             "'items':[{'sale_item_id':11,'unit_price':19}]}"))},
                 {"/api/pos/returns", ScriptedReply::json(200, j("{'refund_total':19}"))},
                 {"/api/pos/favorites", reload}});
        ReturnDialog d;
        d.setPosState(f.pos.get());
        d.lookup(u"04XX"_qs);
        QTRY_COMPARE(d.phase(), ReturnDialog::Selecting);
        d.toggle(0);
        d.save();
        QTRY_VERIFY(!d.processing());
        QCOMPARE(d.phase(), ReturnDialog::Returned);
        // The sheet's own error stays empty, since the part it is responsible for has succeeded.
        QCOMPARE(d.errorMessage(), QString());
        QCOMPARE(d.refundLine(), u"+₺19,00"_qs);
        QVERIFY(f.pos->messageIsError());
    }
};

// The moc include below has to stay, because the class with Q_OBJECT is defined in a .cpp and its
// meta-object code is compiled along with it.
QTEST_MAIN(CardReturnSheetsTest)
#include "card_return_sheets_test.moc"
