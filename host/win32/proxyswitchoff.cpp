#include "win32/proxyswitchoff.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cwchar>
#include <string>

namespace velmora::win {

namespace {

constexpr wchar_t kCommand[] = L"reg add \"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
                               L"Settings\" /v ProxyEnable /t REG_DWORD /d 0 /f";
// Long enough for reg on a busy machine, short enough never to hold up a shutdown for good.
constexpr DWORD kWaitMilliseconds = 10000;
constexpr std::size_t kLineCapacity = MAX_PATH + 64 + sizeof kCommand / sizeof kCommand[0];

// Filled once by prepareProxySwitchOff(), read-only afterwards.
wchar_t g_systemFolder[MAX_PATH];
wchar_t g_processor[MAX_PATH + 16];
wchar_t g_commandLine[kLineCapacity];
std::atomic<bool> g_prepared{false};

} // namespace

void prepareProxySwitchOff()
{
    if (g_prepared.load())
        return;
    const UINT length = GetSystemDirectoryW(g_systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    // The system's own cmd.exe, not whatever ComSpec or PATH name; /d skips the user's AutoRun.
    const std::wstring processor = std::wstring(g_systemFolder) + L"\\cmd.exe";
    const std::wstring line = L"\"" + processor + L"\" /d /c " + kCommand;
    if (line.size() >= kLineCapacity)
        return;
    std::wmemcpy(g_processor, processor.c_str(), processor.size() + 1);
    std::wmemcpy(g_commandLine, line.c_str(), line.size() + 1);
    g_prepared.store(true);
}

bool switchProxyOff()
{
    prepareProxySwitchOff();
    if (!g_prepared.load())
        return false;
    // CreateProcessW may write into the command line, so it gets a copy on the stack.
    wchar_t commandLine[kLineCapacity];
    std::wmemcpy(commandLine, g_commandLine, kLineCapacity);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Started in the system folder: the command processor looks for `reg` in the current folder
    // first, and ours may be anywhere.
    if (!CreateProcessW(g_processor, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        g_systemFolder, &startup, &process))
        return false;
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, kWaitMilliseconds) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

} // namespace velmora::win
