#pragma once

#include <stdexcept>

namespace nelvo {

// A JSON record of the wrong shape. Deliberately not an ApiException: callers that handle
// backend refusals let it pass.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace nelvo
