// A GUI program, as torvik is, that sets up its console and reports through its exit code what it got:
// four times the console source, plus 1 when the process's standard output handle is a console, plus 2
// when the C runtime's stdout writes to a console. It also prints one line to stdout.
#include "win32/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace {

// Only a console takes console output (GetConsoleMode would need read access, which the runtime's
// write-only stream lacks).
bool isConsole(HANDLE handle)
{
    DWORD written = 0;
    return handle && handle != INVALID_HANDLE_VALUE &&
           WriteConsoleW(handle, L"probe\n", 6, &written, nullptr);
}

} // namespace

int main()
{
    const velmora::win::ConsoleSource source = velmora::win::attachConsole();
    const int descriptor = _fileno(stdout);
    const intptr_t runtimeHandle = descriptor >= 0 ? _get_osfhandle(descriptor) : -1;
    const bool processConsole = isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool runtimeConsole = runtimeHandle > 0 && isConsole(reinterpret_cast<HANDLE>(runtimeHandle));
    std::printf("probe output\n");
    std::fflush(stdout);
    return int(source) * 4 + (processConsole ? 1 : 0) + (runtimeConsole ? 2 : 0);
}
