#pragma once

#include "device_info.h"

namespace nelvo {

// The real machine: registry and GetComputerNameExW on Windows, /etc/machine-id and the host
// name with its DNS domain elsewhere.
class SystemDeviceInfo final : public DeviceInfo {
public:
    // `machineIdFile` is read on Linux only; tests point it elsewhere.
    explicit SystemDeviceInfo(QString machineIdFile = QStringLiteral("/etc/machine-id"));
    DeviceDescription describe() const override;

    // The DNS name outside Windows: the host name with its domain, unless the host name
    // already holds one (has a dot) or there is no domain.
    static QString qualifiedName(const QString& host, const QString& domain);

private:
    QString m_machineIdFile;
};

} // namespace nelvo
