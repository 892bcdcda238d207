#include "api_server.h"

#include "database.h"
#include "support.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using Json = nlohmann::ordered_json;

// A refusal with the error body the terminal reads: message, and optionally code and errors.
struct HttpError {
    int status;
    std::string message;
    std::string code;
    std::string field;
};

HttpError invalid(const std::string& field, const std::string& message) {
    return {422, message, {}, field};
}

void reply(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

void replyError(httplib::Response& res, const HttpError& error) {
    Json body = Json::object();
    body["message"] = error.message;
    if (!error.code.empty())
        body["code"] = error.code;
    if (!error.field.empty())
        body["errors"] = Json{{error.field, Json::array({error.message})}};
    reply(res, error.status, body);
}

// Request bodies -------------------------------------------------------------------------

const char* const kTooLarge = "İstek gövdesi çok büyük.";

Json parseText(const std::string& text, std::size_t limit) {
    if (text.size() > limit)
        throw HttpError{413, kTooLarge, {}, {}};
    if (text.empty())
        return Json::object();
    Json body = Json::parse(text, nullptr, false);
    if (body.is_discarded())
        throw HttpError{400, "İstek gövdesi geçerli JSON değil.", {}, {}};
    if (!body.is_object())
        throw HttpError{400, "İstek gövdesi bir JSON nesnesi olmalı.", {}, {}};
    return body;
}

Json parseBody(const httplib::Request& req, std::size_t limit) {
    return parseText(req.body, limit);
}

bool isChunked(const httplib::Request& req) {
    const std::string value = req.get_header_value("Transfer-Encoding");
    return std::equal(value.begin(), value.end(), std::string_view("chunked").begin(),
                      std::string_view("chunked").end(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
}

std::uint64_t declaredLength(const httplib::Request& req) {
    const std::string text = req.get_header_value("Content-Length");
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error == std::errc::result_out_of_range)
        return UINT64_MAX;
    return error == std::errc() && end == text.data() + text.size() ? length : 0;
}

// The body of a switch request, which may come without any (curl -X POST URL sends no
// Content-Length, which the server library refuses before routing unless the route reads the
// content itself).
Json switchBody(const httplib::Request& req, const httplib::ContentReader& reader,
                std::size_t limit) {
    std::string text;
    if (!req.has_header("Content-Length") && !isChunked(req))
        return parseText(text, limit);
    const bool complete = reader([&text, limit](const char* data, std::size_t length) {
        text.append(data, length);
        return text.size() <= limit;
    });
    // The server library gives up without a byte when the declared length is over the limit.
    if (text.size() > limit || declaredLength(req) > limit)
        throw HttpError{413, kTooLarge, {}, {}};
    if (!complete)
        throw HttpError{400, "İstek gövdesi okunamadı.", {}, {}};
    return parseText(text, limit);
}

std::string requiredText(const Json& body, const char* key, const std::string& message) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        throw invalid(key, message);
    if (!it->is_string())
        throw invalid(key, std::string(key) + " metin olmalı.");
    return it->get<std::string>();
}

std::optional<std::string> optionalText(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw invalid(key, std::string(key) + " metin olmalı.");
    return it->get<std::string>();
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An id from the path; none when it is not a number that fits, which no row can have.
std::optional<std::int64_t> pathId(const std::string& text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

// Sessions --------------------------------------------------------------------------------

struct Session {
    std::int64_t userId;
    std::int64_t canteenId;
};

Session authenticate(Database& db, const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.rfind(prefix, 0) != 0 || header.size() == prefix.size())
        throw HttpError{401, "Oturum açılmamış.", "session_invalid", {}};
    const auto row = db.one(
        "SELECT d.revoked, u.id, u.canteen_id FROM devices d JOIN users u ON u.id = d.user_id "
        "WHERE d.token_hash = ?",
        {sha256Hex(header.substr(prefix.size()))});
    if (!row)
        throw HttpError{401, "Oturum geçersiz.", "session_invalid", {}};
    if (asInt((*row)[0]) != 0)
        throw HttpError{401, "Bu hesap başka bir cihazda açıldı.", "device_revoked", {}};
    return {asInt((*row)[1]), asInt((*row)[2])};
}

Json userJson(Database& db, std::int64_t userId) {
    const auto row = db.one("SELECT u.id, u.name, u.email, u.role, c.id, c.name FROM users u "
                            "JOIN canteens c ON c.id = u.canteen_id WHERE u.id = ?",
                            {userId});
    Json user = Json::object();
    user["id"] = asInt((*row)[0]);
    user["name"] = asText((*row)[1]);
    user["email"] = isNull((*row)[2]) ? Json(nullptr) : Json(asText((*row)[2]));
    user["role"] = asText((*row)[3]);
    user["canteen_id"] = asInt((*row)[4]);
    user["canteen_name"] = asText((*row)[5]);
    return user;
}

// Products --------------------------------------------------------------------------------

const char* kProductColumns =
    "SELECT p.id, p.name, p.price_kurus, p.stock, p.min_stock, p.barcode, p.category_id, c.name, "
    "p.image, "
    "EXISTS (SELECT 1 FROM favorites f WHERE f.product_id = p.id AND f.user_id = ?) "
    "FROM products p LEFT JOIN categories c ON c.id = p.category_id ";

Json productJson(const Row& r) {
    Json p = Json::object();
    p["id"] = asInt(r[0]);
    p["name"] = asText(r[1]);
    p["price"] = lira(asInt(r[2]));
    p["stock"] = asInt(r[3]);
    p["min_stock"] = asInt(r[4]);
    p["barcode"] = isNull(r[5]) ? Json(nullptr) : Json(asText(r[5]));
    p["category_id"] = isNull(r[6]) ? Json(nullptr) : Json(asInt(r[6]));
    p["category_name"] = isNull(r[7]) ? Json(nullptr) : Json(asText(r[7]));
    p["image"] = isNull(r[8]) ? Json(nullptr) : Json(asText(r[8]));
    p["is_favorite"] = asInt(r[9]) != 0;
    return p;
}

Json productList(Database& db, const Session& s, bool favoritesOnly) {
    const std::string sql =
        std::string(kProductColumns) + "WHERE p.canteen_id = ?" +
        (favoritesOnly ? " AND p.id IN (SELECT product_id FROM favorites WHERE user_id = ?)" : "") +
        " ORDER BY c.id, p.name";
    std::vector<SqlValue> params{s.userId, s.canteenId};
    if (favoritesOnly)
        params.push_back(s.userId);
    Json products = Json::array();
    std::map<std::int64_t, std::string> categories;
    for (const Row& row : db.query(sql, params)) {
        products.push_back(productJson(row));
        if (!isNull(row[6]))
            categories[asInt(row[6])] = asText(row[7]);
    }
    Json categoryList = Json::array();
    if (!favoritesOnly) {
        categories.clear();
        for (const Row& row : db.query(
                 "SELECT id, name FROM categories WHERE canteen_id = ? ORDER BY id", {s.canteenId}))
            categories[asInt(row[0])] = asText(row[1]);
    }
    for (const auto& [id, name] : categories)
        categoryList.push_back(Json{{"id", id}, {"name", name}});
    Json out = Json::object();
    out["products"] = std::move(products);
    out["categories"] = std::move(categoryList);
    return out;
}

// Sales -----------------------------------------------------------------------------------

struct Line {
    std::int64_t productId;
    std::string name;
    std::int64_t unitKurus;
    std::int64_t quantity;
};

struct Priced {
    std::vector<Line> lines;
    std::int64_t subtotalKurus = 0;
    std::int64_t discountKurus = 0;
    std::int64_t totalKurus = 0;
    std::optional<std::string> discountType;
    std::optional<double> discountValue;
    std::optional<std::string> discountNote;
};

// Reads the items and the discount and prices them exactly as the terminal does.
Priced priceSale(Database& db, const Session& s, const Json& body) {
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array())
        throw invalid("items", "Ürün listesi gerekli.");
    if (items->empty())
        throw invalid("items", "Sepet boş.");
    Priced priced;
    double subtotal = 0;
    for (const Json& item : *items) {
        if (!item.is_object())
            throw invalid("items", "Ürün satırı geçersiz.");
        const auto id = item.find("product_id");
        const auto quantity = item.find("quantity");
        if (id == item.end() || !id->is_number_integer() || quantity == item.end() ||
            !quantity->is_number_integer())
            throw invalid("items", "Ürün ve adet tam sayı olmalı.");
        if (quantity->get<std::int64_t>() < 1)
            throw invalid("items", "Adet en az 1 olmalı.");
        if (quantity->get<std::int64_t>() > 10000)
            throw invalid("items", "Adet çok büyük.");
        const auto row =
            db.one("SELECT id, name, price_kurus FROM products WHERE id = ? AND canteen_id = ?",
                   {id->get<std::int64_t>(), s.canteenId});
        if (!row)
            throw invalid("items", "Ürün bulunamadı: " + std::to_string(id->get<std::int64_t>()));
        Line line{asInt((*row)[0]), asText((*row)[1]), asInt((*row)[2]),
                  quantity->get<std::int64_t>()};
        subtotal += lira(line.unitKurus) * static_cast<double>(line.quantity);
        priced.lines.push_back(std::move(line));
    }

    double discountAmount = 0;
    if (const auto d = body.find("discount"); d != body.end() && !d->is_null()) {
        if (!d->is_object())
            throw invalid("discount", "İndirim bir nesne olmalı.");
        const auto type = d->find("type");
        const auto value = d->find("value");
        if (type == d->end() || !type->is_string() || value == d->end() || !value->is_number())
            throw invalid("discount", "İndirim türü ve değeri gerekli.");
        const std::string kind = type->get<std::string>();
        const double amount = value->get<double>();
        if (kind != "percent" && kind != "amount" && kind != "none")
            throw invalid("discount", "İndirim türü geçersiz.");
        if (amount < 0 || (kind == "percent" && amount > 100))
            throw invalid("discount", "İndirim değeri geçersiz.");
        const auto note = d->find("note");
        if (note != d->end() && !note->is_null() && !note->is_string())
            throw invalid("discount", "İndirim notu metin olmalı.");
        if (kind != "none" && amount > 0) {
            double raw = kind == "percent" ? subtotal * amount / 100 : amount;
            raw = std::max(std::min(raw, subtotal), 0.0);
            discountAmount = std::round(raw * 100) / 100;
            priced.discountType = kind;
            priced.discountValue = amount;
            priced.discountNote =
                note != d->end() && note->is_string() ? note->get<std::string>() : std::string();
        }
    }
    const double total = std::round(std::max(subtotal - discountAmount, 0.0) * 100) / 100;
    priced.subtotalKurus = toKurus(subtotal);
    priced.discountKurus = toKurus(discountAmount);
    priced.totalKurus = toKurus(total);
    return priced;
}

SqlValue optionalValue(const std::optional<std::string>& v) {
    return v ? SqlValue(*v) : SqlValue(std::monostate{});
}

std::int64_t recordSale(Database& db, const Session& s, const Priced& priced,
                        const std::string& kind, const std::optional<std::string>& clientSaleId,
                        std::optional<std::int64_t> studentId) {
    db.exec(
        "INSERT INTO sales (canteen_id, user_id, kind, client_sale_id, student_id, subtotal_kurus, "
        "discount_kurus, total_kurus, discount_type, discount_value, discount_note, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {s.canteenId, s.userId, kind, optionalValue(clientSaleId),
         studentId ? SqlValue(*studentId) : SqlValue(std::monostate{}), priced.subtotalKurus,
         priced.discountKurus, priced.totalKurus, optionalValue(priced.discountType),
         priced.discountValue ? SqlValue(*priced.discountValue) : SqlValue(std::monostate{}),
         optionalValue(priced.discountNote), nowLocal()});
    const std::int64_t saleId = db.lastInsertId();
    for (const Line& line : priced.lines) {
        // What one unit actually cost after the sale's discount, never more than was paid.
        const std::int64_t paid = priced.subtotalKurus > 0
                                      ? line.unitKurus * priced.totalKurus / priced.subtotalKurus
                                      : 0;
        db.exec("INSERT INTO sale_items (sale_id, product_id, product_name, unit_price_kurus, "
                "paid_unit_kurus, quantity) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {saleId, line.productId, line.name, line.unitKurus, paid, line.quantity});
        db.exec("UPDATE products SET stock = stock - ? WHERE id = ?",
                {line.quantity, line.productId});
    }
    return saleId;
}

Json cashSaleJson(Database& db, std::int64_t saleId) {
    const auto row = db.one(
        "SELECT id, client_sale_id, total_kurus, created_at FROM sales WHERE id = ?", {saleId});
    Json sale = Json::object();
    sale["id"] = asInt((*row)[0]);
    sale["client_sale_id"] = asText((*row)[1]);
    sale["total"] = lira(asInt((*row)[2]));
    sale["total_formatted"] = moneyText(asInt((*row)[2]));
    sale["created_at"] = asText((*row)[3]);
    return Json{{"sale", sale}};
}

struct Student {
    std::int64_t id;
    std::string name;
    std::string className;
    std::string card;
    std::int64_t balanceKurus;
};

Student studentByCard(Database& db, const Session& s, const std::string& card) {
    const auto row = db.one("SELECT id, name, class_name, rfid_uid, balance_kurus FROM students "
                            "WHERE rfid_uid = ? AND canteen_id = ?",
                            {trimmed(card), s.canteenId});
    if (!row)
        throw HttpError{404, "Kart tanımlı değil.", {}, {}};
    return {asInt((*row)[0]), asText((*row)[1]), asText((*row)[2]), asText((*row)[3]),
            asInt((*row)[4])};
}

} // namespace

