#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

// A bound SQL parameter or a column value.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using Row = std::vector<SqlValue>;

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One SQLite connection. Every statement is prepared and its parameters bound, never spliced
// into the SQL text. Callers hold `lock()` for a whole request so that requests never
// interleave on the connection.
class Database {
public:
    explicit Database(const std::string& path); // ":memory:" for a throwaway database
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

    // Runs a script of statements without parameters (the schema).
    void script(const std::string& sql);
    // Runs one statement; answers every result row.
    std::vector<Row> query(const std::string& sql, const std::vector<SqlValue>& params = {});
    // The first row, if any.
    std::optional<Row> one(const std::string& sql, const std::vector<SqlValue>& params = {});
    void exec(const std::string& sql, const std::vector<SqlValue>& params = {});
    std::int64_t lastInsertId() const;

    // Runs `body` inside a transaction: committed when it returns, rolled back when it throws.
    template <typename Body>
    auto transaction(Body body) {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                exec("COMMIT");
            } else {
                auto result = body();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

private:
    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

// Column readers.
std::int64_t asInt(const SqlValue& v);
double asDouble(const SqlValue& v);
std::string asText(const SqlValue& v);
bool isNull(const SqlValue& v);

} // namespace devserver
