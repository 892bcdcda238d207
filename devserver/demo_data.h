#pragma once

#include <string>

namespace devserver {

class Database;

// Fills an empty database with one canteen and its cashier, about 40 products in 6 categories
// (some favourites, a few at or below their minimum stock), five students with cards and
// balances, and some of today's card sales to return. Answers the setup code.
std::string loadDemoData(Database& db, const std::string& setupCode);

} // namespace devserver
