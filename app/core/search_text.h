#pragma once

#include <QString>

namespace nelvo {

// Lower-cases for product search by the simple, language-independent Unicode mapping:
// "İ" and "I" become "i", "ı" stays as it is.
QString searchLower(const QString& text);

// True when the search-lowered text contains the search-lowered query.
bool searchContains(const QString& text, const QString& query);

} // namespace nelvo
