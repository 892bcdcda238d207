#include "sales_fixture.h"

#include <QTest>

namespace nelvo::test {

SalesBackend::SalesBackend() {
    // The quick-sale list, and four more products that are not on it.
    catalog = Json::parse(salesFavorites().toStdString());
    for (Json& product : catalog["products"])
        favoriteIds.append(product["id"].get<qint64>());
    const Json more = Json::parse(
        j("[{'id':13,'name':'Maden Suyu','price':8,'stock':40,'min_stock':5,"
          "'barcode':'8690000000448','category_id':1},"
          "{'id':14,'name':'MEYVELİ SU','price':9,'stock':40,'min_stock':5,"
          "'barcode':'8690000000462','category_id':1},"
          "{'id':15,'name':'Kurabiye','price':6,'stock':40,'min_stock':5,"
          "'barcode':'KSU15','category_id':3},"
          "{'id':16,'name':'Kek','price':7,'stock':40,'min_stock':5,"
          "'barcode':'su-16','category_id':3}]").toStdString());
    for (const Json& product : more)
        catalog["products"].push_back(product);
    server.setHandler([this](const RecordedRequest& request) { return answer(request); });
    credentials.setToken(QStringLiteral("tok"));
}

void SalesBackend::signIn() {
    using namespace std::chrono_literals;
    startSession({heartbeat, ApiTimeouts{1500ms, 1500ms}, listCachePath});
    QTRY_VERIFY(auth->hasUser());
}

ScriptedReply SalesBackend::answer(const RecordedRequest& request) {
    if (down)
        return ScriptedReply{0, {}, {}, 0, true};
    if (replies.contains(request.path))
        return replies.value(request.path);
    if (request.path == "/api/pos/me")
        return ScriptedReply::json(200, j("{'user':{'id':3,'name':'Kantin Kasa 1'}}"));
    if (request.path == "/api/pos/favorites")
        return ScriptedReply::json(200, productList(true));
    if (request.path == "/api/pos/catalog")
        return ScriptedReply::json(200, productList(false));
    if (request.path.startsWith("/api/pos/products/") && request.path.endsWith("/favorite")) {
        const qint64 id = request.path.split('/').value(4).toLongLong();
        const bool now = !favoriteIds.contains(id);
        if (now)
            favoriteIds.append(id);
        else
            favoriteIds.removeAll(id);
        return ScriptedReply::json(200, now ? j("{'is_favorite':true}")
                                            : j("{'is_favorite':false}"));
    }
    if (request.path == "/api/pos/checkout/cash") {
        ++cashSales;
        return ScriptedReply::json(200, j("{'sale':{'id':1,'total':12.5}}"));
    }
    if (request.path == "/api/pos/barcode") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        const std::string code = body.is_object() ? body.value("barcode", "") : "";
        for (const Json& product : catalog["products"])
            if (product["barcode"].is_string() && product["barcode"] == code)
                return ScriptedReply::json(200, QByteArray::fromStdString(product.dump()));
        return ScriptedReply::json(404, j("{'message':'Ürün bulunamadı.'}"));
    }
    return ScriptedReply::json(404, j("{'message':'Bulunamadı'}"));
}

QByteArray SalesBackend::productList(bool favoritesOnly) const {
    Json reply = Json::object();
    reply["products"] = Json::array();
    for (Json product : catalog["products"]) {
        const bool favorite = favoriteIds.contains(product["id"].get<qint64>());
        product["is_favorite"] = favorite;
        if (favorite || !favoritesOnly)
            reply["products"].push_back(product);
    }
    reply["categories"] = catalog["categories"];
    return QByteArray::fromStdString(reply.dump());
}

int SalesBackend::count(const QByteArray& path) const {
    int n = 0;
    for (const RecordedRequest& r : server.requests())
        n += r.path == path;
    return n;
}

} // namespace nelvo::test
