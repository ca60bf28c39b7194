// The proxy switch-off command through the command processor, the write-back of the user's own proxy,
// only over a proxy that still points at the core, and every way the client ends that must run it: the
// end of the session, an unhandled exception, std::terminate, abort() and SIGABRT, an invalid parameter
// and a pure virtual call. Each checks the real per-user Internet Settings of the (private) prefix.
#include "check.h"
#include "scratch.h"
#include "win32/crashguard.h"
#include "win32/hostmessages.h"
#include "win32/proxyswitchoff.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <fstream>

using velmora::win::HostMessageAction;
using namespace velmora::check;

namespace {

const std::wstring kInternetSettings = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The state the tunnel leaves behind while connected.
void proxyOn()
{
    REQUIRE(setUserDword(kInternetSettings, L"ProxyEnable", 1));
    REQUIRE(setUserString(kInternetSettings, L"ProxyServer", L"127.0.0.1:10809"));
    REQUIRE(setUserString(kInternetSettings, L"ProxyOverride", L"localhost;127.*;10.*;192.168.*;<local>"));
}

// A proxy the user (or another program) set: not the core's.
void usersProxyOn()
{
    REQUIRE(setUserDword(kInternetSettings, L"ProxyEnable", 1));
    REQUIRE(setUserString(kInternetSettings, L"ProxyServer", L"127.0.0.1:7890"));
    REQUIRE(setUserString(kInternetSettings, L"ProxyOverride", L"<local>"));
}

std::optional<std::uint32_t> proxyEnable()
{
    return userDword(kInternetSettings, L"ProxyEnable");
}

// Stands in for the system's crash handling (an earlier filter the guard hands on to): ends the
// child with the exception's code, without a debugger or a report dialog.
LONG WINAPI endWithExceptionCode(EXCEPTION_POINTERS *exception)
{
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void crash()
{
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

} // namespace

CHECK_CHILD(crashGuarded)
{
    SetUnhandledExceptionFilter(endWithExceptionCode);
    velmora::win::installCrashGuard();
    crash();
}

// Without the guard the proxy stays on: shows that the checks below can fail.
CHECK_CHILD(crashUnguarded)
{
    SetUnhandledExceptionFilter(endWithExceptionCode);
    crash();
}

CHECK_CHILD(terminateGuarded)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#ifdef _MSC_VER
    _set_abort_behavior(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
#endif
    velmora::win::installCrashGuard();
    std::terminate();
}

CHECK_CHILD(abortGuarded)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    velmora::win::installCrashGuard();
    std::abort();
}

CHECK_CHILD(abortSignalGuarded)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    velmora::win::installCrashGuard();
    std::raise(SIGABRT);
    return 0;
}

// Without the guard abort() leaves the proxy on: shows that the rows below can fail.
CHECK_CHILD(abortUnguarded)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::abort();
}

// The C runtime's invalid-parameter and pure-call handlers. MSVC's runtime calls them itself; the
// msvcrt that MinGW links under Wine does not route its own faults to handlers set through MinGW, so
// these children call the handler the guard installed, as the runtime would.
CHECK_CHILD(invalidParameterGuarded)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    velmora::win::installCrashGuard();
    const _invalid_parameter_handler installed = _set_invalid_parameter_handler(nullptr);
    _set_invalid_parameter_handler(installed);
    if (!installed)
        return 99;
    installed(nullptr, nullptr, nullptr, 0, 0);
    return 0; // the runtime's caller would go on with a failed call: the guard must not return
}

CHECK_CHILD(pureCallGuarded)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    velmora::win::installCrashGuard();
    const _purecall_handler installed = _set_purecall_handler(nullptr);
    _set_purecall_handler(installed);
    if (!installed)
        return 99;
    installed();
    return 0;
}

CHECK_CASE(switchOffLeavesServerAndBypassAlone)
{
    proxyOn();
    CHECK(velmora::win::switchProxyOff());
    CHECK_EQ(proxyEnable(), std::optional<std::uint32_t>(0));
    CHECK_EQ(userString(kInternetSettings, L"ProxyServer"), std::optional<std::wstring>(L"127.0.0.1:10809"));
    CHECK_EQ(userString(kInternetSettings, L"ProxyOverride"),
             std::optional<std::wstring>(L"localhost;127.*;10.*;192.168.*;<local>"));
}

CHECK_CASE(aRegPlantedInTheCurrentFolderIsNotRun)
{
    const ScratchFolder folder;
    const std::filesystem::path marker = folder.path() / "planted-ran.txt";
    for (const char *name : {"reg.bat", "reg.cmd"}) {
        std::ofstream script(folder.path() / name);
        script << "@echo planted> \"" << marker.string() << "\"\r\n";
    }
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    REQUIRE(SetCurrentDirectoryW(folder.path().c_str()));
    proxyOn();
    const bool ran = velmora::win::switchProxyOff();
    SetCurrentDirectoryW(previous);
    CHECK(ran);
    CHECK(!std::filesystem::exists(marker));
    CHECK_EQ(proxyEnable(), std::optional<std::uint32_t>(0));
}

CHECK_CASE(sessionEndSwitchesOffOnlyWhenItReallyEnds)
{
    proxyOn();
    // wParam FALSE: the shutdown was cancelled, the client goes on.
    CHECK_EQ(velmora::win::handleHostMessage(nullptr, WM_ENDSESSION, FALSE, 0), HostMessageAction::None);
    CHECK_EQ(proxyEnable(), std::optional<std::uint32_t>(1));
    CHECK_EQ(velmora::win::handleHostMessage(nullptr, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF),
             HostMessageAction::ProxySwitchedOff);
    CHECK_EQ(proxyEnable(), std::optional<std::uint32_t>(0));
}

