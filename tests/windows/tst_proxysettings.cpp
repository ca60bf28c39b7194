// The user's own proxy values read in-process with the registry API (the seam's Windows side): DWORD
// and strings, non-ASCII text, absent values and a missing key, and values of another type.
#include "check.h"
#include "platform/windows/windowsproxysettings.h"
#include "scratch.h"

#include <windows.h>

using velmora::ProxySettings;
using velmora::WindowsProxySettings;
using namespace velmora::check;

// Writes registry values and checks what WindowsProxySettings::read makes of them. ProxyEnable,
// ProxyServer and ProxyOverride become enable, server and bypass, each of them optional on its
// own. The outer optional must be filled in all these cases, even for a missing key, so "nothing
// set" is a result and not a failure.
CHECK_CASE(readsTheThreeValues)
{
    const ScratchKey key(L"ProxySettings");
    REQUIRE(setUserDword(key.path(), L"ProxyEnable", 1));
    REQUIRE(setUserString(key.path(), L"ProxyServer", L"http=代理.example:3128;https=corp:3129"));
    REQUIRE(setUserString(key.path(), L"ProxyOverride", L"*.corp.example;<local>"));
    const std::optional<ProxySettings> settings = WindowsProxySettings(key.path()).read();
    REQUIRE(settings.has_value());
    CHECK_EQ(settings->enable, std::optional<std::uint32_t>(1));
    // The two Chinese characters take three UTF-8 bytes each, spelled as escapes so that the
    // expected bytes do not depend on the compiler's character set.
    CHECK_EQ(settings->server,
             std::optional<std::string>("http=\xE4\xBB\xA3\xE7\x90\x86.example:3128;https=corp:3129"));
    CHECK_EQ(settings->bypass, std::optional<std::string>("*.corp.example;<local>"));
}

CHECK_CASE(absentAndEmptyValues)
{
    const ScratchKey key(L"ProxySettings");
    // The key exists here, so enable and server are missing as values.
    REQUIRE(createUserKey(key.path()));
    REQUIRE(setUserString(key.path(), L"ProxyOverride", L""));
    const std::optional<ProxySettings> settings = WindowsProxySettings(key.path()).read();
    REQUIRE(settings.has_value());
    CHECK(!settings->enable.has_value());
    CHECK(!settings->server.has_value());
    // An empty string that is present stays distinct from an absent value.
    CHECK_EQ(settings->bypass, std::optional<std::string>(""));
}

CHECK_CASE(aMissingKeyReadsAsNothingSet)
{
    const ScratchKey key(L"ProxySettings");
    // This subkey is never created.
    const std::optional<ProxySettings> settings = WindowsProxySettings(key.path() + L"\\Missing").read();
    REQUIRE(settings.has_value());
    CHECK(*settings == ProxySettings{});
}

CHECK_CASE(valuesOfAnotherTypeCountAsAbsent)
{
    const ScratchKey key(L"ProxySettings");
    // The text "1" must not be parsed into a number, nor the number 8080 below turned into text.
    REQUIRE(setUserString(key.path(), L"ProxyEnable", L"1"));
    REQUIRE(setUserDword(key.path(), L"ProxyServer", 8080));
    const std::optional<ProxySettings> settings = WindowsProxySettings(key.path()).read();
    REQUIRE(settings.has_value());
    CHECK(!settings->enable.has_value());
    CHECK(!settings->server.has_value());
}

CHECK_CASE(theUsersOwnKeyIsTheDefault)
{
    // This is the real key of the user running the check, and both values stay as written when the
    // case ends.
    const std::wstring internetSettings = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    REQUIRE(setUserDword(internetSettings, L"ProxyEnable", 0));
    REQUIRE(setUserString(internetSettings, L"ProxyServer", L"corp:8080"));
    const std::optional<ProxySettings> settings = WindowsProxySettings().read();
    REQUIRE(settings.has_value());
    // Zero is a value that is present, and the server is still read while the proxy is off.
    CHECK_EQ(settings->enable, std::optional<std::uint32_t>(0));
    CHECK_EQ(settings->server, std::optional<std::string>("corp:8080"));
}
