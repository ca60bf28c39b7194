#include "win32/crashguard.h"

#include "win32/proxyswitchoff.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace velmora::win {

namespace {

LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
std::atomic_flag g_switchedOff = ATOMIC_FLAG_INIT;

void switchOffOnce()
{
    if (!g_switchedOff.test_and_set())
        switchProxyOff();
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS *exception)
{
    switchOffOnce();
    // The system's crash reporting (or an earlier filter) still gets the crash.
    return g_previousFilter ? g_previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void onTerminate()
{
    switchOffOnce();
    std::abort();
}

} // namespace

void installCrashGuard()
{
    prepareProxySwitchOff();
    g_previousFilter = SetUnhandledExceptionFilter(onUnhandledException);
    std::set_terminate(onTerminate);
}

} // namespace velmora::win
