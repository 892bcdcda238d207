#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

class Database;

// Switches that make the server misbehave on purpose; off unless enabled by a flag.
struct Faults {
    std::atomic<bool> unavailable{false}; // 503 to everything
    std::atomic<int> latencyMs{0};        // added before every answer
    std::atomic<bool> drop{false};        // no answer at all: the request is held, then closed
    std::mutex mutex;
    std::condition_variable released; // wakes held requests when `drop` is switched off
};

struct ServerOptions {
    std::size_t maxBodyBytes = 64 * 1024;
    bool faultControl = false; // the /__dev endpoints
    int dropHoldMs = 30000;    // how long a dropped request is held before the connection closes
};

// The terminal's service contract over the database.
void installRoutes(httplib::Server& server, Database& db, Faults& faults,
                   const ServerOptions& options);

} // namespace devserver
