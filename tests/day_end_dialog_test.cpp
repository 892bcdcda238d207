// The day-end sheet's state over the real sales state: the day's figures as sales are sent,
// queued, refused, charged and returned; the counted cash; the close; the export as a
// spreadsheet reads it.

#include "core/data_error.h"
#include "core/day_csv.h"
#include "pos_fixture.h"
#include "platform/offline_cash_queue.h"
#include "platform/sales_journal.h"
#include "ui/dayend/day_end_dialog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;

namespace {

// A day of the till against a server that takes cash and card sales and returns, and refuses
// with 422 the queued sale whose id is `refuse`.
struct Day : PosFixture {
    QString refuse;

    Day() {
        server.setHandler([this](const RecordedRequest& r) {
            if (r.path == "/api/pos/checkout/cash")
                return !refuse.isEmpty() && r.body.contains(refuse.toUtf8())
                           ? ScriptedReply::json(422, j("{'message':'Ürün satışta değil.'}"))
                           : ScriptedReply::json(200, j("{'sale':{'id':1,'total':9}}"));
            if (r.path == "/api/pos/checkout")
                return ScriptedReply::json(200, j("{'sale':{'student':'Ayşe Yılmaz','total':20,"
                                                  "'balance':80}}"));
            if (r.path == "/api/pos/returns")
                return ScriptedReply::json(200, j("{'refund_total':5,'student':{'name':'Ayşe'}}"));
            return ScriptedReply::json(200, j("{'products':[],'categories':[]}"));
        });
    }
    void sell(double price, bool offline) {
        pos->addProduct(product(1, QStringLiteral("Çay"), price));
        const Json result = await(pos->checkoutCash(offline));
        if (offline)
            lastQueued = QString::fromStdString(result["sale"]["client_sale_id"].get<std::string>());
    }
    QString lastQueued;

