#include "ini_format.h"

#include <array>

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

constexpr auto kIsHexDigit = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return table;
}();

} // namespace

QByteArray escapedKey(const QString& key)
{
    QByteArray out;
    out.reserve(key.size());
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'_' || c == u'-' || c == u'.') {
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

QByteArray escapedValue(const QString& value)
{
    if (value.isEmpty())
        return {};
    const QByteArray utf8 = value.startsWith(QLatin1Char('@'))
                                ? QByteArray("@") + value.toUtf8()
                                : value.toUtf8();
    QByteArray out(utf8.size() * 4 + 2, Qt::Uninitialized);
    char* w = out.data();
    const auto hexEscape = [&w](unsigned char u) {
        *w++ = '\\';
        *w++ = 'x';
        *w++ = kHex[u >> 4];
        *w++ = kHex[u & 0xF];
    };
    *w++ = '"';
    bool afterHexEscape = false; // a hex digit here would be read as part of that escape
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (!kNeedsEscape[u] && !(afterHexEscape && kIsHexDigit[u])) {
            *w++ = c;
            afterHexEscape = false;
            continue;
        }
        switch (c) {
        case '"': *w++ = '\\'; *w++ = '"'; afterHexEscape = false; break;
        case '\\': *w++ = '\\'; *w++ = '\\'; afterHexEscape = false; break;
        case '\t': *w++ = '\\'; *w++ = 't'; afterHexEscape = false; break;
        case '\n': *w++ = '\\'; *w++ = 'n'; afterHexEscape = false; break;
        case '\r': *w++ = '\\'; *w++ = 'r'; afterHexEscape = false; break;
        default:
            // Control characters, and hex digits that follow such an escape.
            hexEscape(u);
            afterHexEscape = true;
        }
    }
    *w++ = '"';
    out.truncate(w - out.constData());
    return out;
}

QByteArray document(const QMap<QString, QString>& values)
{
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
            out += escapedValue(value);
            out += '\n';
        }
    }
    return out;
}

} // namespace nelvo::ini
