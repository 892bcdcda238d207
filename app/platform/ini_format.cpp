#include "ini_format.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace nelvo::ini {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Byte tables: this runs over the whole offline queue on every cash sale.
constexpr auto kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = table['\\'] = true;
    return table;
}();

// The first byte in [p, end) that needs an escape, or `end`; sixteen bytes at a time where
// the processor allows.
const char* nextToEscape(const char* p, const char* end) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_cmpeq_epi8(_mm_max_epu8(v, control), control)); // v <= 0x1F
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    while (p < end && !kNeedsEscape[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

constexpr auto kIsHexDigit = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return table;
}();

} // namespace

QByteArray escapedKey(const QString& key) {
    QByteArray out;
    out.reserve(key.size());
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

namespace {

// Appends the escaped form of `value` to `out` in place: the offline queue is most of the file.
void appendEscapedValue(QByteArray& out, const QString& value) {
    if (value.isEmpty())
        return;
    const QByteArray utf8 =
        value.startsWith(QLatin1Char('@')) ? QByteArray("@") + value.toUtf8() : value.toUtf8();
    const qsizetype start = out.size();
    out.resize(start + utf8.size() * 4 + 2);
    char* w = out.data() + start;
    const auto hexEscape = [&w](unsigned char u) {
        *w++ = '\\';
        *w++ = 'x';
        *w++ = kHex[u >> 4];
        *w++ = kHex[u & 0xF];
    };
    *w++ = '"';
    const char* r = utf8.constData();
    const char* const end = r + utf8.size();
    while (r < end) {
        const char* plain = nextToEscape(r, end);
        std::memcpy(w, r, static_cast<std::size_t>(plain - r));
        w += plain - r;
        r = plain;
        if (r == end)
            break;
        const char c = *r++;
        switch (c) {
        case '"':
            *w++ = '\\';
            *w++ = '"';
            break;
        case '\\':
            *w++ = '\\';
            *w++ = '\\';
            break;
        case '\t':
            *w++ = '\\';
            *w++ = 't';
            break;
        case '\n':
            *w++ = '\\';
            *w++ = 'n';
            break;
        case '\r':
            *w++ = '\\';
            *w++ = 'r';
            break;
        default:
            // A control character; hex digits right after it would be read as part of its
            // escape, so they are escaped too.
            hexEscape(static_cast<unsigned char>(c));
            while (r < end && kIsHexDigit[static_cast<unsigned char>(*r)])
                hexEscape(static_cast<unsigned char>(*r++));
        }
    }
    *w++ = '"';
    out.truncate(w - out.constData());
}

} // namespace

QByteArray escapedValue(const QString& value) {
    QByteArray out;
    appendEscapedValue(out, value);
    return out;
}

QByteArray document(const QMap<QString, QString>& values) {
    // QSettings puts flat keys under [General] and "group/key" under [group].
    QMap<QString, QList<QPair<QString, QString>>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
        const QString group = slash < 0 ? QString() : it.key().left(slash);
        sections[group].append({slash < 0 ? it.key() : it.key().mid(slash + 1), it.value()});
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        out += '[';
        out += it.key().isEmpty() ? QByteArray("General") : escapedKey(it.key());
        out += "]\n";
        for (const auto& [key, value] : it.value()) {
            out += escapedKey(key);
            out += '=';
            appendEscapedValue(out, value);
            out += '\n';
        }
    }
    return out;
}

} // namespace nelvo::ini
