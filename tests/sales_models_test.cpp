#include "core/money.h"
#include "pos_fixture.h"
#include "sales/product_search.h"
#include "sales_data.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

QList<qint64> ids(const QList<PosProduct>& products) {
    QList<qint64> list;
    for (const PosProduct& p : products)
        list.append(p.id);
    return list;
}

QList<qint64> ids(const QAbstractItemModel& model) {
    QList<qint64> list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.index(row, 0).data(ProductListModel::ProductIdRole).toLongLong());
    return list;
}

// A sales state with the quick-sale list loaded, its models under Qt's model tester.
struct LoadedFixture : PosFixture {
    std::unique_ptr<QAbstractItemModelTester> testers[3];

    LoadedFixture() {
        route({{"/api/pos/favorites", ScriptedReply::json(200, salesFavorites())}});
        testers[0] = tester(pos->visibleFavoritesModel());
        testers[1] = tester(pos->cartModel());
        testers[2] = tester(pos->favoriteCategoriesModel());
        await(pos->loadFavorites());
    }

    static std::unique_ptr<QAbstractItemModelTester> tester(QAbstractItemModel* model) {
        return std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
};

} // namespace

class SalesModelsTest : public QObject {
    Q_OBJECT
private slots:
    // The grid's model shows exactly what the quick-sale filter gives.
    void visibleFavoritesFollowTheFilter_data() {
        QTest::addColumn<std::optional<qint64>>("category");
        QTest::addColumn<QString>("query");
        QTest::newRow("all") << std::optional<qint64>() << QString();
        QTest::newRow("category") << std::optional<qint64>(2) << QString();
        QTest::newRow("blanks count as empty") << std::optional<qint64>(1) << u"   "_qs;
        QTest::newRow("trimmed, case folded") << std::optional<qint64>() << u"  TOST "_qs;
        QTest::newRow("Ç folds to ç") << std::optional<qint64>() << u"ÇAY"_qs;
        QTest::newRow("barcode part") << std::optional<qint64>() << u"00000001"_qs;
        QTest::newRow("category and query") << std::optional<qint64>(2) << u"sucuk"_qs;
        QTest::newRow("nothing") << std::optional<qint64>() << u"pizza"_qs;
        QTest::newRow("unknown category") << std::optional<qint64>(99) << QString();
    }
    void visibleFavoritesFollowTheFilter() {
        QFETCH(std::optional<qint64>, category);
        QFETCH(QString, query);
        LoadedFixture f;
        f.pos->setCategoryFilter(category);
        f.pos->setSearchQuery(query);
        const QList<qint64> expected = ids(filterFavorites(f.pos->favorites(), category, query));
        QCOMPARE(ids(*f.pos->visibleFavoritesModel()), expected);
        QCOMPARE(ids(f.pos->visibleFavorites()), expected);
        QCOMPARE(f.pos->visibleFavoritesModel()->count(), expected.size());

        // Back to everything, by the property the chips use.
        f.pos->setCategoryFilterValue(QVariant());
        f.pos->clearSearchQuery();
        QCOMPARE(f.pos->visibleFavoritesModel()->rowCount(), 12);
    }

    void rolesDrawnByTheTiles() {
        LoadedFixture f;
        const QModelIndex ayran = f.pos->visibleFavoritesModel()->index(1, 0);
        QCOMPARE(ayran.data(ProductListModel::NameRole).toString(), u"Ayran"_qs);
        QCOMPARE(ayran.data(ProductListModel::PriceTextRole).toString(), u"₺7,50"_qs);
        QCOMPARE(ayran.data(ProductListModel::LowStockRole).toBool(), true); // stock = minimum
        QCOMPARE(ayran.data(ProductListModel::ImageRole).toString(), QString());
        const QModelIndex cay = f.pos->visibleFavoritesModel()->index(0, 0);
        QCOMPARE(cay.data(ProductListModel::LowStockRole).toBool(), false);
        QCOMPARE(f.pos->favoriteCategoriesModel()->rowCount(), 3);
        QCOMPARE(f.pos->favoriteCategoriesModel()->index(0, 0).data(CategoryListModel::NameRole),
                 QVariant(u"İçecekler"_qs));
    }

    // A quantity is one row's dataChanged; lines come and go as single rows.
    void cartReportsOnlyWhatChanged() {
        LoadedFixture f;
        CartModel& cart = *f.pos->cartModel();
        QSignalSpy inserted(&cart, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&cart, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&cart, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&cart, &QAbstractItemModel::modelReset);

        f.pos->addProductById(1);
        f.pos->addProductById(4);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 1);

