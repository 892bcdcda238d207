#include "kurus.h"

#include <cmath>

namespace nelvo {

double roundKurus(double amount) {
    return std::round(amount * 100.0) / 100.0;
}

} // namespace nelvo
