#pragma once

#include <QCoroTask>
#include <QJSValue>
#include <QObject>

namespace nelvo {

// Runs an operation started from a view and hands its outcome to `callback` (when callable)
// as one object: { ok, message, networkError }. `ok` is false after an ApiException, whose
// message and network flag come along; any other failure is reported with an empty message.
// Nothing is called once `owner` has gone.
void runForQml(QObject* owner, QCoro::Task<> task, QJSValue callback);

} // namespace nelvo