CHECK_CASE(crashesSwitchOffBeforeTheProcessDies)
{
    struct Row
    {
        const char *child;
        std::uint32_t exitCode;
        std::uint32_t proxyAfter;
        bool usersOwn = false; // the user's proxy is on, not the core's
    };
    const Row rows[] = {
        {"crashUnguarded", EXCEPTION_ACCESS_VIOLATION, 1},
        {"crashGuarded", EXCEPTION_ACCESS_VIOLATION, 0},
        {"terminateGuarded", 3, 0}, // abort()'s exit code
        {"abortUnguarded", 3, 1},
        {"abortGuarded", 3, 0},
        {"abortSignalGuarded", 3, 0},
        {"invalidParameterGuarded", 0xC0000417, 0},
        {"pureCallGuarded", 3, 0},
        {"crashGuarded", EXCEPTION_ACCESS_VIOLATION, 1, true},
    };
    for (const Row &row : rows) {
        std::printf("  row: %s%s\n", row.child, row.usersOwn ? " over the user's proxy" : "");
        if (row.usersOwn)
            usersProxyOn();
        else
            proxyOn();
        CHECK_EQ(runChild(row.child), row.exitCode);
        CHECK_EQ(proxyEnable(), std::optional<std::uint32_t>(row.proxyAfter));
        if (row.usersOwn)
            CHECK_EQ(userString(kInternetSettings, L"ProxyServer"),
                     std::optional<std::wstring>(L"127.0.0.1:7890"));
    }
}

// The user's own values written back by the same switch-off (reg.exe from the system folder, quoted
// as its command line is split): present values added, absent ones deleted; without them the plain
// switch-off again.
CHECK_CASE(theUsersOwnProxyIsWrittenBack)
{
    struct Row
    {
        const char *name;
        velmora::win::ProxyRestore restore;
    };
    const Row rows[] = {
        {"company proxy", {1u, std::wstring(L"proxy.corp.example:8080"), std::wstring(L"*.corp;<local>")}},
        {"quotes, backslashes and spaces", {0u, std::wstring(L"a \\\"b\\ c\\"), std::wstring(L"")}},
        {"non-ASCII", {1u, std::wstring(L"代理.example:3128"), std::nullopt}},
        {"nothing set", {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Row &row : rows) {
        std::printf("  row: %s\n", row.name);
        proxyOn();
        velmora::win::prepareProxyRestore(&row.restore);
        CHECK(velmora::win::isProxyRestorePrepared());
        velmora::win::switchProxyOff();
        CHECK_EQ(proxyEnable(), row.restore.enable);
        CHECK_EQ(userString(kInternetSettings, L"ProxyServer"), row.restore.server);
        CHECK_EQ(userString(kInternetSettings, L"ProxyOverride"), row.restore.bypass);
    }
    velmora::win::prepareProxyRestore(nullptr);
    CHECK(!velmora::win::isProxyRestorePrepared());
    proxyOn();
    CHECK(velmora::win::switchProxyOff());
    CHECK_EQ(proxyEnable(), std::optional<std::uint32_t>(0));
    CHECK_EQ(userString(kInternetSettings, L"ProxyServer"), std::optional<std::wstring>(L"127.0.0.1:10809"));
}

// Every switch-off reads first and writes only over a proxy still pointing at the core: one the user
// or another program set since, or one already off, stays as it is, write-back prepared or not.
CHECK_CASE(onlyAProxyStillOursIsSwitchedOff)
{
    struct Row
    {
        const char *name;
        std::uint32_t enable;
        const wchar_t *server;
        bool restorePrepared;
        std::uint32_t enableAfter;
        const wchar_t *serverAfter;
    };
    const wchar_t *ours = L"127.0.0.1:10809";
    const Row rows[] = {
        {"ours", 1, ours, false, 0, ours},
        {"ours, the user's proxy to write back", 1, ours, true, 1, L"proxy.corp.example:8080"},
        {"another program's", 1, L"127.0.0.1:7890", false, 1, L"127.0.0.1:7890"},
        {"another program's, a write-back prepared", 1, L"127.0.0.1:7890", true, 1, L"127.0.0.1:7890"},
        {"switched off already, a write-back prepared", 0, ours, true, 0, ours},
        {"the core's address with more after it", 1, L"127.0.0.1:108090", false, 1, L"127.0.0.1:108090"},
    };
    const velmora::win::ProxyRestore company{1u, std::wstring(L"proxy.corp.example:8080"),
                                             std::wstring(L"*.corp;<local>")};
    for (const Row &row : rows) {
        std::printf("  row: %s\n", row.name);
        REQUIRE(setUserDword(kInternetSettings, L"ProxyEnable", row.enable));
        REQUIRE(setUserString(kInternetSettings, L"ProxyServer", row.server));
        velmora::win::prepareProxyRestore(row.restorePrepared ? &company : nullptr);
        CHECK(velmora::win::switchProxyOff());
        CHECK_EQ(proxyEnable(), std::optional<std::uint32_t>(row.enableAfter));
        CHECK_EQ(userString(kInternetSettings, L"ProxyServer"), std::optional<std::wstring>(row.serverAfter));
    }
    velmora::win::prepareProxyRestore(nullptr);
}
