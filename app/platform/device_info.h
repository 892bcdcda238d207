#pragma once

#include <stdexcept>

#include <QString>

namespace nelvo {

// What the system tells about the machine the terminal runs on.
struct DeviceDescription {
    QString machineId; // empty when the system has none
    QString dnsName;   // fully qualified DNS name; empty when the system cannot give it
};

// The device-information service could not be asked.
class DeviceInfoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Source of the machine identifier and the computer's DNS name.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // Throws DeviceInfoError when the system cannot be asked at all.
    virtual DeviceDescription describe() const = 0;
};

} // namespace nelvo
