// Random and mutated input, from a fixed seed, to every reader of replies and stored data: none
// crashes or hangs, and each fails only with the error it documents (DataError for records
// and the stored queue, ApiException for replies, StorageError for the settings file).

#include "core/data_error.h"
#include "core/json_text.h"
#include "core/offline_cash_sale.h"
#include "core/pos_category.h"
#include "core/pos_product.h"
#include "core/user_session.h"
#include "json_literal.h"
#include "memory_settings_store.h"
#include "platform/ini_settings_store.h"
#include "platform/offline_cash_queue.h"
#include "session/api_client.h"

#include <functional>
#include <random>

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;
using nelvo::test::j;

namespace {

// Each test seeds its own generator with this number plus 0, 1, 2 or 3, so a change to the draws
// in one test leaves the inputs of the others as they were. A rerun of the same build repeats the
// same inputs, and the seed in the closing qInfo line says which sequence ran.
constexpr unsigned kSeed = 90125;

// Valid examples that the mutations start from.
const char* const kProduct = "{'id':7,'name':'Ayran','price':12.5,'stock':40,'min_stock':5,"
                             "'is_favorite':true,'barcode':'869','category_id':2,"
                             "'image':'https://cdn.test/7.png','category_name':'İçecek'}";
const char* const kCategory = "{'id':2,'name':'İçecek'}";
const char* const kUser = "{'id':3,'name':'Ayşe','email':'a@b.test','role':'cashier',"
                          "'canteen_id':4,'canteen_name':'Merkez'}";
// The total fits the product above: 2 × 12.5 is 25, less 10 percent is 22.5. The single quotes are
// not JSON, so these examples go through j() before they are parsed.
const char* const kSale = "{'client_sale_id':'5d0c','items':[{'product_id':7,'quantity':2}],"
                          "'discount':{'type':'percent','value':10,'note':'ikram'},"
                          "'total':22.5,'created_at':'2025-03-14T09:05:07.250'}";

// Member names the readers look at, so that random objects hit them.
const char* const kNames[] = {"id",      "name",     "price",      "stock",          "min_stock",
                              "barcode", "image",    "user",       "canteen_name",   "items",
                              "total",   "discount", "created_at", "client_sale_id", "message",
                              "errors",  "code",     "products",   "categories",     "quantity"};

// Text that breaks things when put anywhere.
const char* const kTokens[] = {"null",      "[",           "]",
                               "{",         "}",           "\"",
                               ",",         ":",           "\\",
                               "\\u0000",   "\\ud800",     "1e999",
                               "-0",        "1e-999",      "18446744073709551616",
                               "\xff",      "\xc3",        "\xed\xa0\x80",
                               "@Variant(", "%U00",        "=",
                               "\n",        "[General]",   "\r\n",
                               "\t",        "\x01",        "0x1F",
                               "true",      "\"\\u00e7\"", "9223372036854775807"};

// Every choice is drawn from one generator, so the order of calls decides the inputs: one extra
// draw anywhere changes everything generated after it in that test.
class Fuzz {
public:
    explicit Fuzz(unsigned seed)
        : m_random(seed) {}

    // Gives 0 to n - 1 and needs n of at least 1, since the distribution's upper bound may not lie
    // under its lower one. Callers therefore add 1 to a size that may be 0, or check for an empty
    // container first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // below(100) gives 0 to 99, so chance(40) is true for the 40 values 0 to 39.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const T (&list)[N]) {
        // The result refers into the caller's list, so the list must outlive its use.
        return list[below(int(N))];
    }

