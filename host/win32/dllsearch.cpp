/*
 * Replaces the process-wide default DLL search order in one call; libraries already loaded stay
 * loaded.
 */
#include "win32/dllsearch.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace velmora::win {

bool restrictDllSearch()
{
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR) != 0;
}

} // namespace velmora::win
