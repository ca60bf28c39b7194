#include "win32/comapartment.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <objbase.h>

namespace velmora::win {

ComApartment::ComApartment()
    // S_FALSE (already initialised the same way) also has to be balanced by CoUninitialize.
    : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
{}

ComApartment::~ComApartment()
{
    if (m_initialized)
        CoUninitialize();
}

} // namespace velmora::win
