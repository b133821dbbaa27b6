// Mapping a buffer's pages in one call.
#include "engine.h"
#include "tuning.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdint>

namespace vantorel {

void prefault(void* data, size_t bytes) {
#if defined(__linux__)
    // Linux 5.14 and later: older systems refuse it, and then the pages are
    // faulted in as they are written.
    constexpr std::uintptr_t kPage = 4096;
    if (bytes < detail::kPrefaultBytes)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (at + bytes) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace vantorel