    // Any JSON value, with a bias toward the awkward ones.
    Json value(int depth = 0) {
        // Cases 11 to 13 are the ones that recurse, and past depth 2 they can't be drawn, which
        // ends the recursion. Starting at 0, filled containers sit at depths 0, 1 and 2 and an
        // empty one may sit at 3, so at most four levels nest. Calling value(3) gives a scalar or
        // an empty container.
        switch (below(depth > 2 ? 11 : 14)) {
        case 0:
            return nullptr;
        case 1:
            return chance(50);
        case 2:
            return below(1000) - 500;
        case 3: {
            // The edges of the number types: both ends of int64, a value that fits only uint64,
            // the smallest positive double, negative zero, and two doubles near the int64 range.
            // 9.0e18 is still inside it, -9.3e18 is just below it.
            static const Json huge[] = {INT64_MAX, INT64_MIN, UINT64_MAX, 1e308,  -1e308,
                                        5e-324,    -0.0,      0.5,        9.0e18, -9.3e18};
            return pick(huge);
        }
        case 4:
            return "";
        case 5:
            return std::string(pick(kNames));
        case 6: {
            static const char* const texts[] = {"çğüşöı İÇĞÜŞÖ",
                                                "2025-03-14T09:05:07.250",
                                                "9999-99-99T99:99:99",
                                                "2025-03-14T09:05:07.250431+03:00",
                                                "  ",
                                                "@x",
                                                "a\nb\"c\\d"};
            return std::string(pick(texts));
        }
        case 7:
            return std::string(std::size_t(below(20000)), "a\x01\"\\"[below(4)]);
        case 8:
            // The explicit length of 10 keeps the zero byte and what follows it; built from the
            // pointer alone, the string would end after "nul".
            return std::string("nul\0inside", 10);
        case 9:
            return Json::array();
        case 10:
            return Json::object();
        case 11:
        // Two of the 14 cases make a list of 0 to 3 elements, so filled lists are drawn twice as
        // often as filled objects.
        case 12: {
            Json list = Json::array();
            for (int n = below(4); n > 0; --n)
                list.push_back(value(depth + 1));
            return list;
        }
        default: {
            Json object = Json::object();
            // Up to four members, but a name picked twice overwrites its earlier value, so the
            // object may end up smaller.
            for (int n = below(5); n > 0; --n)
                object[pick(kNames)] = value(depth + 1);
            return object;
        }
        }
    }

    // Arrays and objects nested deeper than any real record: as a value no deeper than the
    // readers ever get, as text also far deeper.
    Json deep() {
        // A value of kMaxJsonDepth - 1 levels put straight into a field of a flat record makes
        // kMaxJsonDepth levels with the record itself.
        static const int depths[] = {2, 40, kMaxJsonDepth - 1};
        return Json::parse(nested(pick(depths)));
    }
    std::string deepText() {
        // The limit and the limit plus one lie on either side of the cut; 5000 and 100000 are far
        // beyond it.
        static const int depths[] = {40, kMaxJsonDepth, kMaxJsonDepth + 1, 5000, 100000};
        return nested(pick(depths));
    }
    std::string nested(int depth) {
        // One draw settles the kind for the whole text, so the closing loop matches the opening
        // one. nested(2) gives [[1]] or {"items":{"items":1}}.
        const bool objects = chance(50);
        std::string text;
        // An object level takes 9 characters to open and 1 to close, hence 10 for each level.
        text.reserve(std::size_t(depth) * 10);
        for (int i = 0; i < depth; ++i)
            text += objects ? "{\"items\":" : "[";
        text += "1";
        for (int i = 0; i < depth; ++i)
            text += objects ? '}' : ']';
        return text;
    }

    // A copy of `seed` with one to three members or elements replaced, dropped or repeated,
    // and, when allowed, sometimes one of them nested very deep.
    Json mutated(Json seed, bool deepAllowed = false) {
        // The nodes are collected again in every round, because erasing, appending or replacing
        // can leave the earlier pointers dangling. The seed is taken by value, so the caller's
        // example stays as it was.
        for (int n = 1 + below(3); n > 0; --n) {
            std::vector<Json*> nodes;
            collect(seed, nodes, 0);
            // The list always holds at least the root, so below() gets 1 or more. The root itself
            // can be drawn too, and then the whole record may turn into a number, a string or
            // null.
            Json& node = *nodes[std::size_t(below(int(nodes.size())))];
            if (node.is_object() && !node.empty() && chance(40)) {
                // Half of the time the chosen member goes away. Otherwise it gets a new value, or
                // a new member is added whose name differs only by a trailing space while the
                // right one stays in place.
                auto it = std::next(node.begin(), below(int(node.size())));
                if (chance(50))
                    node.erase(it);
                else
                    node[it.key() + (chance(50) ? "" : " ")] = value();
            } else if (node.is_array() && !node.empty() && chance(40)) {
                // The copy goes to the end, which produces lists with the same product or sale
                // identifier twice.
                node.push_back(node[std::size_t(below(int(node.size())))]);
            } else {
                node = value();
            }
        }
        if (deepAllowed && chance(5)) { // last: a deep value is never copied or walked
            std::vector<Json*> nodes;
            collect(seed, nodes, 0);
            *nodes[std::size_t(below(int(nodes.size())))] = deep();
        }
        return seed;
    }

