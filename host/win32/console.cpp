#include "win32/console.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <io.h>

namespace velmora::win {

namespace {

// A stream the parent redirected keeps its file or pipe; only an unbound one goes to the console.
void bindToConsole(std::FILE *stream)
{
    const int descriptor = _fileno(stream);
    const intptr_t handle = descriptor >= 0 ? _get_osfhandle(descriptor) : -1;
    // -2 is the runtime's mark for a standard stream that had no handle at start.
    const bool bound = handle != -1 && handle != -2 && handle != 0 &&
                       GetFileType(reinterpret_cast<HANDLE>(handle)) != FILE_TYPE_UNKNOWN;
    if (bound)
        return;
    if (std::freopen("CONOUT$", "w", stream))
        std::setvbuf(stream, nullptr, _IONBF, 0);
}

} // namespace

ConsoleSource attachConsole()
{
    ConsoleSource source = ConsoleSource::None;
    // Access denied: this process already has a console (the one it was started with).
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)
        source = ConsoleSource::Parent;
    else if (IsDebuggerPresent() && AllocConsole())
        source = ConsoleSource::Allocated;
    else
        return ConsoleSource::None;
    bindToConsole(stdout);
    bindToConsole(stderr);
    return source;
}

} // namespace velmora::win