        f.pos->addProductById(1);
        f.pos->inc(4);
        f.pos->dec(4);
        QCOMPARE(changed.size(), 3);
        for (const QVariantList& call : changed) {
            QCOMPARE(call.at(0).toModelIndex(), call.at(1).toModelIndex());
            QCOMPARE(call.at(2).value<QList<int>>(), QList<int>{CartModel::QuantityRole});
        }
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 1);
        QCOMPARE(cart.index(0, 0).data(CartModel::QuantityRole).toLongLong(), 2);

        f.pos->dec(1);
        f.pos->dec(1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(cart.rowCount(), 1);
        QCOMPARE(cart.index(0, 0).data(CartModel::NameRole).toString(), u"Simit"_qs);
        QCOMPARE(reset.size(), 0);

        f.pos->clearCart();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(cart.rowCount(), 0);
        QCOMPARE(cart.count(), 0);
    }

    // A reload of the same products changes rows in place: the grids keep their place.
    void reloadOfTheSameRowsIsNotAReset() {
        LoadedFixture f;
        QSignalSpy reset(f.pos->visibleFavoritesModel(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(f.pos->visibleFavoritesModel(), &QAbstractItemModel::dataChanged);
        f.route({{"/api/pos/favorites",
                  ScriptedReply::json(200, salesFavorites().replace("Simit", "Susamlı Simit"))}});
        await(f.pos->loadFavorites());
        QCOMPARE(reset.size(), 0);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(f.pos->visibleFavoritesModel()->index(3, 0).data(ProductListModel::NameRole),
                 QVariant(u"Susamlı Simit"_qs));
        // The filter sees the new name.
        f.pos->setSearchQuery(u"susam"_qs);
        QCOMPARE(ids(*f.pos->visibleFavoritesModel()), QList<qint64>{4});

        // Other products: a reset.
        f.route({{"/api/pos/favorites", ScriptedReply::json(200, j("{'products':[{'id':99}],'categories':[]}"))}});
        await(f.pos->loadFavorites());
        QCOMPARE(reset.size(), 1);
    }

    // What the cart panel binds to follows every change of the discount: a binding that missed
    // a notification would leave the old discount on the screen.
    void discountBindingsFollow() {
        PosFixture f;
        f.route({{"/api/pos/favorites", ScriptedReply::json(200, salesFavorites())}});
        await(f.pos->loadFavorites());
        f.pos->addProductById(4); // Simit, 12,50: 25 in all
        f.pos->addProductById(4);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(import QtQml
            import NelvoPos
            QtObject {
                property QtObject s
                readonly property string shown: s.discountActive
                    ? (s.discountType === Discount.Percent ? "percent" : "amount") + " "
                      + s.discountValue + " " + s.discountNote + " "
                      + s.discountAmount + " " + s.total
                    : "none " + s.total
            })",
                          QUrl());
        std::unique_ptr<QObject> panel(
            component.createWithInitialProperties({{"s", QVariant::fromValue(f.pos.get())}}));
        QVERIFY2(panel, qPrintable(component.errorString()));
        const auto shown = [&] { return panel->property("shown").toString(); };
        QCOMPARE(shown(), u"none 25"_qs);
        f.pos->applyDiscount(discount::Type::Percent, 10, QStringLiteral("Öğretmen"));
        QCOMPARE(shown(), u"percent 10 Öğretmen 2.5 22.5"_qs);
        f.pos->applyDiscount(discount::Type::Amount, 2.5, QString());
        QCOMPARE(shown(), u"amount 2.5  2.5 22.5"_qs);
        f.pos->applyDiscount(discount::Type::Amount, 0, QString());
        QCOMPARE(shown(), u"none 25"_qs);
    }

    void formatDiscountValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << u"10"_qs;
        QTest::newRow("half") << 12.5 << u"12,5"_qs;
        QTest::newRow("shortest form") << 0.1 << u"0,1"_qs;
        QTest::newRow("two places") << 33.33 << u"33,33"_qs;
        QTest::newRow("zero") << 0.0 << u"0"_qs;
        QTest::newRow("hundred") << 100.0 << u"100"_qs;
        // Never an exponent: "1e-05" would come back into the sheet as 105.
        QTest::newRow("tiny") << 0.00001 << u"0,00001"_qs;
        QTest::newRow("tiny with digits") << 0.000123 << u"0,000123"_qs;
        QTest::newRow("huge whole") << 1e20 << u"100000000000000000000"_qs;
    }
    void formatDiscountValue() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(nelvo::formatDiscountValue(value), text);
    }
};

QTEST_MAIN(SalesModelsTest)
#include "sales_models_test.moc"