    // A copy of `text` with one to four bytes flipped, slices cut or repeated, tokens put in,
    // or the end cut off.
    QByteArray mutatedText(QByteArray text) {
        for (int n = 1 + below(4); n > 0; --n) {
            // The position may equal the size, so that insertions can also land at the very end;
            // for an empty text it is 0. That is why the bit flip below checks the position first,
            // while remove() and truncate() accept the end as it is.
            const int at = below(int(text.size()) + 1);
            switch (below(6)) {
            case 0:
                if (at < text.size())
                    text[at] = char(text[at] ^ (1 << below(8)));
                break;
            case 1:
                text.remove(at, 1 + below(8));
                break;
            case 2:
                // Repeats a slice of 1 to 30 bytes from elsewhere in the text. It is cut by bytes,
                // so it may split a multi-byte character; a start at the very end gives an empty
                // slice.
                text.insert(at, text.mid(below(int(text.size()) + 1), 1 + below(30)));
                break;
            case 3:
                text.insert(at, pick(kTokens));
                break;
            case 4:
                text.truncate(at);
                break;
            // One change in six lands here, and one in ten of those is a deep text. The rest
            // insert a small value, which the strict dump() can write because value() builds its
            // strings from valid UTF-8.
            default:
                if (chance(10))
                    text.insert(at, QByteArray::fromStdString(deepText()));
                else
                    text.insert(at, QByteArray::fromStdString(value(3).dump()));
            }
        }
        return text;
    }

private:
    // Every node down to a small depth; deep values are replaced whole, never walked.
    void collect(Json& node, std::vector<Json*>& out, int depth) {
        // A parent is stored before its children, so the root is always element 0. The pointers
        // refer into the tree and hold only until its structure changes.
        out.push_back(&node);
        // Nodes at depths 0 to 9 are collected; those at depth 9 are listed but not entered.
        if (depth > 8 || !node.is_structured())
            return;
        for (Json& child : node)
            collect(child, out, depth + 1);
    }

    std::mt19937 m_random;
};

// A short picture of a failing input for the message; deep or long inputs are cut.
QByteArray shown(const QByteArray& text) {
    return text.size() > 300 ? text.left(300) + "..." : text;
}

// How many arrays and objects the value nests, counted without recursion.
int depthOf(const Json& value) {
    // A scalar counts 0, an empty array 1, and [[1]] counts 2. The explicit stack lives on the
    // heap, so a value with very many levels can't exhaust the call stack.
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> stack{{&value, 0}};
    while (!stack.empty()) {
        // The pair is copied, not bound by reference, because pop_back() destroys the element on
        // the next line.
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (!node->is_structured())
            continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& child : *node)
            stack.emplace_back(&child, depth + 1);
    }
    return deepest;
}

