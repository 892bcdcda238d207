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
    std::atomic<int> lateMs{0};           // added after the work is done, before its answer
    std::atomic<bool> drop{false};        // no answer at all: the request is held, then closed
    std::atomic<bool> pause{false};       // answers wait until it is off, then go out as usual
    std::atomic<int> holding{0};          // requests held by `drop` or `pause` right now

    // Wakes held requests. Notifies under the mutex the held requests wait on, so a change of
    // `drop` made between a request's look at it and its wait is never missed.
    struct Release {
        std::mutex mutex;
        std::condition_variable changed;
        void notify_all() {
            std::lock_guard lock(mutex);
            changed.notify_all();
        }
    } released;

    void setDrop(bool on) {
        {
            std::lock_guard lock(released.mutex);
            drop = on;
        }
        released.changed.notify_all();
    }
    void setPause(bool on) {
        {
            std::lock_guard lock(released.mutex);
            pause = on;
        }
        released.changed.notify_all();
    }
};

struct ServerOptions {
    // Larger bodies are refused with 413 from their Content-Length, before they are read.
    std::size_t maxBodyBytes = 64 * 1024;
    bool faultControl = false; // the /__dev endpoints
    int dropHoldMs = 30000;    // how long a dropped request is held before the connection closes
};

// The terminal's service contract over the database.
void installRoutes(httplib::Server& server, Database& db, Faults& faults,
                   const ServerOptions& options);

} // namespace devserver
