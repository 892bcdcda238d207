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

// What a registry call that failed says, for the person who has to fix the PC.
[[noreturn]] void registryFailed(LSTATUS status) {
    throw DeviceInfoError(
        QStringLiteral("Windows kayıt defterindeki makine kimliği (HKLM\\SOFTWARE\\Microsoft\\"
                       "SQMClient, MachineId) okunamadı: %1")
            .arg(qt_error_string(int(status)))
            .toStdString());
}

// An edition without the usage-data client, or a PC its IT hardened, has no such key or value:
// that is no identifier, not a failure. Only a call that fails for another reason (access
// denied) is one.
QString machineIdFromRegistry() {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", 0,
                                   KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key);
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
        return {};
    if (status != ERROR_SUCCESS)
        registryFailed(status);

    QString id;
    DWORD type = 0;
    DWORD bytes = 0;
    status = RegQueryValueExW(key, L"MachineId", nullptr, &type, nullptr, &bytes);
    if (status == ERROR_SUCCESS && type == REG_SZ && bytes > 0) {
        std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
        status = RegQueryValueExW(key, L"MachineId", nullptr, &type,
                                  reinterpret_cast<LPBYTE>(buffer.data()), &bytes);
        if (status == ERROR_SUCCESS)
            id = QString::fromWCharArray(buffer.c_str()); // stops at the terminating NUL
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        registryFailed(status);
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
