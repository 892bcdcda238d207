#include "support.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace devserver {

std::string moneyText(std::int64_t kurus) {
    const bool negative = kurus < 0;
    const std::uint64_t value =
        negative ? static_cast<std::uint64_t>(-kurus) : static_cast<std::uint64_t>(kurus);
    std::string whole = std::to_string(value / 100);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), ".");
    const std::uint64_t cents = value % 100;
    std::string text =
        (negative ? "-₺" : "₺") + whole + "," + (cents < 10 ? "0" : "") + std::to_string(cents);
    return text;
}

std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

std::string randomHex(int bytes) {
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        throw std::runtime_error("no random bytes");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        out += hex[u >> 4];
        out += hex[u & 0xF];
    }
    return out;
}

std::string randomSetupCode() {
    unsigned char raw[4];
    if (RAND_bytes(raw, sizeof raw) != 1)
        throw std::runtime_error("no random bytes");
    const std::uint32_t n = (std::uint32_t(raw[0]) << 24 | std::uint32_t(raw[1]) << 16 |
                             std::uint32_t(raw[2]) << 8 | raw[3]) %
                                900000 +
                            100000;
    return std::to_string(n);
}

namespace {

std::string formatLocal(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

} // namespace

std::string nowLocal() {
    return formatLocal("%Y-%m-%dT%H:%M:%S");
}

std::string todayLocal() {
    return formatLocal("%Y-%m-%d");
}

std::int64_t toKurus(double lira) {
    return static_cast<std::int64_t>(std::llround(std::round(lira * 100.0)));
}

} // namespace devserver
