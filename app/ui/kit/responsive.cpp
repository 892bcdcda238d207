#include "responsive.h"

#include <cmath>

namespace nelvo {

Responsive::PosBreakpoint Responsive::posBreakpointOf(double width) {
    if (width >= 1100)
        return Expanded;
    if (width >= 700)
        return Medium;
    return Compact;
}

double Responsive::productMinExtent(double width) {
    switch (posBreakpointOf(width)) {
    case Expanded:
        return 168;
    case Medium:
        return 150;
    case Compact:
        break;
    }
    return 132;
}

double Responsive::outerMargin(double width) {
    switch (posBreakpointOf(width)) {
    case Expanded:
        return 16;
    case Medium:
        return 12;
    case Compact:
        break;
    }
    return 10;
}

} // namespace nelvo
