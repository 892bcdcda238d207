#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The layout kit: width classes, outer margin, product tile size and the soft grid.
class Responsive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The window's width class, in this order.
    enum PosBreakpoint { Compact, Medium, Expanded };
    Q_ENUM(PosBreakpoint)

    static constexpr double kGridSpacing = 12;

    explicit Responsive(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // 1100 and wider is expanded, 700 and wider medium, anything else (NaN too) compact.
    Q_INVOKABLE static PosBreakpoint posBreakpointOf(double width);
    // The base tile size of the product grids.
    Q_INVOKABLE static double productMinExtent(double width);
    // The margin around the sales screens.
    Q_INVOKABLE static double outerMargin(double width);
    // Columns of the soft grid for a grid `width` and a maximum tile width.
    Q_INVOKABLE static int gridColumns(double width, double maxTileWidth);
    // Width of each tile of that grid.
    Q_INVOKABLE static double gridTileWidth(double width, double maxTileWidth);
};

} // namespace nelvo