QByteArray shown(const Json& value) {
    if (depthOf(value) > 50) // dump() recurses
        return "(deeply nested)";
    // The replace handler matters here: the default one throws on invalid UTF-8, and a failing
    // input would then be hidden by an error from printing it.
    return shown(
        QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// Runs a reader that documents `Error` as its only failure; anything else fails the test.
template <typename Error, typename Input>
bool failsOnlyWith(const std::function<void()>& read, const Input& input, const char* reader) {
    // A read that succeeds and one that throws `Error` both return true. The result is a bool
    // because QVERIFY leaves the test with a plain return, so it has to stand in the test function
    // itself. Anything not derived from std::exception passes through.
    try {
        read();
    } catch (const Error&) {
    } catch (const std::exception& e) {
        qWarning("%s threw %s on %s", reader, e.what(), shown(input).constData());
        return false;
    }
    return true;
}

// The queue's sale identifiers; throws what the queue throws.
QStringList idsOf(const OfflineCashQueue& queue) {
    QStringList ids;
    for (const OfflineCashSale& sale : queue.list())
        ids.append(sale.clientSaleId);
    return ids;
}

} // namespace

// The class has no members: each test builds its own generator and its own store or file, so the
// tests can run alone or in any order.
class BadDataTest : public QObject {
    Q_OBJECT
private slots:
    // Mutated records, as a reply's JSON brings them, to every model reader.
    void modelReadersThrowOnlyDataError() {
        struct Reader {
            const char* name;
            // Null for the reply reader, whose example wraps kUser in a "user" member and is built
            // below.
            const char* example;
            std::function<void(const Json&)> read;
        };
        const Reader readers[] = {
            {"PosProduct", kProduct, [](const Json& v) { PosProduct::fromJson(v); }},
            {"PosCategory", kCategory, [](const Json& v) { PosCategory::fromJson(v); }},
            {"UserSession", kUser, [](const Json& v) { UserSession::fromJson(v); }},
            {"UserSession reply", nullptr, [](const Json& v) { UserSession::fromReply(v); }},
            {"OfflineCashSale", kSale, [](const Json& v) { OfflineCashSale::fromJson(v); }},
        };
        const Json userReply = {{"user", Json::parse(j(kUser).toStdString())}};
        Fuzz fuzz(kSeed);
        QElapsedTimer clock;
        clock.start();
        int tried = 0;
        for (const Reader& reader : readers) {
            const Json example =
                reader.example ? Json::parse(j(reader.example).toStdString()) : userReply;
            // Rounds take turns: 0 is a random value, 1 a mutated record that may hold a deep
            // value, 2 mutated text. The counter rises in the loop header, so texts skipped by
            // `continue` count as well and the closing line reports 5 × 3000 = 15000 inputs.
            for (int round = 0; round < 3000; ++round, ++tried) {
                Json input;
                if (round % 3 == 2) { // mutated text that still parses
                    const QByteArray text =
                        fuzz.mutatedText(QByteArray::fromStdString(example.dump()));
                    // Only what the reply and queue readers let through reaches a record.
                    if (!Json::accept(text.toStdString()) || nestedTooDeep(text.toStdString()))
                        continue;
                    input = Json::parse(text.toStdString());
                } else {
                    input = round % 3 ? fuzz.mutated(example, true) : fuzz.value();
                }
                QVERIFY(failsOnlyWith<DataError>([&] { reader.read(input); }, input, reader.name));
            }
        }
        qInfo("model readers: %d inputs, seed %u, %lld ms", tried, kSeed,
              static_cast<long long>(clock.elapsed()));
    }

    // Mutated reply bodies under awkward statuses and content types. A reply that is not JSON
    // in its charset, or nested deeper than any real one, fails with the exception that the
    // request turns into a network failure; a plain ASCII JSON body of a usable depth never does.
    void replyDecodingFailsOnlyAsDocumented() {
        // Status, content type and body are drawn independently, so an error body also arrives
        // with status 200 and a login body with status 500.
        const QByteArray bodies[] = {
            j("{'user':" + QByteArray(kUser) + ",'token':'abc'}"),
            j("{'products':[" + QByteArray(kProduct) + "," + QByteArray(kProduct) +
              "],'categories':[" + QByteArray(kCategory) + "]}"),
            j("{'message':'Kod geçersiz.','errors':{'code':['Kod geçersiz.','ikinci']}}"),
            j("{'message':null,'errors':{'a':[],'b':'x'},'code':'session_invalid'}"),
            j("{'code':'device_revoked'}"),
            "",
        };
        // Four of the 17 count as success, 200, 201, 204 and 299; 300 is the first value past that
        // range, and 0, -1 and 99999 are no HTTP statuses at all.
        const int statuses[] = {200, 201, 204, 299, 300, 302, 400, 401,  403,
                                404, 419, 422, 500, 502, 0,   -1,  99999};
        const QByteArray types[] = {"",
                                    "application/json",
                                    "application/json; charset=utf-8",
                                    "text/html",
                                    "text/plain; charset=latin1",
                                    "application/json; charset=us-ascii",
                                    "application/json; charset=",
                                    "application/json; charset=\"\"",
                                    ";;=;charset",
                                    "application/json; charset=\"utf-8"};
        Fuzz fuzz(kSeed + 1);
        QElapsedTimer clock;
        clock.start();
        int tried = 0;
        for (; tried < 6000; ++tried) {
            const int status = fuzz.pick(statuses);
            const QByteArray type = fuzz.pick(types);
            const QByteArray& example = fuzz.pick(bodies);
            QByteArray body;
            switch (tried % 3) {
            case 0:
                body = fuzz.mutatedText(example);
                break;
            case 1:
                // An empty example can't be parsed, so it stays empty. Deep values are left off
                // here because the result goes through dump(), which recurses.
                body = example.isEmpty()
                           ? QByteArray()
                           : QByteArray::fromStdString(
                                 fuzz.mutated(Json::parse(example.toStdString()))
                                     .dump(-1, ' ', false, Json::error_handler_t::replace));
                break;
            default:
                body = example;
            }
            // Counts the calls of the lock callback: exactly one is expected when the refusal is a
            // session lock, and none for any other outcome.
            int lockCalls = 0;
            const auto onLock = [&](const ApiException&) { ++lockCalls; };
            const auto context = [&] {
                return QByteArray::number(status) + " " + type + " " + shown(body);
            };
            // Three outcomes are accepted: a returned object for a 2xx status, an ApiException for
            // any other status, and another exception when the body is not usable. An unreadable
            // body with a status such as 500 may take either of the last two ways.
            try {
                const Json reply = ApiClient::decode(status, type, body, onLock);
                QVERIFY2(status >= 200 && status <= 299, context().constData());
                QVERIFY2(reply.is_object(), context().constData());
                QCOMPARE(lockCalls, 0);
                // What a successful reply holds goes on to the model readers.
                for (const char* list : {"products", "categories"})
                    if (const auto it = reply.find(list); it != reply.end() && it->is_array())
                        for (const Json& element : *it)
                            QVERIFY(failsOnlyWith<DataError>(
                                [&] {
                                    // The first letter tells "products" from "categories". The
                                    // casts to void give both branches one type, which the
                                    // conditional operator needs.
                                    list[0] == 'p' ? void(PosProduct::fromJson(element))
                                                   : void(PosCategory::fromJson(element));
                                },
                                element, list));
                // Replies without a user come here too; for those, DataError is an accepted
                // result.
                QVERIFY(failsOnlyWith<DataError>([&] { UserSession::fromReply(reply); }, reply,
                                                 "UserSession reply"));
            } catch (const ApiException& e) {
                QVERIFY2(status < 200 || status > 299, context().constData());
                // The status must come through unchanged, even one like -1. The message must not
                // be empty either, including for the body whose "message" is null.
                QCOMPARE(e.statusCode(), std::optional<int>(status));
                QVERIFY(!e.message().isEmpty());
                QCOMPARE(lockCalls, e.isSessionLock() ? 1 : 0);
            } catch (const std::exception& e) {
                // ASCII bytes mean the same in each charset named above, while other bytes may be
                // valid in one and invalid in another, so only ASCII bodies are judged. The cast
                // to uchar is needed where char is signed: every char would then be below 0x80.
                const bool ascii =
                    std::all_of(body.cbegin(), body.cend(), [](char c) { return uchar(c) < 0x80; });
                // The order matters: accept() returns false on bad JSON, whereas parse() would
                // throw from inside this handler.
                const bool usable = ascii && Json::accept(body.toStdString()) &&
                                    depthOf(Json::parse(body.toStdString())) <= kMaxJsonDepth;
                QVERIFY2(!usable, (e.what() + QByteArray(" on ") + context()).constData());
                QCOMPARE(lockCalls, 0);
            }
        }
        qInfo("reply decoding: %d inputs, seed %u, %lld ms", tried, kSeed + 1,
              static_cast<long long>(clock.elapsed()));
    }

    // Nesting up to the limit reads; one level more is refused before it is parsed, by the
    // reply reader and by the queue. Brackets inside strings do not count.
    void deepNestingIsRefusedAtTheLimit_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("inString");
        QTest::addColumn<bool>("refused");
        // Twice the limit, so a scan that counted brackets inside strings would refuse the rows
        // that must pass.
        const QByteArray brackets(2 * kMaxJsonDepth, '[');
        QTest::newRow("at the limit") << kMaxJsonDepth << QByteArray() << false;
        QTest::newRow("one more") << kMaxJsonDepth + 1 << QByteArray() << true;
        QTest::newRow("brackets in a string") << kMaxJsonDepth << brackets << false;
        // A scan that took the escaped quote for the end of the string would count the brackets
        // after it.
        QTest::newRow("escaped quote in a string") << kMaxJsonDepth << "\\\"" + brackets << false;
    }
    void deepNestingIsRefusedAtTheLimit() {
        QFETCH(int, depth);
        QFETCH(QByteArray, inString);
        QFETCH(bool, refused);
        // A sale whose one item holds `depth` - 3 more levels: array, sale, items, item, ...
        QByteArray inner = "{'note':'" + inString + "'}";
        // Array, sale, items and item are already four levels, so the loop adds depth - 4 more.
        // For depth 6 it wraps twice: three outer levels plus three inside the item position make
        // 6.
        for (int level = 4; level < depth; ++level)
            inner = "{'x':" + inner + "}";
        const QByteArray queueText =
            j("[{'client_sale_id':'a','items':[" + inner + "],'total':1}]");

        MemorySettingsStore settings;
        settings.setValue(QString::fromLatin1(OfflineCashQueue::kKey),
                          QString::fromUtf8(queueText));
        if (refused)
            QVERIFY_THROWS_EXCEPTION(DataError, OfflineCashQueue(settings).count());
        else
            QCOMPARE(OfflineCashQueue(settings).count(), 1);

        // Removes the outer [ and ] and puts an object in their place, so the reply nests exactly
        // as deep as the queue text and the same row fits both readers.
        const QByteArray reply = "{\"sale\":" + queueText.mid(1, queueText.size() - 2) + "}";
        bool read = false;
        try {
            read = ApiClient::decode(200, "application/json", reply, {}).contains("sale");
        } catch (const ApiException&) {
            // With status 200, a refused depth has to surface as some other exception;
            // ApiException would present it as the server's answer.
            QFAIL("a 200 reply failed as a refusal");
        } catch (const std::exception&) {
        }
        QCOMPARE(read, !refused);
    }

    // Mutated stored queues: every operation fails with DataError and leaves the text as it
    // is, or the queue works on the sales it could read.
    void storedQueueFailsOnlyWithDataError() {
        const QByteArray example =
            j("[" + QByteArray(kSale) + ",{'client_sale_id':'b','items':[],'total':1}," +
              "{'client_sale_id':'c','items':[{'product_id':1,'quantity':1}],'total':3," +
              "'created_at':'2025-03-14T09:05:07.250431'}]");
        Fuzz fuzz(kSeed + 2);
        QElapsedTimer clock;
        clock.start();
        int tried = 0, readable = 0;
        for (; tried < 3000; ++tried) {
            // Odd rounds damage the bytes and often break the JSON, even rounds change the
            // structure and keep it valid, so both the parser and the checks on single sales are
            // reached.
            const QByteArray text =
                tried % 2 ? fuzz.mutatedText(example)
                          : QByteArray::fromStdString(
                                fuzz.mutated(Json::parse(example.toStdString())).dump());
            MemorySettingsStore settings;
            // Invalid bytes become replacement characters in this conversion, so the later checks
            // compare with this string and not with the raw bytes.
            const QString stored = QString::fromUtf8(text);
            settings.setValue(QString::fromLatin1(OfflineCashQueue::kKey), stored);
            OfflineCashQueue queue(settings);
            QStringList before;
            try {
                before = idsOf(queue);
            } catch (const DataError&) {
                // Once reading has failed, the changing operations must fail as well and leave the
                // stored text alone. An enqueue that started a fresh queue instead would wipe out
                // sales that are still to be recovered.
                for (const auto& change : std::initializer_list<std::function<void()>>{
                         [&] { queue.count(); },
                         [&] { queue.enqueue(std::nullopt, Json::array(), 1.0); },
                         [&] { queue.remove(QStringLiteral("b")); }}) {
                    QVERIFY_THROWS_EXCEPTION(DataError, change());
                    QCOMPARE(settings.value(QString::fromLatin1(OfflineCashQueue::kKey)),
                             std::optional<QString>(stored));
                }
                continue;
            } catch (const std::exception& e) {
                QFAIL(qPrintable(
                    QStringLiteral("the queue threw %1 on %2")
                        .arg(QString::fromUtf8(e.what()), QString::fromUtf8(shown(text)))));
            }
            ++readable;
            QCOMPARE(queue.count(), before.size());
            // A new sale must land at the end and removing it must restore the earlier list. Whole
            // lists are compared, so a lost, reordered or merged sale shows up, not just a wrong
            // count.
            queue.enqueue(std::nullopt, Json::array({{{"product_id", 1}}}), 2.0,
                          QStringLiteral("fuzz-new"));
            QCOMPARE(idsOf(queue), before + QStringList{QStringLiteral("fuzz-new")});
            queue.remove(QStringLiteral("fuzz-new"));
            QCOMPARE(idsOf(queue), before);
        }
        qInfo("stored queue: %d inputs (%d readable), seed %u, %lld ms", tried, readable, kSeed + 2,
              static_cast<long long>(clock.elapsed()));
    }

    // Mutated settings files: opening and writing fail only with StorageError, the queue in
    // them only with DataError, and whatever was read is written back so that it reads the same.
    void iniFileFailsOnlyAsDocumented() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QByteArray example;
        {
            IniSettingsStore settings(path);
            settings.setValue(QStringLiteral("api_base_url"), QStringLiteral("https://a.test"));
            // A leading @ has a special meaning in QSettings' INI format, and quotes, a non-ASCII
            // letter and a newline need escaping there, so the example file holds escapes for the
            // mutations to damage.
            settings.setValue(QStringLiteral("device/uuid"), QStringLiteral("@5d0c-\"ç\"\n"));
            settings.setValue(QString::fromLatin1(OfflineCashQueue::kKey),
                              QString::fromUtf8(j("[" + QByteArray(kSale) + "]")));
            // The store is still open at this point, so the example is complete only because
            // setValue() has already brought its values to the file.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            example = file.readAll();
        }
        Fuzz fuzz(kSeed + 3);
        QElapsedTimer clock;
        clock.start();
        int tried = 0, opened = 0, refused = 0, written = 0;
        for (; tried < 200; ++tried) {
            const QByteArray text = fuzz.mutatedText(example);
            {
                // The inner block closes the file, which flushes it before the store opens the
                // same path.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                QCOMPARE(file.write(text), text.size());
            }
            // The optional lets the constructor run inside the try while the store is used after
            // it. It is destroyed at the end of each round, before the next text is written.
            std::optional<IniSettingsStore> settings;
            try {
                settings.emplace(path);
            } catch (const StorageError&) {
                continue;
            } catch (const std::exception& e) {
                QFAIL(qPrintable(
                    QStringLiteral("opening threw %1 on %2")
                        .arg(QString::fromUtf8(e.what()), QString::fromUtf8(shown(text)))));
            }
            if (settings->readError()) {
                // Not read in full: nothing may be written over it.
                ++refused;
                QVERIFY_THROWS_EXCEPTION(StorageError,
                                         settings->setValue(QStringLiteral("fuzz"), QStringLiteral("x")));
                // The file is read back byte for byte, so even a rewrite with equivalent content
                // would fail.
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QVERIFY2(file.readAll() == text, qPrintable(QString::fromUtf8(shown(text))));
                continue;
            }
            ++opened;
            // Every key the file holds, as QSettings lists them, and the one written below.
            QStringList keys = QSettings(path, QSettings::IniFormat).allKeys();
            // Added last, so that the last element of `read` belongs to it when the expected value
            // is set further down.
            keys.append(QStringLiteral("fuzz"));
            QVERIFY(failsOnlyWith<DataError>([&] { OfflineCashQueue(*settings).count(); }, text,
                                             "the stored queue"));
            QList<std::optional<QString>> read;
            for (const QString& key : keys)
                read.append(settings->value(key));
            try {
                settings->setValue(QStringLiteral("fuzz"), QStringLiteral("x"));
            } catch (const StorageError&) {
                // A refused write is an accepted outcome, so this round ends without the
                // comparison and counts as read but not as written back.
                continue;
            }
            ++written;
            read.last() = QStringLiteral("x");
            // A second store on the same path shows what reached the file and not what the first
            // one remembers. Each old key must read as it did before the write, and "fuzz" must
            // read as x.
            const IniSettingsStore reopened(path);
            for (qsizetype k = 0; k < keys.size(); ++k)
                QVERIFY2(reopened.value(keys[k]) == read[k],
                         qPrintable(keys[k] + QStringLiteral(" changed in ") +
                                    QString::fromUtf8(shown(text))));
        }
        qInfo("settings file: %d inputs (%d read, %d refused as unreadable and left as they were, "
              "%d written back), seed %u, %lld ms",
              tried, opened, refused, written, kSeed + 3, static_cast<long long>(clock.elapsed()));
    }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(BadDataTest)

#include "bad_data_test.moc"
#include "core/json.h"
