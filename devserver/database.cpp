#include "database.h"

#include <sqlite3.h>

namespace devserver {
namespace {

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw DatabaseError(what + ": " + sqlite3_errmsg(db));
}

} // namespace

Database::Database(const std::string& path) {
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
        fail(m_db, "cannot open database " + path);
    script("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

Database::~Database() {
    sqlite3_close(m_db);
}

void Database::script(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("script failed: " + message);
    }
}

std::vector<Row> Database::query(const std::string& sql, const std::vector<SqlValue>& params) {
    Statement s;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK)
        fail(m_db, "prepare failed");
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        const SqlValue& p = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(p))
            rc = sqlite3_bind_null(s.stmt, index);
        else if (const auto* n = std::get_if<std::int64_t>(&p))
            rc = sqlite3_bind_int64(s.stmt, index, *n);
        else if (const auto* d = std::get_if<double>(&p))
            rc = sqlite3_bind_double(s.stmt, index, *d);
        else {
            const std::string& t = std::get<std::string>(p);
            rc = sqlite3_bind_text(s.stmt, index, t.data(), static_cast<int>(t.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(m_db, "bind failed");
    }
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(m_db, "step failed");
        Row row;
        const int columns = sqlite3_column_count(s.stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s.stmt, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s.stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(s.stmt, c));
                break;
            case SQLITE_NULL:
                row.emplace_back(std::monostate{});
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
                row.emplace_back(
                    std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, c))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<Row> Database::one(const std::string& sql, const std::vector<SqlValue>& params) {
    std::vector<Row> rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

void Database::exec(const std::string& sql, const std::vector<SqlValue>& params) {
    query(sql, params);
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

std::int64_t asInt(const SqlValue& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return *n;
    if (const auto* d = std::get_if<double>(&v))
        return static_cast<std::int64_t>(*d);
    return 0;
}

double asDouble(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*n);
    return 0;
}

std::string asText(const SqlValue& v) {
    if (const auto* t = std::get_if<std::string>(&v))
        return *t;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return std::to_string(*n);
    return {};
}

bool isNull(const SqlValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

} // namespace devserver
