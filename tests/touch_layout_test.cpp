#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"
#include "sales_view_fixture.h"
#include "ui/kit/nelvo_pos_app.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NelvoPosPlugin)

using namespace nelvo;
using namespace nelvo::test;

namespace {

const QStringList kBarcodes = {
    QStringLiteral("8690000000011"), QStringLiteral("8690000000073"),
    QStringLiteral("8690000000134"), QStringLiteral("8690000000196"),
    QStringLiteral("8690000000264"), QStringLiteral("8690000000301"),
    QStringLiteral("8690000000325"), QStringLiteral("8690000000349")};

// The visible items that end past the window's right or bottom edge. What a clipping item (a
// list, a scrolling row) holds beyond its own edge is not drawn there and is not counted.
void collectPastTheEdge(QQuickItem* item, QSizeF window, QStringList& found) {
    if (!item || !item->isVisible() || item->opacity() == 0)
        return;
    const QRectF rect = item->mapRectToScene(item->boundingRect());
    if (rect.width() > 0 && rect.height() > 0
        && (rect.right() > window.width() + 0.5 || rect.bottom() > window.height() + 0.5))
        found.append(QStringLiteral("%1 '%2' ends at %3, %4")
                         .arg(QString::fromLatin1(item->metaObject()->className()),
                              item->objectName())
                         .arg(rect.right())
                         .arg(rect.bottom()));
    if (item->clip())
        return;
    for (QQuickItem* child : item->childItems())
        collectPastTheEdge(child, window, found);
}

// Visible siblings of the top bar's rows that overlap: a row laid out before its items changed.
QStringList overlapsInTopBar(QQuickItem* bar) {
    QStringList found;
    for (QQuickItem* row : bar->childItems()) {
        if (!row->isVisible())
            continue;
        const QList<QQuickItem*> items = row->childItems();
        for (int a = 0; a < items.size(); ++a)
            for (int b = a + 1; b < items.size(); ++b) {
                QQuickItem* first = items[a];
                QQuickItem* second = items[b];
                if (!first->isVisible() || !second->isVisible() || first->width() == 0
                    || second->width() == 0)
                    continue;
                const QRectF one = first->mapRectToScene(first->boundingRect());
                const QRectF two = second->mapRectToScene(second->boundingRect());
                if (one.intersects(two) || one.height() > row->height() + 0.5
                    || two.height() > row->height() + 0.5)
                    found.append(first->objectName() + u'/' + second->objectName());
            }
    }
    return found;
}

// A terminal with a queued and a refused cash sale, whose cashier's name is longer than the
// name pill holds.
void crowdedTopBar(ViewFixture& f) {
    f.replies.insert("/api/pos/me",
                     ScriptedReply::json(200, j("{'user':{'id':3,'name':'Kantin Kasa 1 Ana Bina "
                                                "Giriş Katı Büfe Tarafı'}}")));
    // The first pass over the queue does not reach the server: the sale stays queued.
    f.replies.insert("/api/pos/checkout/cash", ScriptedReply::json(503, j("{}")));
    const OfflineCashSale sale = OfflineCashQueue(f.settings).enqueue(
        std::nullopt, Json::parse(R"([{"product_id":1,"quantity":1}])"), 5);
    OfflineCashSale refused = sale;
    refused.clientSaleId = QStringLiteral("refused-1");
    RefusedCashSales(f.settings).add(refused, QStringLiteral("Reddedildi."));
}

// The list's line at `row`, when the list has made it.
QQuickItem* lineAt(QQuickItem* list, int row) {
    QQuickItem* line = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, line),
                              Q_ARG(int, row));
    return line;
}

// Whether `line` shows whole inside the list's visible part.
bool wholeInView(QQuickItem* list, QQuickItem* line) {
    const qreal top = list->property("contentY").toReal();
    return line->y() >= top - 0.5 && line->y() + line->height() <= top + list->height() + 0.5;
}

QString where(QQuickItem* list, QQuickItem* line) {
    const qreal top = list->property("contentY").toReal();
    return QStringLiteral("line at %1, the list shows %2 to %3")
        .arg(line->y())
        .arg(top)
        .arg(top + list->height());
}

