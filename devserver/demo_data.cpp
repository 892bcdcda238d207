#include "demo_data.h"

#include "database.h"
#include "support.h"

#include <array>

namespace devserver {
namespace {

struct DemoProduct {
    const char* name;
    int category; // index into the categories below
    std::int64_t priceKurus;
    std::int64_t stock;
    std::int64_t minStock;
    const char* barcode;
    bool favorite;
};

constexpr std::array<const char*, 6> kCategories{"Sıcak İçecek", "Soğuk İçecek", "Tost & Sandviç",
                                                 "Unlu Mamul",   "Atıştırmalık", "Meyve"};

constexpr std::array<DemoProduct, 40> kProducts{{
    {"Çay", 0, 1000, 500, 50, "8690000000011", true},
    {"Türk Kahvesi", 0, 3500, 120, 20, "8690000000028", true},
    {"Sıcak Çikolata", 0, 3000, 60, 10, "8690000000035", false},
    {"Ihlamur", 0, 1500, 40, 10, "8690000000042", false},
    {"Sahlep", 0, 3000, 8, 10, "8690000000059", false},
    {"Süt", 0, 2000, 80, 20, "8690000000066", false},
    {"Ayran", 1, 1500, 200, 30, "8690000000073", true},
    {"Su 500 ml", 1, 750, 300, 50, "8690000000080", true},
    {"Meyve Suyu Şeftali", 1, 2500, 90, 20, "8690000000097", true},
    {"Meyve Suyu Vişne", 1, 2500, 70, 20, "8690000000103", false},
    {"Soda", 1, 1250, 5, 10, "8690000000110", false},
    {"Limonata", 1, 2250, 35, 10, "8690000000127", false},
    {"Kaşarlı Tost", 2, 4500, 50, 10, "8690000000134", true},
    {"Karışık Tost", 2, 5500, 40, 10, "8690000000141", true},
    {"Sucuklu Tost", 2, 6000, 10, 10, "8690000000158", false},
    {"Peynirli Sandviç", 2, 4000, 25, 5, "8690000000165", false},
    {"Hindi Füme Sandviç", 2, 5000, 18, 5, "8690000000172", false},
    {"Ton Balıklı Sandviç", 2, 5500, 3, 5, "8690000000189", false},
    {"Simit", 3, 1500, 150, 30, "8690000000196", true},
    {"Poğaça", 3, 1750, 100, 20, "8690000000202", true},
    {"Açma", 3, 1750, 80, 20, "8690000000219", false},
    {"Peynirli Börek", 3, 3500, 30, 10, "8690000000226", true},
    {"Patatesli Börek", 3, 3250, 25, 10, "8690000000233", false},
    {"Kurabiye", 3, 1250, 60, 15, "8690000000240", false},
    {"Tam Buğday Ekmek", 3, 2000, 20, 5, "8690000000257", false},
    {"Çikolatalı Gofret", 4, 1250, 200, 40, "8690000000264", true},
    {"Bisküvi", 4, 1000, 180, 40, "8690000000271", false},
    {"Kraker", 4, 1000, 90, 20, "8690000000288", false},
    {"Patates Cipsi", 4, 2000, 75, 20, "8690000000295", false},
    {"Leblebi", 4, 1500, 40, 10, "8690000000301", false},
    {"Kuru Üzüm", 4, 2000, 30, 10, "8690000000318", false},
    {"Fındık", 4, 3000, 12, 10, "8690000000325", false},
    {"Sakız", 4, 500, 250, 50, "8690000000332", false},
    {"Çikolata", 4, 1750, 120, 30, "8690000000349", true},
    {"Elma", 5, 750, 60, 15, "8690000000356", true},
    {"Muz", 5, 1250, 40, 10, "8690000000363", false},
    {"Mandalina", 5, 500, 100, 20, "8690000000370", false},
    {"Armut", 5, 1000, 9, 10, "8690000000387", false},
    {"Meyve Tabağı", 5, 3000, 15, 5, "8690000000394", false},
    {"Havuç Dilimleri", 5, 1500, 20, 5, "8690000000400", false},
}};

struct DemoStudent {
    const char* name;
    const char* className;
    const char* card;
    std::int64_t balanceKurus;
};

constexpr std::array<DemoStudent, 5> kStudents{{
    {"Ayşe Yılmaz", "9-A", "04A1B2C3", 25000},
    {"Mehmet Demir", "10-B", "04D4E5F6", 12000},
    {"Zeynep Kaya", "11-C", "0478A9B0", 4000},
    {"Emre Çelik", "12-A", "04C1D2E3", 500},
    {"Elif Şahin", "9-B", "04F4A5B6", 50000},
}};

} // namespace

std::string loadDemoData(Database& db, const std::string& setupCode) {
    return db.transaction([&] {
        db.exec("INSERT INTO canteens (name) VALUES (?)",
                {std::string("Atatürk Anadolu Lisesi Kantini")});
        const std::int64_t canteen = db.lastInsertId();
        db.exec("INSERT INTO users (canteen_id, name, email, role) VALUES (?, ?, ?, ?)",
                {canteen, std::string("Kantin Kasası"), std::string("kasa@kantin.test"),
                 std::string("cashier")});
        const std::int64_t user = db.lastInsertId();
        db.exec("INSERT INTO setup_codes (code, user_id) VALUES (?, ?)", {setupCode, user});

        std::array<std::int64_t, kCategories.size()> categoryIds{};
        for (std::size_t i = 0; i < kCategories.size(); ++i) {
            db.exec("INSERT INTO categories (canteen_id, name) VALUES (?, ?)",
                    {canteen, std::string(kCategories[i])});
            categoryIds[i] = db.lastInsertId();
        }
        std::vector<std::int64_t> productIds;
        for (const DemoProduct& p : kProducts) {
            db.exec("INSERT INTO products (canteen_id, category_id, name, price_kurus, stock, "
                    "min_stock, barcode) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {canteen, categoryIds[static_cast<std::size_t>(p.category)],
                     std::string(p.name), p.priceKurus, p.stock, p.minStock,
                     std::string(p.barcode)});
            productIds.push_back(db.lastInsertId());
            if (p.favorite)
                db.exec("INSERT INTO favorites (user_id, product_id) VALUES (?, ?)",
                        {user, db.lastInsertId()});
        }
        std::vector<std::int64_t> studentIds;
        for (const DemoStudent& s : kStudents) {
            db.exec("INSERT INTO students (canteen_id, name, class_name, rfid_uid, balance_kurus) "
                    "VALUES (?, ?, ?, ?, ?)",
                    {canteen, std::string(s.name), std::string(s.className), std::string(s.card),
                     s.balanceKurus});
            studentIds.push_back(db.lastInsertId());
        }

        // Today's card purchases that can be returned: (student, product, quantity).
        const std::array<std::array<int, 3>, 4> purchases{
            {{0, 12, 1}, {0, 6, 2}, {1, 18, 3}, {4, 25, 2}}};
        const std::string now = nowLocal();
        for (const auto& [student, product, quantity] : purchases) {
            const DemoProduct& p = kProducts[static_cast<std::size_t>(product)];
            const std::int64_t total = p.priceKurus * quantity;
            db.exec(
                "INSERT INTO sales (canteen_id, user_id, kind, student_id, subtotal_kurus, "
                "discount_kurus, "
                "total_kurus, created_at) VALUES (?, ?, 'card', ?, ?, 0, ?, ?)",
                {canteen, user, studentIds[static_cast<std::size_t>(student)], total, total, now});
            db.exec("INSERT INTO sale_items (sale_id, product_id, product_name, unit_price_kurus, "
                    "paid_unit_kurus, quantity) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {db.lastInsertId(), productIds[static_cast<std::size_t>(product)],
                     std::string(p.name), p.priceKurus, p.priceKurus, std::int64_t{quantity}});
        }
        return setupCode;
    });
}

} // namespace devserver
