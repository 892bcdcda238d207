#include "qml_task.h"

#include <QJsonDocument>

namespace nelvo::detail {

void callBack(QObject* owner, QJSValue& callback, const QVariantMap& outcome) {
    if (!callback.isCallable())
        return;
    QJSEngine* engine = qjsEngine(owner);
    if (!engine)
        return;
    callback.call({engine->toScriptValue(outcome)});
}

QVariant toVariant(const Json& value) {
    // Through Qt's JSON: the reply's own text, read as maps, lists and plain values.
    const std::string text = value.dump();
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).toVariant();
}

} // namespace nelvo::detail
