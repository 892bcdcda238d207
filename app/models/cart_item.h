#pragma once

#include "pos_product.h"

namespace nelvo {

// One cart line: the product as it was when the line was made, and how many.
struct CartItem {
    PosProduct product;
    qint64 quantity = 1;
};

} // namespace nelvo
