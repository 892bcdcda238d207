/*
 * Drives the sales and setup screens into named states at three window sizes and measures the
 * controls a finger can press there. A row's state function acts on a fresh fixture until its
 * screen shows; settle then waits for movement to stop, and the accessibility tree is flattened
 * into a list of items with their full and drawn rects. check narrows that list to the topmost
 * open sheet and gathers what is unseen, unnamed, small or crowded into one message. A wait that
 * fails inside a state function ends just that function, so the test asks QTest whether it failed
 * before measuring.
 */
#include "json_literal.h"
#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"
#include "sales_data.h"
#include "sales_view_fixture.h"
#include "setup_fixture.h"
#include "ui/kit/nelvo_pos_app.h"

#include <QAccessible>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// The QML plugin is linked statically: without this reference its types are not registered and the
// screens cannot load.
Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

// Both limits are compared with half a pixel of slack, for fractional layouts: a side of 43.5 px
// passes, and so does a gap of 7.5 px.
constexpr qreal kTarget = 44;
constexpr qreal kGap = 8;

// The one row given a height under 44 px: the quick-sale grid's category chips fill its 42 px.
constexpr qreal kChipRow = 42;
const QStringList kChipRowItems = {QStringLiteral("categoryChip"),
                                   QStringLiteral("allCategoriesChip")};

// The fields that take the scanner's and the card reader's keys: a pixel each, never touched.
const QStringList kReaderFields = {QStringLiteral("scanField"), QStringLiteral("cardCapture"),
                                   QStringLiteral("returnCapture")};

// The reader fields are ruled out by object name before the role is looked at: as editable text
// they would otherwise count as targets and be reported as small.
bool pressable(QAccessibleInterface* a) {
    if (a->object() && kReaderFields.contains(a->object()->objectName()))
        return false;
    switch (a->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    case QAccessible::ListItem: // a choice of a drop-down list, or a line a tap ticks
        if (a->object() && a->object()->inherits("QQuickAbstractButton"))
            return true;
        // Other list items count when they offer a press action; a line that just shows text has
        // none and is left out.
        return a->actionInterface()
               && a->actionInterface()->actionNames().contains(
                   QAccessibleActionInterface::pressAction());
    default:
        return false;
    }
}

// The item's own rect in the window (a text field's bounding rect is its text's).
QRectF placeOf(QQuickItem* item) {
    // The mapping includes the scale of the item's ancestors, so a sheet still rising gives
    // smaller rects than it ends with. Measure after settle.
    return item->mapRectToScene(QRectF(QPointF(), item->size()));
}

// The part of `item` drawn: inside every clipping ancestor and the window.
QRectF shownPart(QQuickItem* item) {
    // The walk begins at the parent, so the item's own clip plays no part. A button from y 90 to
    // 134 in a list that clips at 100 keeps a strip 10 px high; one wholly beyond the clip gives
    // an empty rect, which ends the walk.
    QRectF shown = placeOf(item);
    shown &= QRectF(QPointF(), item->window()->size());
    for (QQuickItem* up = item->parentItem(); up && !shown.isEmpty(); up = up->parentItem())
        if (up->clip())
            shown &= placeOf(up);
    return shown;
}

// The item of a scrolling list (a line, a tile) that holds `item`, if any.
QQuickItem* listEntry(QQuickItem* item) {
    // A Flickable holds its entries in a content item, so the entry is the ancestor, or the item
    // itself, whose grandparent is the Flickable. With nested lists the innermost one answers;
    // outside any list the walk reaches the root and gives null.
    for (; item && item->parentItem(); item = item->parentItem())
        if (QQuickItem* content = item->parentItem(); content->parentItem()
            && content->parentItem()->inherits("QQuickFlickable"))
            return item;
    return nullptr;
}

struct Reported {
    // Not owned: the pointer is good while the scene keeps the item, so a list must be used before
    // the screen is driven on.
    QQuickItem* item;
    QString name;
    QRectF rect;  // where the accessibility tree says it is
    QRectF shown; // the part of it really drawn
    // The answer of pressable, taken when the entry was collected.
    bool target;
};

