/*
 * Runs the registered cases one after another and turns their failures into the exit code. Static
 * registration objects fill two tables before main starts; main then runs either one child
 * function, when called with --child and a name, or the cases. Failed checks reach recordFailure,
 * which prints them and raises the counter that main resets before each case and reads after it. A
 * case that needs a separate process uses runChild, which starts the same executable again and
 * returns its exit code, if asked with this process as its debugger.
 */
#include "check.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace velmora::check {

namespace {

struct Entry
{
    const char *name;
    CaseFunction function;
};
struct ChildEntry
{
    const char *name;
    ChildFunction function;
};

// A static inside the function is built on first use, so registrations in other source files can
// add to it whatever order their static objects are initialised in.
std::vector<Entry> &cases()
{
    static std::vector<Entry> all;
    return all;
}

std::vector<ChildEntry> &children()
{
    static std::vector<ChildEntry> all;
    return all;
}

int g_failuresInCase = 0;

// Serves a child started under runChild(..., underDebugger = true) until it ends.
std::uint32_t debugUntilExit(const PROCESS_INFORMATION &process)
{
    for (;;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE))
            return 0xFFFFFFFF;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case EXIT_PROCESS_DEBUG_EVENT:
            if (event.dwProcessId == process.dwProcessId) {
                // The process stays suspended at this event until it is continued, so it is let go
                // before the loop is left.
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                return event.u.ExitProcess.dwExitCode;
            }
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            // The file handle that comes with this event belongs to the debugger; left open, it
            // would leak into this long-running process.
            CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The loader's breakpoint is ours to pass; anything else goes back to the child.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
}

} // namespace

CaseRegistration::CaseRegistration(const char *name, CaseFunction function)
{
    cases().push_back({name, function});
}

ChildRegistration::ChildRegistration(const char *name, ChildFunction function)
{
    children().push_back({name, function});
}

void recordFailure(const char *file, int line, const std::string &what)
{
    ++g_failuresInCase;
    std::fprintf(stderr, "    FAIL %s:%d: %s\n", file, line, what.c_str());
}

std::string toUtf8(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    // The first call only measures, the second fills. Passing the length keeps the terminator out
    // of the count: the two characters 日本 give a size of 6.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring toWide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::wstring selfPath()
{
    wchar_t path[MAX_PATH * 2];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    return std::wstring(path, length);
}

std::uint32_t runProgram(std::wstring commandLine, const RunOptions &options)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (options.setStandardHandles) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = static_cast<HANDLE>(options.output);
    }
    PROCESS_INFORMATION process{};
    const DWORD flags = options.flags | (options.underDebugger ? DEBUG_ONLY_THIS_PROCESS : 0);
    // Handles are inherited only when there is an output to pass on. With setStandardHandles and
    // no output the program gets null standard handles instead.
    const BOOL inherit = options.output ? TRUE : FALSE;
    // CreateProcessW may write into the command line, which is why it is taken by value and passed
    // as a mutable buffer.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inherit, flags, nullptr, nullptr,
                        &startup, &process)) {
        recordFailure(__FILE__, __LINE__, "cannot start " + toUtf8(commandLine));
        return 0xFFFFFFFF;
    }
    DWORD exitCode = 0xFFFFFFFF;
    if (options.underDebugger) {
        exitCode = debugUntilExit(process);
    } else {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

std::uint32_t runChild(const char *name, const RunOptions &options)
{
    return runProgram(L"\"" + selfPath() + L"\" --child " + toWide(name), options);
}

} // namespace velmora::check

int main(int argc, char **argv)
{
    using namespace velmora::check;
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        for (const ChildEntry &child : children()) {
            if (std::strcmp(child.name, argv[2]) == 0)
                return child.function();
        }
        return 250;
    }

    int failedCases = 0;
    for (const Entry &entry : cases()) {
        g_failuresInCase = 0;
        // REQUIRE records its failure before it throws CaseStopped, so that handler has nothing to
        // add. Other standard exceptions are recorded here, and the next case still runs.
        try {
            entry.function();
        } catch (const CaseStopped &) {
        } catch (const std::exception &error) {
            recordFailure(__FILE__, __LINE__, std::string("exception: ") + error.what());
        }
        std::printf("%s %s\n", g_failuresInCase ? "FAIL" : "PASS", entry.name);
        // Counts cases, not checks: a case with three failed checks adds one.
        failedCases += g_failuresInCase ? 1 : 0;
    }
    std::printf("%d of %zu cases failed\n", failedCases, cases().size());
    std::fflush(stdout);
    return failedCases;
}
