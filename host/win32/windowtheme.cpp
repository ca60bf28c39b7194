#include "win32/windowtheme.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <dwmapi.h>

namespace velmora::win {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE, named here because older SDKs lack it.
constexpr DWORD kImmersiveDarkMode = 20;
} // namespace

std::optional<unsigned long> readAppsUseLightTheme(const std::wstring &keyPath)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                     &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

WindowTheme applyWindowTheme(void *window, const std::wstring &keyPath)
{
    const std::optional<unsigned long> light = readAppsUseLightTheme(keyPath);
    if (!light)
        return WindowTheme::Unchanged;
    const BOOL dark = *light == 0 ? TRUE : FALSE;
    // Systems without the attribute refuse it and keep the default frame, which is all we can do.
    DwmSetWindowAttribute(static_cast<HWND>(window), kImmersiveDarkMode, &dark, sizeof dark);
    return dark ? WindowTheme::Dark : WindowTheme::Light;
}

} // namespace velmora::win
