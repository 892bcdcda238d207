#pragma once

#include "api_server.h"
#include "database.h"
#include "demo_data.h"
#include "schema.h"

#include <memory>
#include <string>
#include <thread>

#include <QString>
#include <QTemporaryDir>
#include <httplib.h>

namespace nelvo::test {

// The development backend with its demo data, in this process on a free loopback port.
struct DevServerFixture {
    static constexpr const char* kSetupCode = "123456";

    QTemporaryDir dir;
    std::unique_ptr<devserver::Database> db;
    devserver::Faults faults;
    httplib::Server server;
    std::thread thread;
    int port = 0;

    DevServerFixture() {
        db = std::make_unique<devserver::Database>(dir.filePath("dev.sqlite").toStdString());
        db->script(devserver::kSchema);
        devserver::loadDemoData(*db, kSetupCode);
        devserver::ServerOptions options;
        options.faultControl = true;
        options.dropHoldMs = 3000;
        devserver::installRoutes(server, *db, faults, options);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }

    ~DevServerFixture() {
        faults.setDrop(false);
        faults.setPause(false);
        server.stop();
        thread.join();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    // One number from the database, read under its lock.
    std::int64_t scalar(const std::string& sql,
                        const std::vector<devserver::SqlValue>& params = {}) {
        auto lock = db->lock();
        return devserver::asInt((*db->one(sql, params))[0]);
    }
};

} // namespace nelvo::test
