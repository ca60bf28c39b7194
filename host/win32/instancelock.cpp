/*
 * Uses the existence of a named mutex as the lock, so a second taker fails at once instead of
 * waiting.
 */
#include "win32/instancelock.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace velmora::win {

void *takeInstanceMutex(const std::wstring &name)
{
    const std::wstring fullName = L"Local\\" + name;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, fullName.c_str());
    if (!mutex)
        return nullptr;
    // CreateMutexW also returns a handle when the name exists; keeping that one would hold the
    // name after its owner ended.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

void releaseInstanceMutex(void *mutex)
{
    if (!mutex)
        return;
    ReleaseMutex(static_cast<HANDLE>(mutex));
    CloseHandle(static_cast<HANDLE>(mutex));
}

} // namespace velmora::win
