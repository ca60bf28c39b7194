/*
 * Reads three proxy values from one registry key of the current user and returns each as its own
 * optional. read() opens the key once with query rights only, hands the handle to readDword() and
 * readString(), and closes it before returning; strings leave as UTF-8. A missing key still gives
 * a result, with empty fields, while any other failure to open it gives nullopt, so a caller can
 * tell "nothing set" from "could not look".
 */
#include "platform/windows/windowsproxysettings.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace velmora {

namespace {

std::string toUtf8(const std::wstring &text)
{
    // WideCharToMultiByte treats a length of zero as an error, so empty text is answered before
    // the call.
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::optional<std::uint32_t> readDword(HKEY key, const wchar_t *name)
{
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // The size check alone is not enough: the string "1" with its terminator also takes 4 bytes,
    // and only the type tells it from a DWORD.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

std::optional<std::string> readString(HKEY key, const wchar_t *name)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // One spare element is added to the reported size: 10 bytes give 5 + 1 = 6 elements. If the
    // value outgrows the buffer between the two queries, the second one fails and the value counts
    // as absent.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = DWORD(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &read) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The byte count includes a terminator if one was stored, and the registry does not guarantee
    // one, so the text is built by length and trailing nulls are stripped.
    std::wstring text(buffer.data(), read / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return toUtf8(text);
}

} // namespace

WindowsProxySettings::WindowsProxySettings(std::wstring keyPath)
    : m_keyPath(std::move(keyPath))
{}

std::optional<ProxySettings> WindowsProxySettings::read() const
{
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExW(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND)
        return ProxySettings{};
    if (opened != ERROR_SUCCESS)
        return std::nullopt;
    ProxySettings settings;
    settings.enable = readDword(key, L"ProxyEnable");
    settings.server = readString(key, L"ProxyServer");
    settings.bypass = readString(key, L"ProxyOverride");
    RegCloseKey(key);
    return settings;
}

} // namespace velmora