// Everything the accessibility tree reports as showing.
void collect(QAccessibleInterface* a, QList<Reported>& out) {
    // An invisible node hides its whole subtree. An empty or fully transparent item, by contrast,
    // is just not listed itself, and its children are still visited.
    if (!a || a->state().invisible)
        return;
    if (auto* item = qobject_cast<QQuickItem*>(a->object())) {
        const QRectF rect = placeOf(item);
        if (!rect.isEmpty() && item->opacity() > 0)
            out.append({item, QStringLiteral("%1 \"%2\"").arg(item->objectName(), a->text(QAccessible::Name)),
                        rect, shownPart(item), pressable(a)});
    }
    for (int i = 0; i < a->childCount(); ++i)
        collect(a->child(i), out);
}

// Entries come depth first, parents before children. settle relies on that steady order when it
// compares two frames position by position.
QList<Reported> reported(QQuickWindow& window) {
    QList<Reported> all;
    collect(QAccessible::queryAccessibleInterface(&window), all);
    return all;
}

// The items a finger can reach: those of the topmost open sheet, when one is open.
QQuickItem* activeLayer(QQuickWindow& window) {
    // Open popups are children of the window's overlay, not of the screen that opened them. The
    // last visible one in child order is taken as the topmost, so with a confirmation over the
    // day-end sheet the confirmation's controls are the ones measured.
    QQuickItem* top = nullptr;
    for (QObject* child : window.contentItem()->children())
        if (child->inherits("QQuickOverlay"))
            for (QQuickItem* popup : static_cast<QQuickItem*>(child)->childItems())
                if (popup->isVisible() && popup->inherits("QQuickPopupItem"))
                    top = popup;
    return top ? top : window.contentItem();
}

// Each axis counts 0 where the spans overlap. Buttons side by side at x 0 to 44 and 50 to 94 are 6
// apart; with 6 px on both axes the corners are about 8.5 apart, which passes the 8 px rule.
qreal distance(const QRectF& a, const QRectF& b) {
    const qreal dx = std::max({0.0, b.left() - a.right(), a.left() - b.right()});
    const qreal dy = std::max({0.0, b.top() - a.bottom(), a.top() - b.bottom()});
    return std::hypot(dx, dy);
}