    // Sent 9 (with ₺1 off), queued 7.5 then sent, queued 12 then refused, queued 3, a card sale
    // of 20 and a return of 5.
    void sellTheDay() {
        pos->addProduct(product(1, QStringLiteral("Çay"), 5));
        pos->addProduct(product(1, QStringLiteral("Çay"), 5));
        pos->applyDiscount(discount::Type::Percent, 10, QString());
        await(pos->checkoutCash(false));
        sell(7.5, true);
        sell(12, true);
        refuse = lastQueued;
        QCOMPARE(await(pos->flushCashQueue()), 1);
        sell(3, true);
        pos->addProduct(product(2, QStringLiteral("Simit"), 20));
        await(pos->checkout(QStringLiteral("04A1B2C3")));
        await(pos->processReturn(QStringLiteral("04A1B2C3"),
                                 Json::array({{{"sale_item_id", 1}, {"quantity", 1}}}),
                                 QStringLiteral("return-key-1")));
    }
};

QVariantMap row(const DayEndDialog& dialog, const QString& key) {
    for (const QVariant& r : dialog.rows())
        if (r.toMap().value(QStringLiteral("key")).toString() == key)
            return r.toMap();
    return {};
}

QString countAndAmount(const DayEndDialog& dialog, const char* key) {
    const QVariantMap r = row(dialog, QString::fromLatin1(key));
    return r.value(QStringLiteral("count")).toString() + QLatin1Char(' ') +
           r.value(QStringLiteral("amount")).toString();
}

// The file as Python's csv module reads it: the rows, each a list of fields.
QJsonArray readCsv(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                  path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qFatal("python: %s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

QStringList fields(const QJsonValue& row) {
    QStringList out;
    for (const QJsonValue& f : row.toArray())
        out.append(f.toString());
    return out;
}

} // namespace

class DayEndDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Each kind and state of sale shows in its row, and the drawer should hold every cash sale.
    void figuresFollowTheSales() {
        Day f;
        f.sellTheDay();
        DayEndDialog dialog;
        dialog.setPosState(f.pos.get());
        QVERIFY(dialog.readable());
        QCOMPARE(dialog.error(), QString());
        QCOMPARE(countAndAmount(dialog, "cash"), u"4 ₺31,50"_qs);
        QCOMPARE(countAndAmount(dialog, "cashSent"), u"2 ₺16,50"_qs);
        QCOMPARE(countAndAmount(dialog, "cashQueued"), u"1 ₺3,00"_qs);
        QCOMPARE(countAndAmount(dialog, "cashRefused"), u"1 ₺12,00"_qs);
        QCOMPARE(row(dialog, QStringLiteral("cashRefused")).value(QStringLiteral("tone")), u"error"_qs);
        QCOMPARE(countAndAmount(dialog, "card"), u"1 ₺20,00"_qs);
        QCOMPARE(countAndAmount(dialog, "returns"), u"1 ₺5,00"_qs);
        QCOMPARE(countAndAmount(dialog, "discounts"), u"1 ₺1,00"_qs);
        QCOMPARE(dialog.expectedText(), u"₺31,50"_qs);
        QVERIFY(dialog.sinceText().startsWith(u"Gün başlangıcı: "_qs));

        // A pass while the sheet is open moves the queued sale to its row.
        QSignalSpy changes(&dialog, &DayEndDialog::changed);
        QCOMPARE(await(f.pos->flushCashQueue()), 1);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(countAndAmount(dialog, "cashSent"), u"3 ₺19,50"_qs);
        QCOMPARE(countAndAmount(dialog, "cashQueued"), u"0 ₺0,00"_qs);
        QCOMPARE(dialog.expectedText(), u"₺31,50"_qs);
    }

    // The counted cash against what the drawer should hold, in words.
    void countedCashAgainstExpected_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("difference");
        QTest::newRow("nothing typed") << "" << "" << "" << int(DayEndDialog::NotCounted);
        QTest::newRow("matches") << "31,5" << "31,5" << "Kasa tutuyor" << int(DayEndDialog::Matches);
        QTest::newRow("matches with a point") << "31.50" << "31.50" << "Kasa tutuyor"
                                              << int(DayEndDialog::Matches);
        QTest::newRow("short") << "30" << "30" << "Eksik ₺1,50" << int(DayEndDialog::Short);
        QTest::newRow("over") << "1040" << "1040" << "Fazla ₺1.008,50" << int(DayEndDialog::Over);
        QTest::newRow("letters dropped") << "3a0₺" << "30" << "Eksik ₺1,50" << int(DayEndDialog::Short);
        QTest::newRow("not one number") << "1,2,3" << "1,2,3" << "" << int(DayEndDialog::NotCounted);
    }
    void countedCashAgainstExpected() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, text);
        QFETCH(int, difference);
        Day f;
        f.sellTheDay();
        DayEndDialog dialog;
        dialog.setPosState(f.pos.get());
        dialog.setCounted(typed);
        QCOMPARE(dialog.counted(), kept);
        QCOMPARE(dialog.differenceText(), text);
        QCOMPARE(int(dialog.difference()), difference);
    }

    // "Günü kapat" checks both amounts, and closes only what its question asked about: a
    // change after the question closes nothing. The new day opens on the float given.
    void closeStartsANewDay() {
        Day f;
        f.sellTheDay();
        DayEndDialog dialog;
        dialog.setPosState(f.pos.get());
        QCOMPARE(dialog.nextFloat(), u"0"_qs); // the last one
        QVERIFY(!dialog.beginClose());
        QCOMPARE(dialog.countedError(), u"Kasada sayılan tutarı girin."_qs);
        QVERIFY(!dialog.confirmClose());
        dialog.setCounted(QStringLiteral("30"));
        QVERIFY(dialog.countedError().isEmpty());
        QVERIFY(dialog.beginClose());
        QCOMPARE(dialog.closeQuestion(),
                 u"Sayılan nakit ₺30,00, kasada olması gereken ₺31,50: Eksik ₺1,50. Yeni gün "
                 "₺0,00 açılış kasasıyla başlar. Kapanış sonradan değiştirilemez."_qs);
        dialog.cancelClose();
        QVERIFY(!dialog.confirmClose());
        QVERIFY(dialog.beginClose());
        dialog.setNextFloat(QString()); // typed after the question: it no longer holds
        QVERIFY(!dialog.confirmClose());
        QVERIFY(!dialog.beginClose());
        QVERIFY(!dialog.nextFloatError().isEmpty());
        dialog.setNextFloat(QStringLiteral("150"));
        QVERIFY(dialog.nextFloatError().isEmpty());
        // A sale while the question is open: the question no longer shows the day.
        QVERIFY(dialog.beginClose());
        f.sell(2, true);
        QVERIFY(!dialog.confirmClose());
        QVERIFY(dialog.countedError().startsWith(u"Soru açıkken"_qs));
        QCOMPARE(dialog.expectedText(), u"₺33,50"_qs);
        QVERIFY(dialog.beginClose());
        QVERIFY(dialog.closeQuestion().contains(u"₺33,50"_qs));
        QVERIFY(dialog.confirmClose());
        QCOMPARE(dialog.phase(), DayEndDialog::Closed);
        QVERIFY(!dialog.confirmClose()); // once
        // The closed day stays on the sheet with what was counted.
        QCOMPARE(dialog.expectedText(), u"₺33,50"_qs);
        QCOMPARE(dialog.differenceText(), u"Eksik ₺3,50"_qs);
        QVERIFY(dialog.closedText().contains(u"₺150,00"_qs));
        const std::optional<DayClose> last =
            f.pos->journal().today(QDateTime::currentDateTime(), {}, {}).lastClose;
        QVERIFY(last);
        QCOMPARE(*last->counted, qint64(3000));
        QCOMPARE(last->difference(), qint64(-350));

        // A sale after the close belongs to the new day, which opens on the float. The drawer
        // holds what the cashier was asked for, whatever total the server answers.
        f.sell(4, false);
        DayEndDialog next;
        next.setPosState(f.pos.get());
        QCOMPARE(next.openingFloatText(), u"₺150,00"_qs);
        QCOMPARE(countAndAmount(next, "cash"), u"1 ₺4,00"_qs);
        QCOMPARE(next.expectedText(), u"₺154,00"_qs);
        QVERIFY(next.sinceText().startsWith(u"Son kapanıştan beri: "_qs));
        QCOMPARE(next.nextFloat(), u"150"_qs);
    }

    // A card charge or a return the server took is kept even when its sheet and session have
    // gone before the answer came: the balance moved.
    void answerAfterTheSessionWentIsKept() {
        Day f;
        PosStateOptions options;
        options.journal = std::make_shared<SalesJournal>();
        auto pos = std::make_unique<PosState>(*f.api, f.settings, options);
        f.server.setHolding(true);
        pos->addProduct(PosFixture::product(2, QStringLiteral("Simit"), 20));
        const auto charge = launch(pos->checkout(QStringLiteral("04A1B2C3")));
        const auto refund = launch(pos->processReturn(
            QStringLiteral("04A1B2C3"), Json::array({{{"sale_item_id", 1}, {"quantity", 1}}}),
            QStringLiteral("return-key-2")));
        QTRY_COMPARE(f.server.requests().size(), 2);
        pos.reset();
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(charge->done && refund->done);
        const DayFigures figures =
            options.journal->today(QDateTime::currentDateTime(), {}, {}).figures;
        QCOMPARE(figures.card, (DayFigures::Tally{1, 2000}));
        QCOMPARE(figures.returns, (DayFigures::Tally{1, 500}));
    }

    // A start of the sales state over what a kill and an earlier date left: the sale only the
    // queue kept joins the record, the one that left the queue unmarked is sent, yesterday's
    // sales end their day, and a day older than 62 days goes.
    void aStartSettlesTheRecord() {
        PosFixture f;
        QTemporaryDir folder;
        const QDateTime now = QDateTime::currentDateTime();
        OfflineCashQueue(f.settings).enqueue(std::nullopt, Json::array(), 6, QStringLiteral("q1"));
        {
            SalesJournal left(folder.path());
            JournalEntry lost;
            lost.at = now;
            lost.id = QStringLiteral("c1");
            lost.total = 4;
            lost.state = JournalEntry::CashState::Queued;
            left.record(lost);
            JournalEntry yesterday = lost;
            yesterday.id = QStringLiteral("y1");
            yesterday.at = now.addDays(-1);
            yesterday.state = JournalEntry::CashState::Sent;
            left.record(yesterday);
        }
        QDir().mkpath(folder.filePath(QStringLiteral("days")));
        const QString old = folder.filePath(
            QStringLiteral("days/day-000000-%1-170000.json")
                .arg(now.date().addDays(-70).toString(QStringLiteral("yyyyMMdd"))));
        QFile(old).open(QIODevice::WriteOnly);

        PosStateOptions options;
        options.journal = std::make_shared<SalesJournal>(folder.path());
        PosState pos(*f.api, f.settings, options);
        QStringList entries;
        for (const JournalEntry& e : options.journal->entries())
            entries.append(e.id + QLatin1Char(':') +
                           QLatin1String(JournalEntry::stateName(e.state)));
        entries.sort();
        QCOMPARE(entries, (QStringList{"c1:sent", "q1:queued"}));
        QVERIFY(!QFile::exists(old));
        const QStringList days = options.journal->dayFiles();
        QCOMPARE(days.size(), 1);
        QVERIFY(days.first().contains(now.date().toString(QStringLiteral("yyyyMMdd")) +
                                      QStringLiteral("-000000")));
    }

    // What a return gave back, as the return sheet shows it: the server's text, else its number.
    void refundAsTheServerSaysIt_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("kurus");
        QTest::newRow("a number") << j("{'refund_total':7.5}") << qint64(750);
        QTest::newRow("formatted only") << j("{'refund_total_formatted':'₺1.212,50'}")
                                        << qint64(121250);
        QTest::newRow("formatted with more digits after")
            << j("{'refund_total_formatted':'12,50 TL (2 ürün)'}") << qint64(1250);
        QTest::newRow("the text shown over the number")
            << j("{'refund_total':5,'refund_total_formatted':'₺7,50'}") << qint64(750);
        QTest::newRow("a point as the decimal mark")
            << j("{'refund_total_formatted':'12.50 TL'}") << qint64(1250);
        QTest::newRow("a comma grouping thousands")
            << j("{'refund_total_formatted':'1,212.50'}") << qint64(121250);
        QTest::newRow("a whole amount with a point grouping")
            << j("{'refund_total_formatted':'₺1.250'}") << qint64(125000);
        QTest::newRow("a number no till holds") << j("{'refund_total':1e300}") << qint64(0);
        QTest::newRow("neither") << j("{'student':{'name':'Ayşe'}}") << qint64(0);
    }
    void refundAsTheServerSaysIt() {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, kurus);
        PosFixture f;
        f.route({{"/api/pos/returns", ScriptedReply::json(200, reply)}});
        await(f.pos->processReturn(QStringLiteral("04A1B2C3"),
                                   Json::array({{{"sale_item_id", 1}, {"quantity", 1}}}),
                                   QStringLiteral("k")));
        QCOMPARE(f.pos->journal().today(QDateTime::currentDateTime(), {}, {}).figures.returns,
                 (DayFigures::Tally{1, kurus}));
    }

    // The export opens in a spreadsheet's reader with the day's lines and its figures.
    void exportReadsAsASpreadsheet() {
        Day f;
        f.sellTheDay();
        QTemporaryDir documents;
        DayEndDialog dialog;
        dialog.setExportFolder(documents.path());
        dialog.setPosState(f.pos.get());
        dialog.setCounted(QStringLiteral("30"));
        QVERIFY(dialog.beginClose());
        QVERIFY(dialog.confirmClose());
        const QString path = dialog.exportCsv();
        QVERIFY(!path.isEmpty());
        QVERIFY(dialog.exportMessage().contains(QDir::toNativeSeparators(path)));
        QVERIFY(!dialog.exportFailed());
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll().startsWith("\xEF\xBB\xBF"));

        const QJsonArray rows = readCsv(path);
        QCOMPARE(fields(rows[0]), (QStringList{"Saat", "Tür", "Satış no", "Durum", "Tutar (₺)",
                                               "İndirim (₺)"}));
        QStringList lines;
        for (int i = 1; i <= 6; ++i) {
            const QStringList f = fields(rows[i]);
            QCOMPARE(f.size(), 6);
            QVERIFY(QDateTime::fromString(f[0], u"dd.MM.yyyy HH:mm:ss"_qs).isValid());
            lines.append(QStringList{f[1], f[3], f[4], f[5]}.join(u'|'));
        }
        QCOMPARE(lines, (QStringList{"Nakit|Gönderildi|9,00|1,00", "Nakit|Gönderildi|7,50|0,00",
                                     "Nakit|Reddedildi|12,00|0,00", "Nakit|Kuyrukta|3,00|0,00",
                                     "Kart||20,00|0,00", "İade||5,00|0,00"}));
        QCOMPARE(fields(rows[7]), QStringList());
        QStringList summary;
        for (qsizetype i = 8; i < rows.size(); ++i)
            summary.append(fields(rows[int(i)]).join(u'|'));
        QCOMPARE(summary.mid(0, 11),
                 (QStringList{"Özet|Adet|Tutar (₺)", "Nakit: gönderildi|2|16,50",
                              "Nakit: kuyrukta|1|3,00", "Nakit: reddedildi|1|12,00",
                              "Kart satışları|1|20,00", "İadeler|1|5,00", "İndirimler|1|1,00",
                              "Açılış kasası||0,00", "Beklenen nakit||31,50",
                              "Sayılan nakit||30,00", "Fark||-1,50"}));
        QVERIFY(summary.value(12).startsWith(u"Kapanış|"_qs));

        // A field with the separator, a quote or a line break reads back whole.
        DayClose odd;
        odd.openedAt = odd.closedAt = QDateTime::currentDateTime();
        JournalEntry tricky;
        tricky.at = odd.openedAt;
        tricky.id = QStringLiteral("a;b \"c\"\nd");
        tricky.total = -3;
        odd.entries.append(tricky);
        const QString oddPath = documents.filePath(QStringLiteral("odd.csv"));
        QFile oddFile(oddPath);
        QVERIFY(oddFile.open(QIODevice::WriteOnly));
        oddFile.write(dayCsv(odd, true));
        oddFile.close();
        QCOMPARE(fields(readCsv(oddPath)[1]).mid(2, 3),
                 (QStringList{u"a;b \"c\"\nd"_qs, u"Gönderildi"_qs, u"-3,00"_qs}));

        // A second export of the same moment does not replace the first.
        const QString again = dialog.exportCsv();
        QVERIFY(!again.isEmpty() && again != path);
        // A folder that cannot be written is said, and nothing is claimed.
        QFile blocker(documents.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        dialog.setExportFolder(blocker.fileName());
        QCOMPARE(dialog.exportCsv(), QString());
        QVERIFY(dialog.exportFailed());
        QVERIFY(dialog.exportMessage().startsWith(u"Dışa aktarılamadı"_qs));
    }

    // A record that does not read stops the sheet alone: it says so and offers no close.
    void unreadableRecordStopsOnlyTheSheet() {
        PosFixture f;
        QTemporaryDir folder;
        QFile file(folder.filePath(QLatin1String(SalesJournal::kFileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"entries\": 7}");
        file.close();
        PosStateOptions options;
        options.journal = std::make_shared<SalesJournal>(folder.path());
        PosState pos(*f.api, f.settings, options);
        f.route({{"/api/pos/checkout/cash", ScriptedReply::json(200, j("{'sale':{'total':5}}"))},
                 {"/api/pos/favorites", ScriptedReply::json(200, j("{'products':[],'categories':[]}"))}});
        pos.addProduct(PosFixture::product(1, QStringLiteral("Çay"), 5));
        await(pos.checkoutCash(false)); // the sale goes on
        QVERIFY(pos.cart().isEmpty());
        DayEndDialog dialog;
        dialog.setPosState(&pos);
        QVERIFY(!dialog.readable());
        QVERIFY(dialog.error().contains(QDir::toNativeSeparators(file.fileName())));
        QVERIFY(dialog.rows().isEmpty());
        dialog.setCounted(QStringLiteral("5"));
        QVERIFY(!dialog.beginClose());
        QCOMPARE(dialog.exportCsv(), QString());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{\"entries\": 7}"));
    }
};

QTEST_MAIN(DayEndDialogTest)
#include "day_end_dialog_test.moc"
