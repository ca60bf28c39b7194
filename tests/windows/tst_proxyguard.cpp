// The proxy guard's Win32 waiting part: it waits on the client's process handle, however the client
// ends (here TerminateProcess, as the task manager ends a program, and a fail-fast exit that runs no
// handler), and then runs the proxy switch-off, writing back the user's own values when they were
// prepared, and only while the proxy still points at the core. Also the single-instance mutex, which the
// system releases with its holder.
#include "check.h"
#include "scratch.h"
#include "win32/instancelock.h"
#include "win32/processwait.h"
#include "win32/proxyswitchoff.h"

#include <windows.h>

#include <atomic>
#include <thread>

using velmora::win::ProcessWait;
using namespace velmora::check;

namespace {

const std::wstring kInternetSettings = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

void proxyOn()
{
    REQUIRE(setUserDword(kInternetSettings, L"ProxyEnable", 1));
    REQUIRE(setUserString(kInternetSettings, L"ProxyServer", L"127.0.0.1:10809"));
    REQUIRE(setUserString(kInternetSettings, L"ProxyOverride", L"localhost;127.*;10.*;192.168.*;<local>"));
}

// This program again as a child, not waited for.
PROCESS_INFORMATION startChild(const char *name)
{
    std::wstring line = L"\"" + selfPath() + L"\" --child " + toWide(name);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        recordFailure(__FILE__, __LINE__, "cannot start a child");
    return process;
}

void closeChild(PROCESS_INFORMATION &process)
{
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace

// A client that runs until it is ended from outside.
CHECK_CHILD(client)
{
    Sleep(INFINITE);
    return 0;
}

// A client that dies without running a single handler of its own.
CHECK_CHILD(failFastClient)
{
    Sleep(300);
    RaiseFailFastException(nullptr, nullptr, 0);
    return 0;
}

// Holds the single-instance mutex when it can: exit code 0 when it got it, 1 when another holds it.
CHECK_CHILD(instance)
{
    void *mutex = velmora::win::takeInstanceMutex(L"velmora-instance-check");
    velmora::win::releaseInstanceMutex(mutex);
    return mutex ? 0 : 1;
}

CHECK_CASE(aProcessThatIsGoneHasEnded)
{
    PROCESS_INFORMATION child = startChild("client");
    const DWORD id = child.dwProcessId;
    TerminateProcess(child.hProcess, 9);
    WaitForSingleObject(child.hProcess, INFINITE);
    closeChild(child);
    CHECK_EQ(velmora::win::waitForProcessEnd(id), ProcessWait::Ended);
}

CHECK_CASE(theGuardSwitchesOffOnlyOnceTheClientIsKilled)
{
    velmora::win::prepareProxyRestore(nullptr);
    proxyOn();
    PROCESS_INFORMATION child = startChild("client");
    std::atomic<bool> switchedOff{false};
    std::atomic<bool> returned{false};
    std::thread guard([&, id = child.dwProcessId] {
        switchedOff = velmora::win::guardProcess(id);
        returned = true;
    });
    Sleep(500);
    CHECK(!returned.load()); // still waiting on the running client
    CHECK_EQ(userDword(kInternetSettings, L"ProxyEnable"), std::optional<std::uint32_t>(1));
    TerminateProcess(child.hProcess, 1); // the task manager's "End task"
    guard.join();
    closeChild(child);
    CHECK(switchedOff.load());
    CHECK_EQ(userDword(kInternetSettings, L"ProxyEnable"), std::optional<std::uint32_t>(0));
    // The plain switch-off leaves server and bypass list as they are.
    CHECK_EQ(userString(kInternetSettings, L"ProxyServer"), std::optional<std::wstring>(L"127.0.0.1:10809"));
}

// The user (or another program) set a proxy of their own while the client ran: the guard leaves it.
CHECK_CASE(theGuardLeavesAProxySetSince)
{
    velmora::win::prepareProxyRestore(nullptr);
    REQUIRE(setUserDword(kInternetSettings, L"ProxyEnable", 1));
    REQUIRE(setUserString(kInternetSettings, L"ProxyServer", L"proxy.corp.example:8080"));
    PROCESS_INFORMATION child = startChild("client");
    std::thread guard([id = child.dwProcessId] { velmora::win::guardProcess(id); });
    Sleep(200);
    TerminateProcess(child.hProcess, 1);
    guard.join();
    closeChild(child);
    CHECK_EQ(userDword(kInternetSettings, L"ProxyEnable"), std::optional<std::uint32_t>(1));
    CHECK_EQ(userString(kInternetSettings, L"ProxyServer"),
             std::optional<std::wstring>(L"proxy.corp.example:8080"));
}

CHECK_CASE(theGuardOutlivesAFailFastExitAndWritesTheUsersProxyBack)
{
    proxyOn();
    PROCESS_INFORMATION child = startChild("failFastClient");
    const velmora::win::ProxyRestore restore{1u, std::wstring(L"http=corp:3128;https=corp:3129"),
                                             std::wstring(L"*.corp.example;<local>")};
    bool prepared = false;
    const bool switchedOff = velmora::win::guardProcess(child.dwProcessId, [&] {
        prepared = true;
        velmora::win::prepareProxyRestore(&restore);
    });
    DWORD exitCode = 0;
    GetExitCodeProcess(child.hProcess, &exitCode);
    closeChild(child);
    velmora::win::prepareProxyRestore(nullptr);
    CHECK(prepared);
    CHECK(switchedOff);
    CHECK(exitCode != 0);
    CHECK_EQ(userDword(kInternetSettings, L"ProxyEnable"), std::optional<std::uint32_t>(1));
    CHECK_EQ(userString(kInternetSettings, L"ProxyServer"),
             std::optional<std::wstring>(L"http=corp:3128;https=corp:3129"));
    CHECK_EQ(userString(kInternetSettings, L"ProxyOverride"),
             std::optional<std::wstring>(L"*.corp.example;<local>"));
}

CHECK_CASE(theInstanceMutexIsHeldUntilItsHolderGoes)
{
    void *mutex = velmora::win::takeInstanceMutex(L"velmora-instance-check");
    REQUIRE(mutex != nullptr);
    CHECK_EQ(runChild("instance"), 1u);
    velmora::win::releaseInstanceMutex(mutex);
    CHECK_EQ(runChild("instance"), 0u);
}
