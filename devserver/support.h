#pragma once

#include <cstdint>
#include <string>

namespace devserver {

// "₺1.234,50": the terminal's money format, for the members the server formats itself.
std::string moneyText(std::int64_t kurus);
// Kuruş as a number of lira, as the JSON replies carry amounts.
inline double lira(std::int64_t kurus) {
    return static_cast<double>(kurus) / 100.0;
}
// Lower-case hex SHA-256; tokens are stored only in this form.
std::string sha256Hex(const std::string& text);
// `bytes` random bytes from the system's generator, as lower-case hex.
std::string randomHex(int bytes);
// A six-digit setup code from the system's generator.
std::string randomSetupCode();
// Local time as "2025-03-14T09:05:07"; today's date as "2025-03-14".
std::string nowLocal();
std::string todayLocal();
// Rounds an amount of lira to whole kuruş as the terminal does (halves away from zero).
std::int64_t toKurus(double lira);

} // namespace devserver
