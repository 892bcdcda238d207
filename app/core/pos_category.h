#pragma once

#include "json.h"

#include <QString>

namespace nelvo {

// A product category as the server describes it.
struct PosCategory {
    qint64 id = 0;
    QString name;

    // Throws DataError on a missing id or a member of the wrong type.
    static PosCategory fromJson(const Json& object);
};

} // namespace nelvo
