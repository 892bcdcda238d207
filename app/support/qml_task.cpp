#include "qml_task.h"

#include "services/api_exception.h"

#include <QJSEngine>
#include <QPointer>
#include <QVariantMap>

namespace nelvo {
namespace {

QCoro::Task<> run(QPointer<QObject> owner, QCoro::Task<> task, QJSValue callback) {
    QVariantMap outcome{{QStringLiteral("ok"), true},
                        {QStringLiteral("message"), QString()},
                        {QStringLiteral("networkError"), false}};
    try {
        co_await std::move(task);
    } catch (const ApiException& error) {
        outcome[QStringLiteral("ok")] = false;
        outcome[QStringLiteral("message")] = error.message();
        outcome[QStringLiteral("networkError")] = error.isNetworkError();
    } catch (...) {
        outcome[QStringLiteral("ok")] = false;
    }
    if (!owner || !callback.isCallable())
        co_return;
    QJSEngine* engine = qjsEngine(owner.data());
    if (!engine)
        co_return;
    try {
        callback.call({engine->toScriptValue(outcome)});
    } catch (...) {
    }
}

} // namespace

void runForQml(QObject* owner, QCoro::Task<> task, QJSValue callback) {
    run(QPointer<QObject>(owner), std::move(task), std::move(callback));
}

} // namespace nelvo
