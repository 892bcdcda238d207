#include "system_device_info.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#include <QHostInfo>
#endif

namespace nelvo {

SystemDeviceInfo::SystemDeviceInfo(QString machineIdFile)
    : m_machineIdFile(std::move(machineIdFile)) {}

#ifdef Q_OS_WIN

namespace {

QString machineIdFromRegistry() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        throw DeviceInfoError("the SQMClient registry key cannot be opened");

    QString id;
    DWORD type = 0;
    DWORD bytes = 0;
    LSTATUS status = RegQueryValueExW(key, L"MachineId", nullptr, &type, nullptr, &bytes);
    if (status == ERROR_SUCCESS && type == REG_SZ && bytes > 0) {
        std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
        status = RegQueryValueExW(key, L"MachineId", nullptr, &type,
                                  reinterpret_cast<LPBYTE>(buffer.data()), &bytes);
        if (status == ERROR_SUCCESS)
            id = QString::fromWCharArray(buffer.c_str()); // stops at the terminating NUL
    }
    RegCloseKey(key);
    return id;
}

QString fullyQualifiedDnsName() {
    DWORD size = 0;
    GetComputerNameExW(ComputerNameDnsFullyQualified, nullptr, &size);
    if (size == 0)
        return {};
    std::wstring buffer(size, L'\0');
    if (!GetComputerNameExW(ComputerNameDnsFullyQualified, buffer.data(), &size))
        return {};
    return QString::fromWCharArray(buffer.c_str(), static_cast<qsizetype>(size));
}

} // namespace

DeviceDescription SystemDeviceInfo::describe() const {
    return {machineIdFromRegistry(), fullyQualifiedDnsName()};
}

#else

DeviceDescription SystemDeviceInfo::describe() const {
    DeviceDescription d;
    QFile file(m_machineIdFile);
    if (file.open(QIODevice::ReadOnly))
        d.machineId = QString::fromLatin1(file.readAll()).trimmed();

    d.dnsName = qualifiedName(QHostInfo::localHostName(), QHostInfo::localDomainName());
    return d;
}

#endif

QString SystemDeviceInfo::qualifiedName(const QString& host, const QString& domain) {
    if (host.isEmpty() || domain.isEmpty() || host.contains(QLatin1Char('.')))
        return host;
    return host + QLatin1Char('.') + domain;
}

} // namespace nelvo
