// The process that crash_safety_test kills: changes the offline queue in a loop and reports
// each change on stdout once it has returned.
//   crash_child enqueue <ini> <prefix>   queues <prefix>-0, <prefix>-1, ... until killed
//   crash_child remove <ini>             removes the queued sales oldest first, as a flush does
//   crash_child sell <ini> <prefix>      sells for cash offline through the sales state, which
//                                        queues each sale and keeps it in the day's record beside
//                                        <ini>; reports each client sale id
//   crash_child send <ini>               sends the queue through the sales state to a server in
//                                        this process that takes every sale, until killed

#include "core/json.h"
#include "platform/ini_settings_store.h"
#include "platform/offline_cash_queue.h"
#include "platform/sales_journal.h"
#include "sales/pos_state.h"
#include "session/api_client.h"
#include "test_http_server.h"

#include <QCoroTask>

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
    if (args.value(1) == QLatin1String("sell") || args.value(1) == QLatin1String("send")) {
        nelvo::test::TestHttpServer server;
        server.setHandler([](const nelvo::test::RecordedRequest&) {
            return nelvo::test::ScriptedReply::json(200, "{\"sale\":{\"id\":1}}");
        });
        server.start();
        ApiClient api(server.baseUrl());
        api.setToken(QStringLiteral("tok"));
        PosStateOptions options;
        options.journal = std::make_shared<SalesJournal>(QFileInfo(args.value(2)).absolutePath());
        PosState pos(api, settings, options);
        report(QStringLiteral("ready")); // the start's own settling of the record is done
        if (args.value(1) == QLatin1String("send")) {
            for (;;) {
                QCoro::waitFor(pos.flushCashQueue());
                QThread::msleep(1);
            }
        }
        PosProduct tea;
        tea.id = 1;
        tea.name = QStringLiteral("Çay");
        for (int n = 0;; ++n) {
            tea.price = 4.5 + n;
            pos.addProduct(tea);
            const Json result = QCoro::waitFor(pos.checkoutCash(true));
            report(QString::fromStdString(result["sale"]["client_sale_id"].get<std::string>()));
        }
    }
    report(QStringLiteral("ready"));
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
