#pragma once
// The proxy guard's wait on Windows: the client's process handle. Win32 and the standard library only.

#include <functional>

namespace velmora::win {

enum class ProcessWait
{
    Ended,      // the process has ended (or was already gone)
    Unwatchable // it runs but cannot be opened for waiting
};

// Waits, without a time limit, until the process with this id has ended.
ProcessWait waitForProcessEnd(unsigned long processId);

// The guard's whole watch: waits for the process to end, runs `beforeSwitchOff` (the host prepares the
// user's own values there, as they are at that moment), then the proxy switch-off (with the write-back
// prepared by prepareProxyRestore, if any). True when it switched off.
bool guardProcess(unsigned long processId, const std::function<void()> &beforeSwitchOff = {});

} // namespace velmora::win
