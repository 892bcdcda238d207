#pragma once

#include "data_error.h"
#include "json.h"

#include <optional>
#include <string>

#include <QString>
#include <nlohmann/json.hpp>

namespace nelvo::json {

// The member, or nullptr when it is absent or null.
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
inline std::optional<QString> optionalText(const Json& o, const char* record, const char* key) {
    const Json* v = present(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw wrongType(record, key);
    return QString::fromStdString(v->get<std::string>());
}

inline std::optional<qint64> optionalInteger(const Json& o, const char* record, const char* key) {
    const Json* v = present(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        throw wrongType(record, key);
    return v->get<qint64>();
}

inline std::optional<double> optionalNumber(const Json& o, const char* record, const char* key) {
    const Json* v = present(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw wrongType(record, key);
    return v->get<double>();
}

inline qint64 requiredInteger(const Json& o, const char* record, const char* key) {
    const auto value = optionalInteger(o, record, key);
    if (!value)
        throw DataError(std::string(record) + "." + key + " is missing");
    return *value;
}

inline void requireObject(const Json& o, const char* record) {
    if (!o.is_object())
        throw DataError(std::string(record) + " is not an object");
}

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace nelvo::json