QString where(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether every sheet shown has finished rising (its scale runs on the render thread: the
// item keeps its first scale until the end).
bool sheetsOpened(QQuickWindow& window) {
    // A popup is an object, not an item, so it is sought in the object tree. It is visible from
    // the start of its transition but opened at the end, so a sheet on its way out holds this back
    // as well.
    for (QObject* popup : window.contentItem()->findChildren<QObject*>())
        if (popup->inherits("QQuickPopup") && popup->property("visible").toBool()
            && !popup->property("opened").toBool())
            return false;
    return true;
}

// Waits until the sheets have risen and nothing reported moves between two frames.
bool settle(QQuickWindow& window) {
    if (!QTest::qWaitFor([&window] { return sheetsOpened(window); }))
        return false;
    const auto places = [&window] {
        QList<QRectF> rects;
        for (const Reported& r : reported(window))
            rects.append(r.rect);
        return rects;
    };
    // Starts empty, so a screen with anything on it needs at least two equal frames in a row. If
    // nothing is reported, the first frame already counts as settled; check catches that by
    // requiring a target.
    QList<QRectF> before;
    // The bound turns an animation that does not end into a failed test instead of a hang.
    for (int frame = 0; frame < 200; ++frame) {
        if (!drawFrame(window))
            return false;
        const QList<QRectF> now = places();
        if (now == before)
            return true;
        before = now;
    }
    return false;
}

// A terminal with a queued and a refused cash sale and a long cashier's name, whose
// backend answers the card and return requests.
void busyTerminal(ViewFixture& f) {
    f.replies.insert("/api/pos/me",
                     ScriptedReply::json(200, j("{'user':{'id':3,'name':'Kantin Kasa 1 Ana Bina "
                                                "Giriş Katı'}}")));
    // The 503 keeps the queued sale in the queue, and with it the queue pill that salesScreens
    // waits for and one state taps.
    f.replies.insert("/api/pos/checkout/cash", ScriptedReply::json(503, j("{}")));
    // A refusal is the default answer to a card. States that need another outcome insert their own
    // reply before the card is read.
    f.replies.insert("/api/pos/checkout",
                     ScriptedReply::json(422, j("{'message':'Yetersiz bakiye.'}")));
    f.replies.insert(
        "/api/pos/returns/lookup",
        ScriptedReply::json(
            200, returnLookup()));
    const OfflineCashSale sale = OfflineCashQueue(f.settings).enqueue(
        std::nullopt, Json::parse(R"([{"product_id":1,"quantity":1}])"), 5);
    OfflineCashSale refused = sale;
    // The copy gets its own id, so the refused sale is not taken for the one still queued.
    refused.clientSaleId = QStringLiteral("refused-1");
    RefusedCashSales(f.settings).add(refused, QStringLiteral("Reddedildi."));
}

const QStringList kBarcodes = {QStringLiteral("8690000000011"), QStringLiteral("8690000000073"),
                               QStringLiteral("8690000000134"), QStringLiteral("8690000000196"),
                               QStringLiteral("8690000000264")};

void fillCart(ViewFixture& f) {
    for (int i = 0; i < kBarcodes.size(); ++i) {
        f.type(kBarcodes[i]);
        f.enter();
        // Each scan is waited for before the next is typed, so the keys of two barcodes cannot run
        // together. The count i + 1 holds because the barcodes differ and the cart starts empty.
        QTRY_COMPARE(f.pos()->itemCount(), i + 1);
    }
    f.pos()->applyDiscount(discount::Type::Percent, 10, QStringLiteral("Öğretmen"));
}

using SalesState = std::function<void(ViewFixture&)>;
// The tests refer to a state by its index, and the name becomes part of the row's tag. The name
// "return sheet" is also looked up by aTapBesideAStepperLeavesTheLine, so it has to change in both
// places.
const QList<std::pair<const char*, SalesState>> kSalesStates = {
    {"sales", [](ViewFixture& f) { fillCart(f); }},
    {"sales offline",
     [](ViewFixture& f) {
         fillCart(f);
         f.auth->markOffline();
         QTRY_VERIFY(f.find("offlineBanner"));
     }},
    {"catalog sheet",
     [](ViewFixture& f) {
         f.tap("catalogButton");
         QTRY_VERIFY(f.find("catalogGrid"));
     }},
    {"discount sheet with an error",
     [](ViewFixture& f) {
         fillCart(f);
         // fillCart leaves a discount on the cart; it is taken off so that the sheet opens without
         // one.
         f.pos()->clearDiscount();
         f.tap("discountButton");
         QTRY_VERIFY(f.find("discountValue"));
         f.tap("discountValue");
         f.type(QStringLiteral("150"));
         f.tap("discountApply");
         QTRY_VERIFY(f.find("discountError"));
     }},
    {"card sheet waiting",
     [](ViewFixture& f) {
         fillCart(f);
         f.tap("cardButton");
         QTRY_VERIFY(f.find("cardCapture"));
     }},
    {"card sheet failed",
     [](ViewFixture& f) {
         fillCart(f);
         f.tap("cardButton");
         QTRY_VERIFY(f.find("cardCapture"));
         f.type(QStringLiteral("04C1D2E3"));
         f.enter();
         QTRY_VERIFY(f.find("checkoutRetry"));
     }},
    {"card sheet, outcome unknown",
     [](ViewFixture& f) {
         // A 504 does not tell whether the card was charged, so the sheet shows the purchase list
         // and asks the cashier. The reply must be in place before the card is read.
         f.replies.insert("/api/pos/checkout", ScriptedReply{504, {}, {}, 0, false});
         fillCart(f);
         f.tap("cardButton");
         QTRY_VERIFY(f.find("cardCapture"));
         f.type(QStringLiteral("04A1B2C3"));
         f.enter();
         QTRY_VERIFY(f.find("purchaseList"));
         // Shown is not enough here: the button is waited for until it can be pressed, which is
         // the form of the sheet to measure.
         QTRY_VERIFY(f.find("checkoutWasCharged")->isEnabled());
     }},
    {"sales screen as opened", [](ViewFixture&) {}},
    {"card sheet charged",
     [](ViewFixture& f) {
         f.replies.insert("/api/pos/checkout",
                          ScriptedReply::json(200, j("{'sale':{'student':'Ayşe Yılmaz','total':47.5,"
                                                     "'balance':202.5}}")));
         fillCart(f);
         f.tap("cardButton");
         QTRY_VERIFY(f.find("cardCapture"));
         f.type(QStringLiteral("04A1B2C3"));
         f.enter();
         QTRY_VERIFY(f.find("checkoutDone"));
     }},
    {"return sheet waiting for a card",
     [](ViewFixture& f) {
         f.tap("returnButton");
         QTRY_VERIFY(f.find("returnCapture"));
     }},
    {"return sheet saved",
     [](ViewFixture& f) {
         f.replies.insert("/api/pos/returns",
                          ScriptedReply::json(200, j("{'refund_total':7.5,'refund_total_formatted':"
                                                     "'₺7,50','student':{'name':'Ayşe Yılmaz',"
                                                     "'balance_formatted':'₺210,00'}}")));
         f.tap("returnButton");
         QTRY_VERIFY(f.find("returnCapture"));
         f.type(QStringLiteral("04A1B2C3"));
         f.enter();
         QTRY_VERIFY(f.find("lineCheck"));
         f.tap("lineCheck");
         f.tap("returnSave");
         QTRY_VERIFY(f.find("returnDone"));
     }},
    {"return sheet",
     [](ViewFixture& f) {
         f.tap("returnButton");
         QTRY_VERIFY(f.find("returnCapture"));
         f.type(QStringLiteral("04A1B2C3"));
         f.enter();
         QTRY_VERIFY(f.find("returnLines"));
         QTRY_VERIFY(f.find("lineCheck"));
         // Ends with the line ticked, which is what the stepper test starts from.
         f.tap("lineCheck");
     }},
    {"pending sales sheet",
     [](ViewFixture& f) {
         f.tap("queuePill");
         QTRY_VERIFY(f.find("pendingSalesSheet"));
     }},
    {"day-end sheet counted",
     [](ViewFixture& f) {
         f.openDayEnd();
         f.type(QStringLiteral("10"));
         QTRY_VERIFY(f.find("dayEndDifference"));
     }},
    {"day-end sheet asking to close",
     [](ViewFixture& f) {
         f.openDayEnd();
         f.type(QStringLiteral("10"));
         f.tap("dayEndClose");
         QTRY_VERIFY(f.find("posConfirmCard"));
     }},
    {"day-end sheet closed",
     [](ViewFixture& f) {
         f.openDayEnd();
         f.type(QStringLiteral("10"));
         f.tap("dayEndClose");
         QTRY_VERIFY(f.find("confirmButton"));
         f.tap("confirmButton");
         QTRY_VERIFY(f.find("dayEndClosed"));
     }},
    {"confirm clear cart",
     [](ViewFixture& f) {
         fillCart(f);
         f.tap("clearCartButton");
         QTRY_VERIFY(f.find("posConfirmCard"));
     }},
    {"confirm cash",
     [](ViewFixture& f) {
         fillCart(f);
         f.tap("cashButton");
         QTRY_VERIFY(f.find("posConfirmCard"));
     }},
    {"notice",
     [](ViewFixture& f) {
         // The notice is raised directly by script, so no failed return has to be played through
         // first.
         f.run(QStringLiteral("PosDialogs.showPosAlertDialog(screen, \"İade Başarısız\", "
                              "\"Bu ürün bugün satılmamış.\", true, null)"));
         QTRY_VERIFY(f.find("posAlertCard"));
     }},
};

using SetupState = std::function<void(SetupFixture&)>;
const QList<std::pair<const char*, SetupState>> kSetupStates = {
    {"setup", [](SetupFixture&) {}},
    {"setup refused",
     [](SetupFixture& f) {
         f.type(QStringLiteral("000000"));
         // The error is awaited by its text, after the digits alone: no Enter is sent.
         QTRY_VERIFY(!f.text("setupError").isEmpty());
     }},
    {"application form",
     [](SetupFixture& f) {
         f.tap("applyButton");
         QTRY_VERIFY(f.find("demoRequestCard"));
     }},
};

const QList<QSize> kWidthClasses = {{600, 900}, {1024, 768}, {1366, 768}};

} // namespace

// Each data row builds its own fixture, so no cart, reply or open sheet carries over to the next.
// check stands outside the slots section, or QTest would run it as a test of its own.
class TouchTargetsTest : public QObject {
    Q_OBJECT

    // Every control a finger presses is 44 px or more each way and 8 px or more from its
    // neighbours; nothing reported as showing is out of sight.
    void check(QQuickWindow& window) {
        QVERIFY(settle(window));
        const QList<Reported> all = reported(window);
        // Gathered rather than asserted one at a time, so a single run names everything to mend on
        // a screen.
        QStringList faults;
        // A line half out of its list may keep its texts; its buttons out of sight and a line
        // wholly out are not there.
        for (const Reported& r : all)
            if (QQuickItem* entry = listEntry(r.item);
                r.shown.isEmpty() && (r.target || !entry || shownPart(entry).isEmpty()))
                faults.append(QStringLiteral("reported at %1 but not drawn: %2").arg(where(r.rect), r.name));

        // Controls under an open sheet cannot be pressed, so their size and spacing are not
        // judged. The check above for items not drawn covers all layers.
        QQuickItem* layer = activeLayer(window);
        QList<Reported> targets;
        for (const Reported& r : all)
            if (r.target && !r.shown.isEmpty()
                && (layer == r.item || layer->isAncestorOf(r.item)))
                targets.append(r);
        // With no targets the loops below would find nothing and the test would pass without
        // measuring.
        QVERIFY(!targets.isEmpty());
        // The name was built as the object name and then the accessible name in quotes, so a
        // closing pair of quotes means the latter is empty.
        for (const Reported& t : targets)
            if (t.name.endsWith(QStringLiteral("\"\"")))
                faults.append(QStringLiteral("no accessible name: %1").arg(t.name));
        // Size is judged on the full rect: a button half scrolled out of its list is not small for
        // that.
        for (const Reported& t : targets)
            if (t.rect.width() < kTarget - 0.5
                || t.rect.height() < (kChipRowItems.contains(t.item->objectName()) ? kChipRow
                                                                                    : kTarget)
                                         - 0.5)
                faults.append(QStringLiteral("small: %1 %2").arg(t.name, where(t.rect)));
        for (int a = 0; a < targets.size(); ++a)
            for (int b = a + 1; b < targets.size(); ++b) {
                const Reported& one = targets[a];
                const Reported& two = targets[b];
                // A line that can be ticked encloses its own stepper, so their distance is 0 by
                // design.
                if (one.item->isAncestorOf(two.item) || two.item->isAncestorOf(one.item))
                    continue;
                // Gaps are taken between the drawn parts: a button scrolled behind a list's edge
                // does not crowd the one shown below it.
                const qreal gap = distance(one.shown, two.shown);
                if (gap < kGap - 0.5)
                    faults.append(QStringLiteral("%1 px apart: %2 %3 / %4 %5")
                                      .arg(gap)
                                      .arg(one.name, where(one.shown), two.name, where(two.shown)));
            }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

private slots:
    // Runs once, before the first fixture loads a screen, so that all rows are measured with the
    // application's own look and assets.
    void initTestCase() {
        NelvoPosApp::applyApplicationLook();
        NelvoPosApp::setAssetsDir(QStringLiteral(NELVO_ASSETS));
    }

    void salesScreens_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QSize>("size");
        for (int s = 0; s < kSalesStates.size(); ++s)
            for (const QSize& size : kWidthClasses)
                QTest::addRow("%s %dx%d", kSalesStates[s].first, size.width(), size.height())
                    << s << size;
    }
    void salesScreens() {
        QFETCH(int, state);
        QFETCH(QSize, size);
        ViewFixture f(size, busyTerminal);
        // The pill shows once the terminal has loaded its queue. Waiting here means the states can
        // tap at once.
        QTRY_VERIFY(f.find("queuePill"));
        kSalesStates[state].second(f);
        if (QTest::currentTestFailed())
            return;
        check(f.view);
    }

    // A tap a few pixels beside a return line's stepper neither steps nor ticks the line; one
    // further out, on the line, ticks it.
    void aTapBesideAStepperLeavesTheLine() {
        ViewFixture f({1366, 768}, busyTerminal);
        for (const auto& [name, state] : kSalesStates)
            if (qstrcmp(name, "return sheet") == 0)
                state(f);
        // The points below are mapped once and reused, so the sheet must have stopped moving
        // first.
        QVERIFY(settle(f.view));
        QQuickItem* line = f.find("returnLine");
        QVERIFY(line->property("selected").toBool());
        QQuickItem* minus = findVisible(line, QStringLiteral("qtyMinus"));
        QQuickItem* plus = findVisible(line, QStringLiteral("qtyPlus"));
        QVERIFY(minus && plus);
        const int quantity = line->property("returnQty").toInt();
        // 4 px left of the minus button and 5 px below the plus button: both off the buttons, yet
        // nearer than the 8 px gap.
        const QPointF left = minus->mapToScene({-4, minus->height() / 2});
        const QPointF below = plus->mapToScene({plus->width() / 2, plus->height() + 5});
        for (const QPointF at : {left, below}) {
            QTest::mouseClick(&f.view, Qt::LeftButton, {}, at.toPoint());
            // That nothing happened cannot be polled for, so the calls the tap may have queued are
            // run before the line is compared.
            QVERIFY(drainQueuedCalls());
            QVERIFY(line->property("selected").toBool());
            QCOMPARE(line->property("returnQty").toInt(), quantity);
        }
        // At 16 px the tap is clear of the stepper's margin and belongs to the line, which loses
        // its tick.
        const QPointF further = minus->mapToScene({-16, minus->height() / 2});
        QTest::mouseClick(&f.view, Qt::LeftButton, {}, further.toPoint());
        QTRY_VERIFY(!line->property("selected").toBool());

        // An unticked line's stepper is off: a tap beside it, or on it, ticks the line.
        QTRY_VERIFY(!minus->isEnabled());
        // The same point that did nothing while the stepper was on now ticks the line again.
        QTest::mouseClick(&f.view, Qt::LeftButton, {}, left.toPoint());
        QTRY_VERIFY(line->property("selected").toBool());
    }

    void setupScreens_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QSize>("size");
        for (int s = 0; s < kSetupStates.size(); ++s)
            for (const QSize& size : kWidthClasses)
                QTest::addRow("%s %dx%d", kSetupStates[s].first, size.width(), size.height())
                    << s << size;
    }
    void setupScreens() {
        QFETCH(int, state);
        QFETCH(QSize, size);
        SetupFixture f(size);
        kSetupStates[state].second(f);
        // Without this, a state that was not reached would still be measured, and its findings
        // would bury the real failure.
        if (QTest::currentTestFailed())
            return;
        check(f.view);
    }
};

// The class is declared in a .cpp, so its generated meta-object code has to be included after it.
QTEST_MAIN(TouchTargetsTest)
#include "touch_targets_test.moc"
