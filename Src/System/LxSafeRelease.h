#pragma once

// Releases a COM reference if there is one and clears the pointer, so a
// Release operation may run any number of times.
template <class T>
void LxSafeRelease(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}
