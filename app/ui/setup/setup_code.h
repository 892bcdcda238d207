#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The setup code field's rule: digits only, at most six.
class SetupCode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int kLength = 6;

    explicit SetupCode(QObject* parent = nullptr)
        : QObject(parent) {}

    // Keeps the digits of `text`, the first six of them.
    Q_INVOKABLE static QString filter(const QString& text);
    // True when `text`, trimmed, is a whole code that can be sent.
    Q_INVOKABLE static bool complete(const QString& text);
};

} // namespace nelvo
