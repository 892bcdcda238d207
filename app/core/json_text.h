#pragma once

#include "json.h"

#include <string_view>

#include <QString>

namespace nelvo {

// A JSON value as text for the user: a string as it is, anything else in its JSON form.
QString jsonText(const Json& value);

// The deepest nesting of arrays and objects a reply or the stored queue may have. Copying and
// writing out a JSON value recurse once per level, so a much deeper text would overflow the
// stack after it parsed; ours nest a few levels.
inline constexpr int kMaxJsonDepth = 256;

// True when the JSON text opens more than kMaxJsonDepth arrays and objects inside each other.
// Brackets in strings do not count; the text need not be valid JSON.
bool nestedTooDeep(std::string_view text);

} // namespace nelvo