void installRoutes(httplib::Server& server, Database& db, Faults& faults,
                   const ServerOptions& options) {
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Every route: faults first, then the handler under the database lock, errors as JSON.
    const auto route = [&db, &faults, options](Handler handler) {
        return
            [&db, &faults, options, handler](const httplib::Request& req, httplib::Response& res) {
                // Taken as the request comes in: switching it off later does not speed it up.
                const int late = faults.lateMs.load();
                if (const int latency = faults.latencyMs.load(); latency > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(latency));
                if (faults.pause.load()) {
                    std::unique_lock hold(faults.released.mutex);
                    ++faults.holding;
                    faults.released.changed.wait(hold, [&faults] { return !faults.pause.load(); });
                    --faults.holding;
                }
                if (faults.drop.load()) {
                    std::unique_lock hold(faults.released.mutex);
                    ++faults.holding;
                    faults.released.changed.wait_for(hold,
                                                     std::chrono::milliseconds(options.dropHoldMs),
                                                     [&faults] { return !faults.drop.load(); });
                    --faults.holding;
                    res.status = 503;
                    res.set_header("Connection", "close");
                    return;
                }
                if (faults.unavailable.load())
                    return replyError(res, HttpError{503, "Sunucu bakımda.", {}, {}});
                try {
                    auto lock = db.lock();
                    handler(req, res);
                } catch (const HttpError& error) {
                    replyError(res, error);
                } catch (const std::exception&) {
                    replyError(res, HttpError{500, "Sunucu hatası.", {}, {}});
                }
                // Done and booked; the answer is what comes late (a slow uplink).
                if (late > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(late));
            };
    };
    // A request that moves money, under its Idempotency-Key: the same key on the same path
    // within a day answers the first reply again and books nothing new. Only what was done is
    // kept; a refusal did nothing and is decided afresh.
    const auto once = [&db](Handler handler) {
        return [&db, handler](const httplib::Request& req, httplib::Response& res) {
            const std::string key = req.get_header_value("Idempotency-Key");
            if (key.empty() || key.size() > 128)
                return handler(req, res);
            const std::string day = todayLocal();
            if (const auto first = db.one("SELECT status, body FROM idempotent_replies WHERE "
                                          "idempotency_key = ? AND path = ? AND day = ?",
                                          {key, req.path, day})) {
                res.status = static_cast<int>(asInt((*first)[0]));
                res.set_content(asText((*first)[1]), "application/json; charset=utf-8");
                return;
            }
            handler(req, res);
            if (res.status >= 200 && res.status <= 299)
                db.exec("INSERT INTO idempotent_replies (idempotency_key, path, day, status, body) "
                        "VALUES (?, ?, ?, ?, ?)",
                        {key, req.path, day, std::int64_t(res.status), res.body});
        };
    };
    const std::size_t limit = options.maxBodyBytes;
    // Checked against Content-Length before the body is read, so a huge body never reaches
    // memory. Set here rather than by the caller so that every server with these routes has it.
    server.set_payload_max_length(limit);
    // The library reads a chunked body whole, whatever its size. The terminal always sends a
    // length; only the switches, which read their own body in bounded steps, take chunks.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!isChunked(req) || req.path.rfind("/__dev/", 0) == 0)
            return httplib::Server::HandlerResponse::Unhandled;
        replyError(res, HttpError{411, "İstek gövdesinin uzunluğu bildirilmeli.", {}, {}});
        return httplib::Server::HandlerResponse::Handled;
    });
    // The terminal opens a connection per request; nothing waits on idle keep-alive sockets.
    server.set_keep_alive_max_count(1);

    server.Post(
        "/api/pos/activate",
        route([&db, limit](const httplib::Request& req, httplib::Response& res) {
            const Json body = parseBody(req, limit);
            const std::string code = trimmed(requiredText(body, "code", "Kurulum kodu gerekli."));
            const std::string uuid1 = optionalText(body, "uuid1").value_or("");
            const std::string uuid2 = optionalText(body, "uuid2").value_or("");
            const std::string deviceName = optionalText(body, "device_name").value_or("");
            const std::string platform = optionalText(body, "platform").value_or("");
            const auto owner = db.one("SELECT user_id FROM setup_codes WHERE code = ?", {code});
            if (!owner)
                throw HttpError{422, "Kurulum kodu geçersiz.", {}, "code"};
            const std::int64_t userId = asInt((*owner)[0]);
            const std::string token = randomHex(32);
            db.transaction([&] {
                // One terminal per account: pairing here ends the session of any earlier one.
                db.exec("UPDATE devices SET revoked = 1 WHERE user_id = ?", {userId});
                db.exec("INSERT INTO devices (user_id, uuid1, uuid2, device_name, platform, "
                        "token_hash, created_at) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {userId, uuid1, uuid2, deviceName, platform, sha256Hex(token), nowLocal()});
            });
            Json out = Json::object();
            out["token"] = token;
            out["user"] = userJson(db, userId);
            reply(res, 200, out);
        }));

    server.Get("/api/pos/me", route([&db](const httplib::Request& req, httplib::Response& res) {
                   const Session s = authenticate(db, req);
                   reply(res, 200, Json{{"user", userJson(db, s.userId)}});
               }));

    server.Get("/api/pos/catalog",
               route([&db](const httplib::Request& req, httplib::Response& res) {
                   reply(res, 200, productList(db, authenticate(db, req), false));
               }));

    server.Get("/api/pos/favorites",
               route([&db](const httplib::Request& req, httplib::Response& res) {
                   reply(res, 200, productList(db, authenticate(db, req), true));
               }));

    server.Post(R"(/api/pos/products/([^/]+)/favorite)",
                route([&db](const httplib::Request& req, httplib::Response& res) {
                    const Session s = authenticate(db, req);
                    const auto id = pathId(req.matches[1].str());
                    if (!id || !db.one("SELECT id FROM products WHERE id = ? AND canteen_id = ?",
                                       {*id, s.canteenId}))
                        throw HttpError{404, "Ürün bulunamadı.", {}, {}};
                    const bool was =
                        db.one("SELECT 1 FROM favorites WHERE user_id = ? AND product_id = ?",
                               {s.userId, *id})
                            .has_value();
                    if (was)
                        db.exec("DELETE FROM favorites WHERE user_id = ? AND product_id = ?",
                                {s.userId, *id});
                    else
                        db.exec("INSERT INTO favorites (user_id, product_id) VALUES (?, ?)",
                                {s.userId, *id});
                    Json out = Json::object();
                    out["is_favorite"] = !was;
                    out["message"] = was ? "Hızlı satıştan çıkarıldı" : "Hızlı satışa eklendi";
                    reply(res, 200, out);
                }));

    server.Post("/api/pos/barcode",
                route([&db, limit](const httplib::Request& req, httplib::Response& res) {
                    const Session s = authenticate(db, req);
                    const std::string barcode =
                        trimmed(requiredText(parseBody(req, limit), "barcode", "Barkod gerekli."));
                    const auto row = db.one(std::string(kProductColumns) +
                                                "WHERE p.canteen_id = ? AND p.barcode = ?",
                                            {s.userId, s.canteenId, barcode});
                    if (!row)
                        throw HttpError{404, "Ürün bulunamadı.", {}, {}};
                    reply(res, 200, productJson(*row));
                }));

    server.Post("/api/pos/checkout/cash",
                route([&db, limit](const httplib::Request& req, httplib::Response& res) {
                    const Session s = authenticate(db, req);
                    const Json body = parseBody(req, limit);
                    const std::string clientSaleId =
                        trimmed(requiredText(body, "client_sale_id", "Satış kimliği gerekli."));
                    if (clientSaleId.empty() || clientSaleId.size() > 64)
                        throw invalid("client_sale_id", "Satış kimliği geçersiz.");
                    // The same sale sent again (a retry after a lost reply): answered, not recorded
                    // twice.
                    if (const auto first =
                            db.one("SELECT id FROM sales WHERE client_sale_id = ?", {clientSaleId}))
                        return reply(res, 200, cashSaleJson(db, asInt((*first)[0])));
                    const Priced priced = priceSale(db, s, body);
                    const std::int64_t saleId = db.transaction([&] {
                        return recordSale(db, s, priced, "cash", clientSaleId, std::nullopt);
                    });
                    reply(res, 200, cashSaleJson(db, saleId));
                }));

    server.Post(
        "/api/pos/checkout",
        route(once([&db, limit](const httplib::Request& req, httplib::Response& res) {
            const Session s = authenticate(db, req);
            const Json body = parseBody(req, limit);
            const Student student =
                studentByCard(db, s, requiredText(body, "rfid_uid", "Kart kimliği gerekli."));
            const Priced priced = priceSale(db, s, body);
            if (priced.totalKurus > student.balanceKurus)
                throw HttpError{422, "Yetersiz bakiye.", {}, {}};
            const std::int64_t balance = db.transaction([&] {
                recordSale(db, s, priced, "card", std::nullopt, student.id);
                db.exec("UPDATE students SET balance_kurus = balance_kurus - ? WHERE id = ?",
                        {priced.totalKurus, student.id});
                return asInt(
                    (*db.one("SELECT balance_kurus FROM students WHERE id = ?", {student.id}))[0]);
            });
            Json sale = Json::object();
            sale["student"] = student.name;
            sale["total"] = lira(priced.totalKurus);
            sale["balance"] = lira(balance);
            reply(res, 200, Json{{"sale", sale}});
        })));

    server.Post(
        "/api/pos/returns/lookup",
        route([&db, limit](const httplib::Request& req, httplib::Response& res) {
            const Session s = authenticate(db, req);
            const Student student = studentByCard(
                db, s, requiredText(parseBody(req, limit), "rfid_uid", "Kart kimliği gerekli."));
            Json items = Json::array();
            for (const Row& r :
                 db.query("SELECT si.id, si.product_name, si.paid_unit_kurus, si.quantity - "
                          "si.returned_quantity, "
                          "substr(s.created_at, 12, 5), si.product_id FROM sale_items si JOIN sales s ON s.id = "
                          "si.sale_id "
                          "WHERE s.student_id = ? AND s.kind = 'card' AND substr(s.created_at, 1, "
                          "10) = ? "
                          "AND si.quantity > si.returned_quantity ORDER BY s.created_at, si.id",
                          {student.id, todayLocal()})) {
                Json line = Json::object();
                line["sale_item_id"] = asInt(r[0]);
                line["product_id"] = asInt(r[5]);
                line["product_name"] = asText(r[1]);
                line["unit_price"] = lira(asInt(r[2]));
                line["remaining_quantity"] = asInt(r[3]);
                line["sold_at"] = asText(r[4]);
                items.push_back(std::move(line));
            }
            Json who = Json::object();
            who["rfid_uid"] = student.card;
            who["name"] = student.name;
            who["class_name"] = student.className;
            who["balance"] = lira(student.balanceKurus);
            who["balance_formatted"] = moneyText(student.balanceKurus);
            Json out = Json::object();
            out["student"] = std::move(who);
            out["items"] = std::move(items);
            reply(res, 200, out);
        }));

    server.Post(
        "/api/pos/returns",
        route(once([&db, limit](const httplib::Request& req, httplib::Response& res) {
            const Session s = authenticate(db, req);
            const Json body = parseBody(req, limit);
            const Student student =
                studentByCard(db, s, requiredText(body, "rfid_uid", "Kart kimliği gerekli."));
            const auto items = body.find("items");
            if (items == body.end() || !items->is_array() || items->empty())
                throw invalid("items", "İade edilecek ürün seçin.");
            const std::int64_t refund = db.transaction([&] {
                std::int64_t total = 0;
                for (const Json& item : *items) {
                    const auto id = item.is_object() ? item.find("sale_item_id") : item.end();
                    const auto quantity = item.is_object() ? item.find("quantity") : item.end();
                    if (!item.is_object() || id == item.end() || !id->is_number_integer() ||
                        quantity == item.end() || !quantity->is_number_integer())
                        throw invalid("items", "İade satırı geçersiz.");
                    const auto line = db.one("SELECT si.paid_unit_kurus, si.quantity - "
                                             "si.returned_quantity FROM sale_items si "
                                             "JOIN sales s ON s.id = si.sale_id WHERE si.id = ? "
                                             "AND s.student_id = ? AND s.kind = 'card' "
                                             "AND substr(s.created_at, 1, 10) = ?",
                                             {id->get<std::int64_t>(), student.id, todayLocal()});
                    if (!line)
                        throw invalid("items", "Bu satış iade edilemez.");
                    const std::int64_t wanted = quantity->get<std::int64_t>();
                    if (wanted < 1 || wanted > asInt((*line)[1]))
                        throw invalid("items", "İade adedi satılandan fazla olamaz.");
                    const std::int64_t amount = asInt((*line)[0]) * wanted;
                    db.exec("UPDATE sale_items SET returned_quantity = returned_quantity + ? WHERE "
                            "id = ?",
                            {wanted, id->get<std::int64_t>()});
                    db.exec("INSERT INTO refunds (student_id, sale_item_id, quantity, "
                            "amount_kurus, created_at) "
                            "VALUES (?, ?, ?, ?, ?)",
                            {student.id, id->get<std::int64_t>(), wanted, amount, nowLocal()});
                    total += amount;
                }
                db.exec("UPDATE students SET balance_kurus = balance_kurus + ? WHERE id = ?",
                        {total, student.id});
                return total;
            });
            const std::int64_t balance = asInt(
                (*db.one("SELECT balance_kurus FROM students WHERE id = ?", {student.id}))[0]);
            Json who = Json::object();
            who["name"] = student.name;
            who["balance"] = lira(balance);
            who["balance_formatted"] = moneyText(balance);
            Json out = Json::object();
            out["refund_total"] = lira(refund);
            out["refund_total_formatted"] = moneyText(refund);
            out["student"] = std::move(who);
            reply(res, 200, out);
        })));

    server.Post(
        "/api/pos/demo-request",
        route([&db, limit](const httplib::Request& req, httplib::Response& res) {
            const Json body = parseBody(req, limit);
            const std::string school =
                trimmed(requiredText(body, "school_name", "Okul adı gerekli."));
            const std::string contact =
                trimmed(requiredText(body, "contact_name", "Yetkili adı gerekli."));
            const std::string phone = requiredText(body, "phone", "Telefon gerekli.");
            const std::string city = requiredText(body, "city", "İl gerekli.");
            const std::string district = requiredText(body, "district", "İlçe gerekli.");
            const auto canteen = optionalText(body, "canteen_name");
            const auto message = optionalText(body, "message");
            const auto website = optionalText(body, "website");
            std::optional<std::int64_t> students;
            if (const auto it = body.find("student_count"); it != body.end() && !it->is_null()) {
                if (!it->is_number_integer())
                    throw invalid("student_count", "Öğrenci sayısı tam sayı olmalı.");
                students = it->get<std::int64_t>();
            }
            if (school.empty())
                throw invalid("school_name", "Okul adı gerekli.");
            if (contact.empty())
                throw invalid("contact_name", "Yetkili adı gerekli.");
            if (phone.size() != 10 || phone.find_first_not_of("0123456789") != std::string::npos ||
                phone[0] != '5')
                throw invalid("phone", "10 haneli cep numarası girin");
            if (trimmed(city).empty() || trimmed(district).empty())
                throw invalid("city", "İl ve ilçe seçimi zorunlu.");
            // A filled trap field is a bot: thanked, not stored.
            if (!website.value_or("").empty())
                return reply(res, 200, Json{{"message", "Başvurunuz alındı."}});
            db.exec("INSERT INTO demo_requests (school_name, canteen_name, contact_name, phone, "
                    "city, district, "
                    "student_count, message, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {school, optionalValue(canteen), contact, phone, city, district,
                     students ? SqlValue(*students) : SqlValue(std::monostate{}),
                     optionalValue(message), nowLocal()});
            reply(res, 200, Json{{"message", "Başvurunuz alındı."}});
        }));

    if (options.faultControl) {
        // Fault switches for tests and demos; present only when the server was started so.
        server.Post("/__dev/faults", [&faults, limit](const httplib::Request& req,
                                                      httplib::Response& res,
                                                      const httplib::ContentReader& reader) {
            Json body;
            try {
                body = switchBody(req, reader, limit);
            } catch (const HttpError& error) {
                return replyError(res, error);
            }
            if (const auto v = body.find("unavailable"); v != body.end() && v->is_boolean())
                faults.unavailable = v->get<bool>();
            if (const auto v = body.find("latency_ms"); v != body.end() && v->is_number_integer())
                faults.latencyMs =
                    static_cast<int>(std::clamp<std::int64_t>(v->get<std::int64_t>(), 0, 60000));
            if (const auto v = body.find("late_ms"); v != body.end() && v->is_number_integer())
                faults.lateMs =
                    static_cast<int>(std::clamp<std::int64_t>(v->get<std::int64_t>(), 0, 60000));
            if (const auto v = body.find("drop"); v != body.end() && v->is_boolean())
                faults.setDrop(v->get<bool>());
            reply(res, 200,
                  Json{{"unavailable", faults.unavailable.load()},
                       {"latency_ms", faults.latencyMs.load()},
                       {"late_ms", faults.lateMs.load()},
                       {"drop", faults.drop.load()}});
        });
        server.Post("/__dev/revoke",
                    [&db, limit](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
                        try {
                            switchBody(req, reader, limit); // whatever it holds, if anything
                        } catch (const HttpError&) {
                        }
                        auto lock = db.lock();
                        db.exec("UPDATE devices SET revoked = 1");
                        reply(res, 200, Json{{"revoked", true}});
                    });
    }

    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return;
        const char* message = res.status == 404   ? "Bulunamadı."
                              : res.status == 413 ? kTooLarge
                                                  : "İstek işlenemedi.";
        replyError(res, HttpError{res.status, message, {}, {}});
    });
}

} // namespace devserver
