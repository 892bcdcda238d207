#pragma once

#include <QByteArray>

namespace nelvo::test {

// JSON written with single quotes, which keeps fixtures readable in files that moc reads
// (moc trips over some raw string literals).
inline QByteArray j(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

} // namespace nelvo::test
