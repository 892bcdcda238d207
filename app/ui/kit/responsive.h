#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The layout kit: width classes, outer margin and product tile size (the grid itself is
// SoftGridDelegate).
class Responsive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The window's width class, in this order.
    enum PosBreakpoint { Compact, Medium, Expanded };
    Q_ENUM(PosBreakpoint)

    explicit Responsive(QObject* parent = nullptr)
        : QObject(parent) {}

    // 1100 and wider is expanded, 700 and wider medium, anything else (NaN too) compact.
    Q_INVOKABLE static PosBreakpoint posBreakpointOf(double width);
    // The base tile size of the product grids.
    Q_INVOKABLE static double productMinExtent(double width);
    // The margin around the sales screens (ResponsivePadding).
    Q_INVOKABLE static double outerMargin(double width);
};

} // namespace nelvo
