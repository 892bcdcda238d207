// The process that crash_safety_test kills: changes the offline queue in a loop and reports
// each change on stdout once it has returned.
//   crash_child enqueue <ini> <prefix>   queues <prefix>-0, <prefix>-1, ... until killed
//   crash_child remove <ini>             removes the queued sales oldest first, as a flush does

#include "core/json.h"
#include "platform/ini_settings_store.h"
#include "platform/offline_cash_queue.h"

#include <cstdlib>

#include <QCoreApplication>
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
