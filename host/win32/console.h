#pragma once
// A console for the GUI program's diagnostics. Win32 and the standard library only.

namespace velmora::win {

enum class ConsoleSource
{
    Parent,    // the console of the process that started us (a command prompt)
    Allocated, // a new one, because a debugger is present and there was no parent console
    None,      // neither: the program runs without a console, as users start it
};

// Attaches to the parent's console or, without one and with a debugger present, allocates one.
// Standard output and error that are not already redirected (to a file or pipe) are then written to
// that console. Call before the first output, so Qt's log also sees the console.
ConsoleSource attachConsole();

} // namespace velmora::win
