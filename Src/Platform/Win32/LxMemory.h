// Memory the platform layer is about to fill in one go.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace lxplat {

// Maps the whole pages of a fresh block before it is written. Touching them
// one by one costs a fault each, and on a virtual machine a fault costs tens
// of microseconds: a few megabytes of samples or pixels took longer than the
// copy into them. Pages already mapped are left as they are; a kernel that
// cannot do this leaves the faults to the writes.
inline void PrefaultForWrite(void* data, size_t size)
{
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    constexpr size_t kWorthIt = size_t(256) << 10;
    if (!data || size < kWorthIt)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

} // namespace lxplat
