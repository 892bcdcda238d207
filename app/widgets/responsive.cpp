#include "responsive.h"

#include <cmath>

namespace nelvo {

Responsive::PosBreakpoint Responsive::posBreakpointOf(double width)
{
    if (width >= 1100)
        return Expanded;
    if (width >= 700)
        return Medium;
    return Compact;
}

double Responsive::productMinExtent(double width)
{
    switch (posBreakpointOf(width)) {
    case Expanded: return 168;
    case Medium: return 150;
    case Compact: break;
    }
    return 132;
}

double Responsive::outerMargin(double width)
{
    switch (posBreakpointOf(width)) {
    case Expanded: return 16;
    case Medium: return 12;
    case Compact: break;
    }
    return 10;
}

int Responsive::gridColumns(double width, double maxTileWidth)
{
    const double columns = std::ceil(width / (maxTileWidth + kGridSpacing));
    return std::isfinite(columns) && columns > 1 ? static_cast<int>(columns) : 1;
}

double Responsive::gridTileWidth(double width, double maxTileWidth)
{
    const int n = gridColumns(width, maxTileWidth);
    return std::max(0.0, (width - kGridSpacing * (n - 1)) / n);
}

} // namespace nelvo
