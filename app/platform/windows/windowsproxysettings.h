#pragma once
// The user's proxy settings on Windows: "ProxyEnable" (DWORD), "ProxyServer" and "ProxyOverride"
// (strings) under HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings, read in-process
// with the registry API. Win32 and the standard library only, so it can be built and tested on its own
// with MinGW.

#include "platform/proxysettings.h"

#include <string>

namespace velmora {

class WindowsProxySettings final : public ProxySettingsReader
{
public:
    static inline const std::wstring kInternetSettingsKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

    WindowsProxySettings() = default;
    // Reads the three values under HKCU\<keyPath> instead, so that tests can lay them out without
    // touching the user's own.
    explicit WindowsProxySettings(std::wstring keyPath);

    // A missing key reads as three absent values; a value of another type counts as absent.
    std::optional<ProxySettings> read() const override;

private:
    std::wstring m_keyPath = kInternetSettingsKey;
};

} // namespace velmora
