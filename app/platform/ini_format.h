#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace nelvo::ini {

// A key as the INI reader of QSettings expects it: "/" separates groups, letters, digits,
// "_", "-" and "." stay, anything else is %-escaped.
QByteArray escapedKey(const QString& key);

// A text value as the INI reader of QSettings reads it back unchanged: quoted, with
// backslash escapes, UTF-8, and a leading "@" doubled.
QByteArray escapedValue(const QString& value);

// The whole file for flat keys and keys of the form "group/key".
QByteArray document(const QMap<QString, QString>& values);

} // namespace nelvo::ini
