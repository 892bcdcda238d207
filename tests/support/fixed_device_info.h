#pragma once

#include "platform/device_info.h"

namespace nelvo {

// A device description given by the test, or a failure when `fails` is set.
class FixedDeviceInfo final : public DeviceInfo {
public:
    static constexpr const char* kFailure = "Makine kimliği okunamadı: Erişim engellendi.";

    DeviceDescription description;
    bool fails = false;

    DeviceDescription describe() const override {
        if (fails)
            throw DeviceInfoError(kFailure);
        return description;
    }
};

} // namespace nelvo
