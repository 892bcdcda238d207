#include "setup_code.h"

namespace nelvo {

QString SetupCode::filter(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (digits.size() == kLength)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

bool SetupCode::complete(const QString& text) {
    return text.trimmed().size() == kLength;
}

} // namespace nelvo
