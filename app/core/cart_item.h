#pragma once

#include "pos_product.h"

namespace nelvo {

// One cart line: the product as it was when the line was made, and how many.
struct CartItem {
    PosProduct product;
    qint64 quantity = 1;
    // Which making of the line this is: a line removed and made again is another one, so a
    // sale that ends later never takes from a line made after it started.
    quint64 made = 0;
};

} // namespace nelvo
