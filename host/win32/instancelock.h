#pragma once
// The single-instance lock on Windows: a named mutex in the session's namespace, held by the running
// client and released by the system however the client ends. Win32 and the standard library only.

#include <string>

namespace velmora::win {

// Creates the mutex "Local\<name>"; the handle when this process is the first to hold it, else null
// (another process of the session has it, or it could not be created).
void *takeInstanceMutex(const std::wstring &name);
void releaseInstanceMutex(void *mutex);

} // namespace velmora::win
