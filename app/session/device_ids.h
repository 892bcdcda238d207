#pragma once

#include <QCoroTask>
#include <QString>

namespace nelvo {

class DeviceInfo;
class SettingsStore;

// The identifiers the terminal sends when it is paired.
struct DeviceIds {
    QString uuid1;      // the machine identifier, once seen kept on record
    QString uuid2;      // a random identifier made once per installation
    QString deviceName; // the computer's fully qualified DNS name
    QString platform;   // always "windows": the backend knows terminals by that name

    // Reads and, where missing, makes and stores the identifiers. Throws what `info` throws. Both
    // must outlive the task.
    static QCoro::Task<DeviceIds> resolve(SettingsStore* settings, const DeviceInfo* info);
};

} // namespace nelvo