// How many cart lines show whole inside the cart's list.
int wholeLinesShown(ViewFixture& f) {
    QQuickItem* list = f.find("cartLines");
    int whole = 0;
    for (int row = 0; row < list->property("count").toInt(); ++row)
        if (QQuickItem* line = lineAt(list, row); line && wholeInView(list, line))
            ++whole;
    return whole;
}

} // namespace

class TouchLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { NelvoPosApp::applyApplicationLook(); }

    void sizes_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("360") << QSize(360, 900);
        QTest::newRow("600") << QSize(600, 900);
        QTest::newRow("699") << QSize(699, 900);
        QTest::newRow("700") << QSize(700, 768);
        QTest::newRow("1024") << QSize(1024, 768);
        QTest::newRow("1366") << QSize(1366, 768);
    }

    // The top bar gives way on a narrow window, never the screen: nothing ends past the
    // window's edge, and the amount to pay is drawn whole.
    void nothingWiderThanTheWindow_data() { sizes_data(); }
    void nothingWiderThanTheWindow() {
        QFETCH(QSize, size);
        ViewFixture f(size, crowdedTopBar);
        QTRY_VERIFY(f.find("queuePill"));
        QTRY_VERIFY(f.find("refusedPill"));
        QTRY_VERIFY(f.find("namePill"));
        f.auth->markOffline();
        QTRY_VERIFY(f.find("offlineBanner"));
        for (int i = 0; i < 3; ++i) {
            f.type(kBarcodes[i]);
            f.enter();
            QTRY_COMPARE(f.pos()->itemCount(), i + 1);
        }
        f.pos()->applyDiscount(discount::Type::Amount, 5, QStringLiteral("Öğretmen"));
        QVERIFY(drawFrame(f.view));

        QStringList past;
        collectPastTheEdge(f.view.contentItem(), size, past);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
        const QStringList overlaps = overlapsInTopBar(f.find("topBar"));
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
        QQuickItem* total = findVisible(f.find("totalRow"), QStringLiteral("value"));
        QVERIFY(total);
        QCOMPARE(total->property("text").toString(), u"₺42,50"_qs);
        QVERIFY(total->width() >= total->implicitWidth());
        QVERIFY(total->mapRectToScene(total->boundingRect()).right() <= size.width());
        // The name pill keeps the whole name for screen readers.
        QCOMPARE(f.accessibleName(f.find("namePill")),
                 u"Kantin Kasa 1 Ana Bina Giriş Katı Büfe Tarafı"_qs);
        QCOMPARE(f.accessibleName(f.find("queuePill")), u"Kuyruk: 1"_qs);
        QCOMPARE(f.accessibleName(f.find("refusedPill")), u"Reddedilen: 1"_qs);
    }

    // A name the bar has room for is shown whole, whatever fraction of a pixel its text
    // measures; a long one is elided inside its pill.
    void nameShownWholeWhenItFits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("whole");
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768), QSize(600, 900)}) {
            const QByteArray at = QByteArray::number(size.width());
            for (const char* name : {"Kasa 1", "Kasa 2", "Büfe", "Kantin Kasa 1", "Ali Şeker"})
                QTest::newRow(QByteArray(name) + " at " + at) << QString::fromUtf8(name) << size
                                                              << true;
            QTest::newRow("a long name at " + at)
                << u"Kantin Kasa 1 Ana Bina Giriş Katı Büfe Tarafı"_qs << size << false;
        }
    }
    void nameShownWholeWhenItFits() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, whole);
        ViewFixture f(size, [name](ViewFixture& f) {
            f.replies.insert("/api/pos/me",
                             ScriptedReply::json(200, "{\"user\":{\"id\":3,\"name\":\"" +
                                                          name.toUtf8() + "\"}}"));
        });
        QTRY_VERIFY(f.find("namePill"));
        QVERIFY(drawFrame(f.view));
        QQuickItem* label = nullptr;
        for (QQuickItem* child : f.find("namePill")->childItems())
            if (child->property("text").toString() == name)
                label = child;
        QVERIFY(label);
        QCOMPARE(label->property("truncated").toBool(), !whole);
    }

    // The top bar as the sales screen first draws it, in its plain state: every item where the
    // row's layout put it for the width the window has.
    void topBarAsFirstDrawn_data() { sizes_data(); }
    void topBarAsFirstDrawn() {
        QFETCH(QSize, size);
        ViewFixture f(size);
        QVERIFY(drawFrame(f.view));
        const QStringList overlaps = overlapsInTopBar(f.find("topBar"));
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
        QStringList past;
        collectPastTheEdge(f.view.contentItem(), size, past);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
    }

    // The day-end sheet fits every width from 360 up: nothing ends past the window, and its
    // buttons stay in sight below figures that scroll.
    void dayEndSheetFits_data() { sizes_data(); }
    void dayEndSheetFits() {
        QFETCH(QSize, size);
        ViewFixture f(size);
        f.openDayEnd();
        f.type(QStringLiteral("125"));
        QTRY_VERIFY(f.find("dayEndDifference"));
        QVERIFY(drawFrame(f.view));
        QStringList past;
        collectPastTheEdge(f.view.contentItem(), size, past);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
        QQuickItem* sheet = f.find("dayEndSheet");
        for (const char* name : {"dayEndExportButton", "dayEndClose", "dayEndDone"}) {
            QQuickItem* button = f.find(name);
            QVERIFY(button);
            const QRectF box = button->mapRectToItem(sheet, button->boundingRect());
            QVERIFY2(box.left() >= 0 && box.right() <= sheet->width() + 0.5 && box.bottom() <= sheet->height() + 0.5,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7").arg(QLatin1String(name))
                                    .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                    .arg(sheet->width()).arg(sheet->height())));
        }
    }

    // After a scan the cart shows the line that changed, also once the list scrolls; and the
    // compact cart shows at least two whole lines, discount and offline banner included.
    void lineJustChangedIsInView_data() { sizes_data(); }
    void lineJustChangedIsInView() {
        QFETCH(QSize, size);
        ViewFixture f(size, crowdedTopBar);
        f.auth->markOffline();
        QTRY_VERIFY(f.find("offlineBanner"));
        f.pos()->applyDiscount(discount::Type::Percent, 10, QStringLiteral("Öğretmen"));
        QQuickItem* list = f.find("cartLines");
        for (int i = 0; i < kBarcodes.size(); ++i) {
            f.type(kBarcodes[i]);
            f.enter();
            QTRY_COMPARE(list->property("count").toInt(), i + 1);
            QVERIFY(drawFrame(f.view));
            QQuickItem* line = lineAt(list, i);
            QVERIFY2(line, qPrintable(kBarcodes[i]));
            QVERIFY2(wholeInView(list, line), qPrintable(where(list, line)));
        }
        // The first line again, by the scanner: it comes back into view.
        f.type(kBarcodes[0]);
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), kBarcodes.size() + 1);
        QVERIFY(drawFrame(f.view));
        QCOMPARE(list->property("contentY").toReal(), 0.0);

        // The last line again, then a discount whose row shrinks the list: the line stays.
        f.pos()->clearDiscount();
        f.type(kBarcodes.last());
        f.enter();
        QTRY_COMPARE(f.pos()->itemCount(), kBarcodes.size() + 2);
        f.pos()->applyDiscount(discount::Type::Percent, 10, QStringLiteral("Öğretmen"));
        QTRY_VERIFY(f.find("discountRow"));
        // A frame lays the row out and shrinks the list; the list then answers its new height.
        QVERIFY(drawFrame(f.view));
        QVERIFY(drainQueuedCalls());
        QVERIFY(drawFrame(f.view));
        QQuickItem* last = lineAt(list, kBarcodes.size() - 1);
        QVERIFY(last);
        QVERIFY2(wholeInView(list, last), qPrintable(where(list, last)));

        const int whole = wholeLinesShown(f);
        qInfo("%dx%d: %d whole cart lines show in %.0f px (offline, with a discount)",
              size.width(), size.height(), whole, list->height());
        // Two at least from 600 up; the narrowest window gives a second row to the top bar.
        QVERIFY2(whole >= (size.width() >= 600 ? 2 : 1), qPrintable(QString::number(whole)));
    }
};

QTEST_MAIN(TouchLayoutTest)
#include "touch_layout_test.moc"
