#pragma once
// Device facts on Windows: registry values under HKLM and the build number from RtlGetVersion.
// Win32 and the standard library only, so it can be built and tested on its own with MinGW.

#include "platform/deviceinformation.h"

#include <string>

namespace velmora {

class WindowsDeviceInformation final : public DeviceInformation
{
public:
    WindowsDeviceInformation() = default;
    // Reads the same paths under HKCU\<testRoot> instead of HKLM, so that tests can lay out, or leave
    // out, each key and value without touching the machine's own.
    explicit WindowsDeviceInformation(std::wstring testRoot);

    // "MachineId" under HKLM\SOFTWARE\Microsoft\SQMClient; a missing key is a Failure.
    std::variant<std::optional<std::string>, Failure> machineId() const override;
    // "ProductName" under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion; any read error is "missing".
    std::optional<std::string> productName() const override;
    // "DisplayVersion" under the same key; absent on older Windows and on Wine.
    std::optional<std::string> displayVersion() const override;
    // dwBuildNumber from ntdll's RtlGetVersion, which, unlike GetVersionEx, is not shimmed.
    std::variant<std::uint32_t, Failure> buildNumber() const override;

private:
    std::wstring m_testRoot;
};

} // namespace velmora
