// Linked into every test program: the scripted servers and the development backend of the
// tests listen on 127.0.0.1 without TLS.
#include "session/api_client.h"

namespace {
const bool loopbackHttp = [] {
    nelvo::ApiClient::setLoopbackHttpAllowed(true);
    return true;
}();
} // namespace
