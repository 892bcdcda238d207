// nelvo_devserver: the terminal's service contract on SQLite, for development, demos and
// tests. Not shipped with the terminal.
#include "api_server.h"
#include "database.h"
#include "demo_data.h"
#include "schema.h"
#include "support.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <httplib.h>

namespace {

httplib::Server* g_server = nullptr;

void stopOnSignal(int) {
    if (g_server)
        g_server->stop();
}

void usage() {
    std::cerr << "usage: nelvo_devserver [--host 127.0.0.1] [--port 8787 | 0 for any] [--db FILE]\n"
                 "                       [--demo] [--setup-code 123456] [--cert FILE --key FILE]\n"
                 "                       [--faults] [--unavailable] [--latency-ms N] [--late-ms N] [--drop]\n"
                 "  --faults enables POST /__dev/faults {\"unavailable\",\"latency_ms\",\"late_ms\",\"drop\"}\n"
                 "  --late-ms N: every request is carried out, then answered N ms late\n"
                 "  and POST /__dev/revoke (ends the current terminal's session).\n";
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string dbPath = ":memory:";
    std::string cert;
    std::string key;
    std::string setupCode;
    bool demo = false;
    devserver::ServerOptions options;
    devserver::Faults faults;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--host")
            host = next();
        else if (arg == "--port")
            port = std::stoi(next());
        else if (arg == "--db")
            dbPath = next();
        else if (arg == "--demo")
            demo = true;
        else if (arg == "--setup-code")
            setupCode = next();
        else if (arg == "--cert")
            cert = next();
        else if (arg == "--key")
            key = next();
        else if (arg == "--faults")
            options.faultControl = true;
        else if (arg == "--unavailable")
            faults.unavailable = true;
        else if (arg == "--latency-ms")
            faults.latencyMs = std::stoi(next());
        else if (arg == "--late-ms")
            faults.lateMs = std::stoi(next());
        else if (arg == "--drop")
            faults.drop = true;
        else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    try {
        devserver::Database db(dbPath);
        db.script(devserver::kSchema);
        if (demo) {
            const bool empty = !db.one("SELECT 1 FROM canteens LIMIT 1").has_value();
            if (empty) {
                setupCode = devserver::loadDemoData(
                    db, setupCode.empty() ? devserver::randomSetupCode() : setupCode);
            } else if (!setupCode.empty()) {
                db.exec("INSERT OR IGNORE INTO setup_codes (code, user_id) VALUES (?, (SELECT "
                        "MIN(id) FROM users))",
                        {setupCode});
            } else if (const auto row = db.one("SELECT code FROM setup_codes LIMIT 1")) {
                setupCode = devserver::asText((*row)[0]);
            }
        }

        std::unique_ptr<httplib::Server> server;
        if (!cert.empty() || !key.empty())
            server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        else
            server = std::make_unique<httplib::Server>();
        if (!server->is_valid()) {
            std::cerr << "nelvo_devserver: the TLS certificate or key cannot be used\n";
            return 1;
        }
        devserver::installRoutes(*server, db, faults, options);

        const int bound = port == 0 ? server->bind_to_any_port(host)
                                    : (server->bind_to_port(host, port) ? port : -1);
        if (bound <= 0) {
            std::cerr << "nelvo_devserver: cannot listen on " << host << ":" << port << "\n";
            return 1;
        }
        g_server = server.get();
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        const char* scheme = cert.empty() ? "http" : "https";
        std::cout << "listening on " << scheme << "://" << host << ":" << bound << std::endl;
        if (!setupCode.empty())
            std::cout << "setup code: " << setupCode << std::endl;
        server->listen_after_bind();
        faults.setDrop(false);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "nelvo_devserver: " << e.what() << "\n";
        return 1;
    }
}
