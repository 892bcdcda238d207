#pragma once

#include <QString>

namespace nelvo {

// A random version 4 UUID in canonical lower-case form without braces.
QString newUuidV4();

} // namespace nelvo
