#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace nelvo {

// A JSON value as text for the user: a string as it is, anything else in its JSON form.
QString jsonText(const nlohmann::ordered_json& value);

} // namespace nelvo
