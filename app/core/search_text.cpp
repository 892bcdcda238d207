#include "search_text.h"

#include <QList>

#include <unicode/uchar.h>

namespace nelvo {

QString searchLower(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const uint cp : text.toUcs4()) {
        const char32_t lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
        if (QChar::requiresSurrogates(lower)) {
            out.append(QChar(QChar::highSurrogate(lower)));
            out.append(QChar(QChar::lowSurrogate(lower)));
        } else {
            out.append(QChar(static_cast<char16_t>(lower)));
        }
    }
    return out;
}

bool searchContains(const QString& text, const QString& query) {
    return searchLower(text).contains(searchLower(query));
}

} // namespace nelvo
