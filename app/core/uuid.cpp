#include "uuid.h"

#include <QRandomGenerator>
#include <QUuid>

namespace nelvo {

QString newUuidV4() {
    // Build the bytes ourselves so the version and variant bits never depend on how
    // QUuid picks its generator on a given platform.
    quint8 bytes[16];
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes), 4);
    bytes[6] = static_cast<quint8>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<quint8>((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16)).toString(QUuid::WithoutBraces);
}

} // namespace nelvo
