#pragma once
// The per-user Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run): what Windows starts when
// the user signs in. Win32 and the standard library only, so it builds and is checked on its own.

#include <optional>
#include <string>
#include <vector>

namespace velmora::win {

inline constexpr const wchar_t *kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The command line Windows runs: the program always in quotes (its path may hold blanks), then each
// argument, quoted when it holds a blank, a tab or a quote (inner quotes and the backslashes before
// them escaped as the C runtime reads them).
std::wstring runCommandLine(const std::wstring &program, const std::vector<std::wstring> &arguments);

// `key` is below HKEY_CURRENT_USER; the default is the Run key (tests use a scratch key).
bool writeRunValue(const std::wstring &name, const std::wstring &command, const std::wstring &key = kRunKey);
// True when the value is gone (also when it never existed).
bool deleteRunValue(const std::wstring &name, const std::wstring &key = kRunKey);
std::optional<std::wstring> readRunValue(const std::wstring &name, const std::wstring &key = kRunKey);

} // namespace velmora::win
