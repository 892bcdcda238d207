#pragma once

#include "platform/device_info.h"

namespace nelvo {

// A device description given by the test, or a failure when `fails` is set.
class FixedDeviceInfo final : public DeviceInfo {
public:
    DeviceDescription description;
    bool fails = false;

    DeviceDescription describe() const override {
        if (fails)
            throw DeviceInfoError("device information unavailable");
        return description;
    }
};

} // namespace nelvo
