// The process that crash_safety_test kills: changes the offline queue in a loop and reports
// each change on stdout once it has returned.
//   crash_child enqueue <ini> <prefix>   queues <prefix>-0, <prefix>-1, ... until killed
//   crash_child remove <ini>             removes the queued sales oldest first, as a flush does
//   crash_child sell <ini> <prefix>      confirms cash sales as the sales state queues one: the
//                                        day's record beside <ini> first, then the queue
//   crash_child send <ini>               sends the queued sales as a pass does: marked sent in
//                                        the record, then out of the queue

#include "core/json.h"
#include "platform/ini_settings_store.h"
#include "platform/offline_cash_queue.h"
#include "platform/sales_journal.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

using namespace nelvo;

namespace {

// One write per line, so that a kill never leaves half a line.
void report(const QString& id) {
    const QByteArray line = id.toUtf8() + '\n';
    if (::write(STDOUT_FILENO, line.constData(), static_cast<size_t>(line.size())) != line.size())
        std::_Exit(3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    IniSettingsStore settings(args.value(2));
    OfflineCashQueue queue(settings);
    SalesJournal journal(QFileInfo(args.value(2)).absolutePath());
    report(QStringLiteral("ready"));
    if (args.value(1) == QLatin1String("sell")) {
        for (int n = 0;; ++n) {
            const QString id = args.value(3) + QLatin1Char('-') + QString::number(n);
            JournalEntry entry;
            entry.at = QDateTime::currentDateTime();
            entry.id = id;
            entry.total = 4.5 + n;
            entry.state = JournalEntry::CashState::Queued;
            journal.record(entry);
            queue.enqueue(std::nullopt, Json::array({{{"product_id", 1}, {"quantity", 1}}}),
                          4.5 + n, id);
            report(id);
        }
    }
    if (args.value(1) == QLatin1String("send")) {
        for (const OfflineCashSale& sale : queue.list()) {
            journal.setCashState(sale.clientSaleId, JournalEntry::CashState::Sent);
            queue.remove(sale.clientSaleId);
            report(sale.clientSaleId);
        }
        for (;;)
            QThread::sleep(1);
    }
    if (args.value(1) == QLatin1String("enqueue")) {
        for (int n = 0;; ++n) {
            const QString id = args.value(3) + QLatin1Char('-') + QString::number(n);
            std::optional<Json> discount;
            if (n % 2)
                discount = Json{{"type", "percent"}, {"value", 10}, {"note", "ikram"}};
            const Json items =
                Json::array({{{"product_id", n % 97 + 1}, {"quantity", n % 3 + 1}},
                             {{"product_id", 500}, {"quantity", 1}, {"note", "çay \"demli\"\n"}}});
            queue.enqueue(discount, items, 12.5 + n, id);
            report(id);
        }
    }
    for (const OfflineCashSale& sale : queue.list()) {
        queue.remove(sale.clientSaleId);
        report(sale.clientSaleId);
    }
    for (;;)
        QThread::sleep(1); // nothing left: wait for the kill
}
