#pragma once
// The three texts of the device identity that come from the device facts, formed by the Windows
// rules: braces dropped from the machine id, "10" read as "11" from build 22000 on, and the user
// agent "Windows <DisplayVersion> (Build <n>)". Standard library only, so the Windows build of the
// facts can be checked together with these rules without Qt.

#include "platform/deviceinformation.h"

#include <string>
#include <variant>

namespace velmora {

struct DeviceFacts
{
    std::string deviceId;    // UTF-8
    std::string deviceModel; // UTF-8
    std::string userAgent;   // UTF-8

    // The facts read from `information`, or why they could not be read.
    static std::variant<DeviceFacts, DeviceInformation::Failure> read(const DeviceInformation &information);
};

} // namespace velmora
