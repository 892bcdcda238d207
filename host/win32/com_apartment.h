#pragma once

#include <objbase.h>

namespace nelvo::win32 {

// COM for the calling thread as a single-threaded apartment, for as long as the object lives.
class ComApartment {
public:
    ComApartment()
        : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (m_initialized)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // False when the thread already had another apartment model.
    bool initialized() const { return m_initialized; }

private:
    bool m_initialized;
};

} // namespace nelvo::win32
