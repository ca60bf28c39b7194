// Wine 8 (Debian 12) has no bcryptprimitives.dll, whose ProcessPrng the Go runtime (1.22 and newer)
// requires at start-up on Windows 10 and later. This stand-in, put into the checks' throw-away Wine
// prefix only, answers ProcessPrng from the system random generator so the real core can be loaded
// under Wine. Real Windows has the DLL; nothing ships this one.
#include <windows.h>

#include <bcrypt.h>

extern "C" __declspec(dllexport) BOOL WINAPI ProcessPrng(PBYTE data, SIZE_T size)
{
    while (size > 0) {
        const ULONG part = size > 0x40000000 ? 0x40000000 : ULONG(size);
        if (BCryptGenRandom(nullptr, data, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
            return FALSE;
        data += part;
        size -= part;
    }
    return TRUE;
}
