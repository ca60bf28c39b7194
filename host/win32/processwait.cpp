/*
 * Waits on the client's process handle and switches the proxy off only once the client's end is
 * certain.
 */
#include "win32/processwait.h"

#include "win32/proxyswitchoff.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace velmora::win {

ProcessWait waitForProcessEnd(unsigned long processId)
{
    // SYNCHRONIZE is the only right the wait needs; the open handle also keeps the id from being
    // reused meanwhile.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process)
        // No such process any more: it ended before the guard could open it.
        return GetLastError() == ERROR_INVALID_PARAMETER ? ProcessWait::Ended : ProcessWait::Unwatchable;
    const DWORD result = WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    return result == WAIT_OBJECT_0 ? ProcessWait::Ended : ProcessWait::Unwatchable;
}

bool guardProcess(unsigned long processId, const std::function<void()> &beforeSwitchOff)
{
    prepareProxySwitchOff();
    // An unwatchable client may still be running and using the proxy, so nothing is switched off
    // then.
    if (waitForProcessEnd(processId) != ProcessWait::Ended)
        return false;
    if (beforeSwitchOff)
        beforeSwitchOff();
    return switchProxyOff();
}

} // namespace velmora::win
