#include "device_ids.h"

#include "core/uuid.h"
#include "platform/device_info.h"
#include "platform/settings_store.h"

namespace nelvo {

QCoro::Task<DeviceIds> DeviceIds::resolve(SettingsStore* settings, const DeviceInfo* info) {
    DeviceIds ids;
    const auto storedUuid2 = settings->value(QStringLiteral("device_uuid2"));
    if (storedUuid2 && !storedUuid2->isEmpty()) {
        ids.uuid2 = *storedUuid2;
    } else {
        ids.uuid2 = newUuidV4();
        settings->setValue(QStringLiteral("device_uuid2"), ids.uuid2);
    }

    const DeviceDescription machine = info->describe();
    if (!machine.machineId.isEmpty()) {
        ids.uuid1 = machine.machineId;
    } else if (const auto stored = settings->value(QStringLiteral("device_uuid1"))) {
        ids.uuid1 = *stored;
    } else {
        ids.uuid1 = newUuidV4();
    }
    settings->setValue(QStringLiteral("device_uuid1"), ids.uuid1);

    ids.deviceName = machine.dnsName;
    ids.platform = QStringLiteral("windows");
    co_return ids;
}

} // namespace nelvo
