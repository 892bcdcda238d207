#pragma once

#include "data_error.h"
#include "json.h"
#include "json_text.h"

#include <cmath>
#include <optional>
#include <string>

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// The one reader of replies and stored records. Absent and null are the same everywhere. The
// strict readers (optional…, required…) break the record with a DataError when a member has
// the wrong type: for the values the terminal computes with (ids, prices, amounts, lists). The
// lenient readers below take a member of another type as absent (flag, number, integer,
// objectMember) or show any value as text (anyText): for what is only shown or only decides a
// wording.
namespace nelvo::json {

// The member, or nullptr when it is absent or null (or `object` is no object).
inline const Json* present(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

inline DataError wrongType(const char* record, const char* key) {
    return DataError(std::string(record) + "." + key + " has the wrong type");
}

// Readers that are lenient about absence (absent or null gives nothing) and strict about type.
// checked: the member, or nullptr when absent or null; one for which `isExpected` fails breaks
// the record.
inline const Json* checked(const Json& o, const char* record, const char* key,
                           bool (Json::*isExpected)() const noexcept) {
    const Json* v = present(o, key);
    if (v && !(v->*isExpected)())
        throw wrongType(record, key);
    return v;
}

inline std::optional<QString> optionalText(const Json& o, const char* record, const char* key) {
    const Json* v = checked(o, record, key, &Json::is_string);
    return v ? std::optional(QString::fromStdString(v->get<std::string>())) : std::nullopt;
}

inline std::optional<qint64> optionalInteger(const Json& o, const char* record, const char* key) {
    const Json* v = checked(o, record, key, &Json::is_number_integer);
    return v ? std::optional(v->get<qint64>()) : std::nullopt;
}

inline std::optional<double> optionalNumber(const Json& o, const char* record, const char* key) {
    const Json* v = checked(o, record, key, &Json::is_number);
    return v ? std::optional(v->get<double>()) : std::nullopt;
}

// The largest amount of lira a price or a sale may carry; beyond it (or not finite) the record
// is bad data, never a figure that turns a total infinite.
inline constexpr double kMaxAmount = 10'000'000;

// An amount of lira: a number, finite and within kMaxAmount either way.
inline std::optional<double> optionalAmount(const Json& o, const char* record, const char* key) {
    const std::optional<double> amount = optionalNumber(o, record, key);
    if (amount && !(std::abs(*amount) <= kMaxAmount)) // also false for NaN
        throw DataError(std::string(record) + "." + key + " is out of range");
    return amount;
}

// The value an optional reader found; its absence breaks the record.
template <typename T>
T required(std::optional<T> value, const char* record, const char* key) {
    if (!value)
        throw DataError(std::string(record) + "." + key + " is missing");
    return std::move(*value);
}

inline QString requiredText(const Json& o, const char* record, const char* key) {
    return required(optionalText(o, record, key), record, key);
}

inline double requiredNumber(const Json& o, const char* record, const char* key) {
    return required(optionalNumber(o, record, key), record, key);
}

inline qint64 requiredInteger(const Json& o, const char* record, const char* key) {
    return required(optionalInteger(o, record, key), record, key);
}

// The member, which must be a list.
inline const Json& requiredArray(const Json& o, const char* record, const char* key) {
    const Json* v = present(o, key);
    if (!v || !v->is_array())
        throw DataError(std::string(record) + "." + key + " is missing or not a list");
    return *v;
}

// Every element of the list `key`, each read by `Record::fromJson`.
template <typename Record>
QList<Record> listOf(const Json& o, const char* record, const char* key) {
    const Json& elements = requiredArray(o, record, key);
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(elements.size()));
    for (const Json& element : elements)
        records.append(Record::fromJson(element));
    return records;
}

inline void requireObject(const Json& o, const char* record) {
    if (!o.is_object())
        throw DataError(std::string(record) + " is not an object");
}

// Lenient readers.

// The member when it is an object, else nullptr.
inline const Json* objectMember(const Json& o, const char* key) {
    const Json* v = present(o, key);
    return v && v->is_object() ? v : nullptr;
}

// True only for a boolean true.
inline bool flag(const Json& o, const char* key) {
    const Json* v = present(o, key);
    return v && v->is_boolean() && v->get<bool>();
}

// A number member, or none.
inline std::optional<double> number(const Json& o, const char* key) {
    const Json* v = present(o, key);
    return v && v->is_number() ? std::optional(v->get<double>()) : std::nullopt;
}

// An integer member, or none.
inline std::optional<qint64> integer(const Json& o, const char* key) {
    const Json* v = present(o, key);
    return v && v->is_number_integer() ? std::optional(v->get<qint64>()) : std::nullopt;
}

// Any member as text: a string as it is, anything else in its JSON form.
inline std::optional<QString> anyText(const Json& o, const char* key) {
    const Json* v = present(o, key);
    return v ? std::optional(jsonText(*v)) : std::nullopt;
}

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace nelvo::json
