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

constexpr wchar_t kKey[] = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kCoreServer[] = L"127.0.0.1:10809";
constexpr wchar_t kCommand[] = L"reg add \"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
                               L"Settings\" /v ProxyEnable /t REG_DWORD /d 0 /f";
// Long enough for reg on a busy machine, short enough never to hold up a shutdown for good.
constexpr DWORD kWaitMilliseconds = 10000;
constexpr std::size_t kLineCapacity = MAX_PATH + 64 + sizeof kCommand / sizeof kCommand[0];
// A write-back line: reg.exe's path, the key, a value name and the user's value, quoted.
constexpr std::size_t kRestoreCapacity = 8192;
constexpr int kRestoreLines = 3;

// Filled once by prepareProxySwitchOff(), read-only afterwards.
wchar_t g_systemFolder[MAX_PATH];
wchar_t g_processor[MAX_PATH + 16];
wchar_t g_regTool[MAX_PATH + 16];
wchar_t g_commandLine[kLineCapacity];
std::atomic<bool> g_prepared{false};

// The write-back, rewritten by prepareProxyRestore(): 0 none, 1 being written, 2 ready.
wchar_t g_restoreLines[kRestoreLines][kRestoreCapacity];
std::atomic<int> g_restoreState{0};
// CreateProcessW may write into its command line, so each run gets a copy here (not on the stack: a
// crash handler may have little of it).
wchar_t g_scratch[kRestoreCapacity];
std::atomic_flag g_scratchBusy = ATOMIC_FLAG_INIT;

// Quoted as the C runtime splits a command line into arguments: backslashes before a quote doubled.
void appendQuoted(std::wstring &line, const std::wstring &argument)
{
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

std::wstring regLine(const wchar_t *valueName, const wchar_t *type, const std::wstring *data)
{
    std::wstring line;
    appendQuoted(line, g_regTool);
    line += data ? L" add " : L" delete ";
    appendQuoted(line, kKey);
    line += L" /v ";
    line += valueName;
    if (data) {
        line += L" /t ";
        line += type;
        line += L" /d ";
        appendQuoted(line, *data);
    }
    line += L" /f";
    return line;
}

// Runs one prepared command line without a window, started in the system folder, and waits.
bool runLine(const wchar_t *application, const wchar_t *line, std::size_t capacity)
{
    while (g_scratchBusy.test_and_set())
        Sleep(1);
    std::wmemcpy(g_scratch, line, capacity < kRestoreCapacity ? capacity : kRestoreCapacity);
    g_scratch[kRestoreCapacity - 1] = L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Started in the system folder: the command processor looks for `reg` in the current folder
    // first, and ours may be anywhere.
    const BOOL started = CreateProcessW(application, g_scratch, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                        nullptr, g_systemFolder, &startup, &process);
    g_scratchBusy.clear();
    if (!started)
        return false;
    DWORD exitCode = 1;
    if (WaitForSingleObject(process.hProcess, kWaitMilliseconds) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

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
    const std::wstring regTool = std::wstring(g_systemFolder) + L"\\reg.exe";
    const std::wstring line = L"\"" + processor + L"\" /d /c " + kCommand;
    if (line.size() >= kLineCapacity)
        return;
    std::wmemcpy(g_processor, processor.c_str(), processor.size() + 1);
    std::wmemcpy(g_regTool, regTool.c_str(), regTool.size() + 1);
    std::wmemcpy(g_commandLine, line.c_str(), line.size() + 1);
    g_prepared.store(true);
}

void prepareProxyRestore(const ProxyRestore *restore)
{
    prepareProxySwitchOff();
    g_restoreState.store(1);
    if (!restore || !g_prepared.load()) {
        g_restoreState.store(0);
        return;
    }
    const std::wstring enable = restore->enable ? std::to_wstring(*restore->enable) : std::wstring();
    const std::wstring lines[kRestoreLines] = {
        regLine(L"ProxyEnable", L"REG_DWORD", restore->enable ? &enable : nullptr),
        regLine(L"ProxyServer", L"REG_SZ", restore->server ? &*restore->server : nullptr),
        regLine(L"ProxyOverride", L"REG_SZ", restore->bypass ? &*restore->bypass : nullptr),
    };
    for (const std::wstring &line : lines) {
        if (line.size() >= kRestoreCapacity) {
            g_restoreState.store(0);
            return;
        }
    }
    for (int i = 0; i < kRestoreLines; ++i)
        std::wmemcpy(g_restoreLines[i], lines[i].c_str(), lines[i].size() + 1);
    g_restoreState.store(2);
}

bool isProxyRestorePrepared()
{
    return g_restoreState.load() == 2;
}

bool isProxyOurs()
{
    DWORD enable = 0;
    DWORD size = sizeof enable;
    if (RegGetValueW(HKEY_CURRENT_USER, kKeyPath, L"ProxyEnable", RRF_RT_REG_DWORD, nullptr, &enable,
                     &size) != ERROR_SUCCESS ||
        enable == 0)
        return false;
    // Room for the core's entrance and one character more; a longer value does not fit: not ours either.
    wchar_t server[sizeof kCoreServer / sizeof kCoreServer[0] + 1] = {};
    size = sizeof server;
    if (RegGetValueW(HKEY_CURRENT_USER, kKeyPath, L"ProxyServer", RRF_RT_REG_SZ, nullptr, server, &size) !=
        ERROR_SUCCESS)
        return false;
    return std::wcscmp(server, kCoreServer) == 0;
}

bool switchProxyOff()
{
    prepareProxySwitchOff();
    if (!g_prepared.load())
        return false;
    if (!isProxyOurs())
        return true;
    if (g_restoreState.load() == 2) {
        bool allRan = true;
        for (const auto &line : g_restoreLines)
            allRan = runLine(g_regTool, line, kRestoreCapacity) && allRan;
        return allRan;
    }
    return runLine(g_processor, g_commandLine, kLineCapacity);
}

std::wstring switchOffCommandLines()
{
    prepareProxySwitchOff();
    if (g_restoreState.load() != 2)
        return g_commandLine;
    std::wstring text;
    for (const auto &line : g_restoreLines)
        text += std::wstring(line) + L"\n";
    return text;
}

} // namespace velmora::win
