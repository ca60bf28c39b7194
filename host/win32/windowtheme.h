#pragma once
// The window frame follows the user's app colour mode: the immersive dark-mode attribute from
// "AppsUseLightTheme". Win32 and the standard library only.

#include <optional>
#include <string>

namespace velmora::win {

enum class WindowTheme
{
    Dark,      // "AppsUseLightTheme" is 0
    Light,     // any other value
    Unchanged, // the value could not be read: the frame is left as it is
};

inline const std::wstring kPersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The DWORD "AppsUseLightTheme" under HKCU\<keyPath>; nothing when it cannot be read.
std::optional<unsigned long> readAppsUseLightTheme(const std::wstring &keyPath = kPersonalizeKey);

// Sets the immersive dark-mode attribute of `window` (an HWND) from the value and says what it set.
WindowTheme applyWindowTheme(void *window, const std::wstring &keyPath = kPersonalizeKey);

} // namespace velmora::win
