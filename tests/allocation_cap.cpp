/*
 * Replaces malloc and realloc with versions that check the size and one shared flag, then forward
 * to glibc's own entry points.
 */
#include "allocation_cap.h"

#include <atomic>
#include <cerrno>

namespace {
// Constant-initialized, so it already reads false for allocations made before main; atomic because
// any thread may allocate while a test switches it.
std::atomic<bool> capped = false;
}

namespace vantorel::testing_support {
void armAllocationCap([[maybe_unused]] bool on) {
#if !defined(__SANITIZE_ADDRESS__)
    capped = on;
#endif
}
}  // namespace vantorel::testing_support

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

// The C library's own, unless capped and the block is larger than the cap.
void* malloc(std::size_t size) {
    // Exactly 8 MiB still passes; one byte more is refused.
    if (size > vantorel::testing_support::kAllocationCap && capped.load(std::memory_order_relaxed)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

void* realloc(void* block, std::size_t size) {
    // The new total counts, not the growth: 7 MiB to 9 MiB is refused, and the caller still owns
    // the untouched old block.
    if (size > vantorel::testing_support::kAllocationCap && capped.load(std::memory_order_relaxed)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, size);
}
}
#endif
