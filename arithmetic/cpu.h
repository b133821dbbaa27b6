// Internal to the arithmetic: which of its kernels the processor runs, as the
// C library found out at start. (The compiler's own feature checks ask the
// processor again in every process, which costs a noticeable part of a short
// command's time under a hypervisor.)
#pragma once

// The C library's header is written in C: clang's C++ has no _Bool.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

namespace vantorel::detail {

// AVX-512 Foundation and Doubleword/Quadword, usable (the system saves the
// wide registers).
inline bool hasAvx512() {
    static const bool has = CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512DQ);
    return has;
}

// The same with the 52-bit integer multiply-adds.
inline bool hasAvx512Ifma() {
    static const bool has = hasAvx512() && CPU_FEATURE_ACTIVE(AVX512_IFMA);
    return has;
}

// AVX2 with fused multiply-add (every processor with AVX2 but a few).
inline bool hasAvx2() {
    static const bool has = CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(FMA);
    return has;
}

}  // namespace vantorel::detail
