/*
 * Builds a command line that splits back into the same arguments, and writes, deletes and reads it
 * as a string value below HKEY_CURRENT_USER. Each registry function opens the key with just the
 * access it needs and closes it before returning, so no handle is shared between calls.
 */
#include "platform/windows/runkey.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace velmora::win {

namespace {

std::wstring quoted(const std::wstring &argument)
{
    // An empty argument falls through and becomes a pair of quotes; returned bare, it would vanish
    // from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stay as they are.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\'); // before the closing quote
    out.push_back(L'"');
    return out;
}

} // namespace

std::wstring runCommandLine(const std::wstring &program, const std::vector<std::wstring> &arguments)
{
    // The program name is read up to the next quote, with no escapes: it is quoted as it is.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring &argument : arguments)
        line += L" " + quoted(argument);
    return line;
}

bool writeRunValue(const std::wstring &name, const std::wstring &command, const std::wstring &key)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminating zero: a command of 3 characters gives (3 +
    // 1) * 2 = 8.
    const DWORD bytes = DWORD((command.size() + 1) * sizeof(wchar_t));
    const LONG status = RegSetValueExW(handle, name.c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE *>(command.c_str()), bytes);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

bool deleteRunValue(const std::wstring &name, const std::wstring &key)
{
    HKEY handle = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &handle);
    // No key means no value either, which counts as deleted.
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS)
        return false;
    const LONG status = RegDeleteValueW(handle, name.c_str());
    RegCloseKey(handle);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::optional<std::wstring> readRunValue(const std::wstring &name, const std::wstring &key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::wstring> value;
    if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // A registry string may be stored without its terminating zero, so there is room for one
        // character more: 8 bytes give 8 / 2 + 1 = 5 characters. The text is cut at the first zero
        // below.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD read = DWORD(buffer.size() * sizeof(wchar_t));
        if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()),
                             &read) == ERROR_SUCCESS) {
            buffer.resize(buffer.find(L'\0') == std::wstring::npos ? buffer.size() : buffer.find(L'\0'));
            value = buffer;
        }
    }
    RegCloseKey(handle);
    return value;
}

} // namespace velmora::win
