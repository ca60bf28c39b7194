#include "win32/crashguard.h"

#include "win32/proxyswitchoff.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace velmora::win {

namespace {

// An invalid parameter that the C runtime would end the process for: STATUS_INVALID_CRUNTIME_PARAMETER.
constexpr UINT kInvalidParameterExit = 0xC0000417;

LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
_invalid_parameter_handler g_previousInvalidParameter = nullptr;
std::atomic_flag g_switchedOff = ATOMIC_FLAG_INIT;

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS *exception)
{
    switchProxyOffBeforeDeath();
    // The system's crash reporting (or an earlier filter) still gets the crash.
    return g_previousFilter ? g_previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void onTerminate()
{
    switchProxyOffBeforeDeath();
    std::abort();
}

// abort() raises SIGABRT first, and so may anyone else. After the switch-off the signal ends the
// process as it would have without the guard (exit code 3).
void onAbortSignal(int)
{
    switchProxyOffBeforeDeath();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

void onInvalidParameter(const wchar_t *expression, const wchar_t *function, const wchar_t *file,
                        unsigned int line, uintptr_t reserved)
{
    switchProxyOffBeforeDeath();
    if (g_previousInvalidParameter)
        g_previousInvalidParameter(expression, function, file, line, reserved);
    // As the runtime's own handler: the process ends here, it does not go on with a failed call.
    TerminateProcess(GetCurrentProcess(), kInvalidParameterExit);
}

void onPureCall()
{
    switchProxyOffBeforeDeath();
    std::abort();
}

} // namespace

void switchProxyOffBeforeDeath()
{
    if (!g_switchedOff.test_and_set())
        switchProxyOff();
}

void installCrashGuard()
{
    prepareProxySwitchOff();
    g_previousFilter = SetUnhandledExceptionFilter(onUnhandledException);
    std::set_terminate(onTerminate);
    std::signal(SIGABRT, onAbortSignal);
    g_previousInvalidParameter = _set_invalid_parameter_handler(onInvalidParameter);
    _set_purecall_handler(onPureCall);
}

} // namespace velmora::win
