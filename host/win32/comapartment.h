#pragma once
// COM for the UI thread, apartment-threaded, for as long as the object lives. Win32 and the standard
// library only.

namespace velmora::win {

class ComApartment final
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

    // False when COM could not be initialised for this thread (then nothing is undone).
    bool initialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

} // namespace velmora::win
