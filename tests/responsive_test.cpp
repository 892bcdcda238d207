#include "ui/kit/responsive.h"
#include "ui/kit/soft_grid_delegate.h"

#include <QSignalSpy>

#include <QTest>
#include <limits>

using nelvo::Responsive;

class ResponsiveTest : public QObject {
    Q_OBJECT
private slots:
    void breakpoints_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("breakpoint");
        QTest::addColumn<double>("extent");
        QTest::addColumn<double>("margin");
        QTest::newRow("699.9") << 699.9 << int(Responsive::Compact) << 132.0 << 10.0;
        QTest::newRow("700") << 700.0 << int(Responsive::Medium) << 150.0 << 12.0;
        QTest::newRow("800") << 800.0 << int(Responsive::Medium) << 150.0 << 12.0;
        QTest::newRow("1099.9") << 1099.9 << int(Responsive::Medium) << 150.0 << 12.0;
        QTest::newRow("1100") << 1100.0 << int(Responsive::Expanded) << 168.0 << 16.0;
        QTest::newRow("1280") << 1280.0 << int(Responsive::Expanded) << 168.0 << 16.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN()
                                      << int(Responsive::Compact) << 132.0 << 10.0;
    }
    void breakpoints() {
        QFETCH(double, width);
        QFETCH(int, breakpoint);
        QFETCH(double, extent);
        QFETCH(double, margin);
        QCOMPARE(int(Responsive::posBreakpointOf(width)), breakpoint);
        QCOMPARE(Responsive::productMinExtent(width), extent);
        QCOMPARE(Responsive::outerMargin(width), margin);
    }

    void softGrid_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("maxTile");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        QTest::newRow("700 with 170") << 700.0 << 170.0 << 4 << 166.0;
        QTest::newRow("100 wide") << 100.0 << 170.0 << 1 << 100.0;
        QTest::newRow("exactly one tile and a gap") << 182.0 << 170.0 << 1 << 182.0;
        QTest::newRow("zero width") << 0.0 << 150.0 << 1 << 0.0;
    }
    void softGrid() {
        QFETCH(double, width);
        QFETCH(double, maxTile);
        QFETCH(int, columns);
        QFETCH(double, tile);
        nelvo::SoftGridDelegate grid;
        grid.setMaxTileWidth(maxTile);
        grid.setTileHeight(190);
        grid.setWidth(width);
        QCOMPARE(grid.columns(), columns);
        QCOMPARE(grid.tileWidth(), tile);
        QCOMPARE(grid.cellWidth(), tile + 12);
        QCOMPARE(grid.cellHeight(), 202.0);
    }
};

QTEST_GUILESS_MAIN(ResponsiveTest)
#include "responsive_test.moc"
