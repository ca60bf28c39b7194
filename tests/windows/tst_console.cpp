// The GUI program's console: the parent's when it has one, a new one only under a debugger, none for
// a user's ordinary start; and output the parent redirected stays redirected.
#include "check.h"
#include "scratch.h"
#include "win32/console.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using velmora::win::ConsoleSource;
using namespace velmora::check;

namespace {

std::wstring probe()
{
    const std::wstring self = selfPath();
    return L"\"" + self.substr(0, self.find_last_of(L'\\') + 1) + L"consoleprobe.exe\"";
}

// What the probe reports: the source, and whether standard output reaches the console. Wine's C
// runtime cannot re-open a stdout that had no handle at start (its freopen refuses), so there only the
// process's handle is compared; Windows runs compare the runtime's stream too.
std::uint32_t report(ConsoleSource source, bool toConsole)
{
    const bool runtimeToo = toConsole && !std::getenv("VELMORA_CHECK_UNDER_WINE");
    return std::uint32_t(source) * 4 + (toConsole ? 1 : 0) + (runtimeToo ? 2 : 0);
}

std::uint32_t ignoringRuntimeUnderWine(std::uint32_t reported)
{
    return std::getenv("VELMORA_CHECK_UNDER_WINE") ? reported & ~2u : reported;
}

// A console of this process's own, whatever it was started with.
bool haveConsole()
{
    FreeConsole();
    return AllocConsole() != 0;
}

// The probe started as Windows starts a GUI program: no console of its own (Wine would otherwise
// share ours with it) and no standard handles, or `output` when the parent redirects.
std::uint32_t runProbe(bool underDebugger = false, void *output = nullptr)
{
    return runProgram(probe(), {.flags = DETACHED_PROCESS,
                                .underDebugger = underDebugger,
                                .setStandardHandles = true,
                                .output = output});
}

} // namespace

CHECK_CASE(a_parentConsoleIsAttached)
{
    REQUIRE(haveConsole());
    CHECK_EQ(ignoringRuntimeUnderWine(runProbe()), report(ConsoleSource::Parent, true));
}

CHECK_CASE(b_redirectedOutputStaysRedirected)
{
    REQUIRE(haveConsole());
    const ScratchFolder folder;
    const std::filesystem::path log = folder.path() / "out.txt";
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE file = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    CHECK_EQ(ignoringRuntimeUnderWine(runProbe(false, file)), report(ConsoleSource::Parent, false));
    CloseHandle(file);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    CHECK(text.str().find("probe output") != std::string::npos);
}

CHECK_CASE(c_withoutConsoleAndDebuggerNoneIsCreated)
{
    FreeConsole();
    CHECK_EQ(ignoringRuntimeUnderWine(runProbe()), report(ConsoleSource::None, false));
}

CHECK_CASE(d_underADebuggerOneIsAllocated)
{
    FreeConsole();
    CHECK_EQ(ignoringRuntimeUnderWine(runProbe(true)), report(ConsoleSource::Allocated, true));
}
