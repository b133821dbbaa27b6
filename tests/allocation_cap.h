// A cap on single allocations, for tests of what happens when memory runs
// out: while armed, malloc and realloc refuse any block larger than
// kAllocationCap (8 MiB). The test program links allocation_cap.cpp, whose
// malloc stands in front of the C library's. Under AddressSanitizer, which
// keeps malloc to itself, arming does nothing: such a test either sets
// ASan's max_allocation_size_mb where it is registered or skips.
#pragma once

#include <cstddef>

namespace vantorel::testing_support {

inline constexpr std::size_t kAllocationCap = std::size_t{8} << 20;

void armAllocationCap(bool on);

}  // namespace vantorel::testing_support
