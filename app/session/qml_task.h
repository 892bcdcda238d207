#pragma once

#include "core/json.h"
#include "session/api_exception.h"

#include <QCoroTask>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>

namespace nelvo {

namespace detail {

void callBack(QObject* owner, QJSValue& callback, const QVariantMap& outcome);

inline QVariant toVariant(bool value) {
    return value;
}
inline QVariant toVariant(int value) {
    return value;
}
// A reply as the plain maps and lists that QML reads.
QVariant toVariant(const Json& value);

template <typename T>
QCoro::Task<> runForQml(QPointer<QObject> owner, QCoro::Task<T> task, QJSValue callback) {
    QVariantMap outcome{{QStringLiteral("ok"), true},
                        {QStringLiteral("message"), QString()},
                        {QStringLiteral("networkError"), false},
                        {QStringLiteral("value"), QVariant()}};
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome[QStringLiteral("value")] = toVariant(co_await std::move(task));
    } catch (const ApiException& error) {
        outcome[QStringLiteral("ok")] = false;
        outcome[QStringLiteral("message")] = error.message();
        outcome[QStringLiteral("networkError")] = error.isNetworkError();
    } catch (...) {
        outcome[QStringLiteral("ok")] = false;
    }
    if (owner)
        callBack(owner, callback, outcome);
}

} // namespace detail

// Runs an operation started from a view and hands its outcome to `callback` (when callable)
// as one object: { ok, message, networkError, value }. `ok` is false after an ApiException,
// whose message and network flag come along; any other failure is reported with an empty
// message. `value` is the operation's result, a reply as plain maps and lists. Nothing is
// called once `owner` has gone.
template <typename T>
void runForQml(QObject* owner, QCoro::Task<T> task, QJSValue callback) {
    detail::runForQml<T>(QPointer<QObject>(owner), std::move(task), std::move(callback));
}

} // namespace nelvo
