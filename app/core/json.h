#pragma once

#include <nlohmann/json.hpp>

namespace nelvo {

// Every reply, record and request body: members keep the order they were written in.
using Json = nlohmann::ordered_json;

} // namespace nelvo
