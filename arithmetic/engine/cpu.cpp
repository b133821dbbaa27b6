// Which family of kernels the engine runs: the processor's widest, capped by
// VANTOREL_KERNELS.
#include "cpu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine.h"

#if defined(__x86_64__)
// The C library's header is written in C: clang's C++ has no _Bool.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#endif

namespace vantorel::detail {

namespace {

KernelFamily processorFamily() {
#if defined(__x86_64__)
    if (CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512DQ))
        return KernelFamily::Avx512;
    if (CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(FMA))
        return KernelFamily::Avx2;
#endif
    return KernelFamily::Generic;
}

// An unknown name caps nothing.
KernelFamily requestedFamily() {
    const char* name = std::getenv("VANTOREL_KERNELS");
    for (const KernelFamily family : {KernelFamily::Generic, KernelFamily::Avx2})
        if (name && std::strcmp(name, kernelFamilyName(family)) == 0)
            return family;
    return KernelFamily::Avx512;
}

}  // namespace

KernelFamily kernelFamily() {
    static const KernelFamily family = std::min(processorFamily(), requestedFamily());
    return family;
}

const char* kernelFamilyName(KernelFamily family) {
    switch (family) {
    case KernelFamily::Avx512:
        return "avx512";
    case KernelFamily::Avx2:
        return "avx2";
    case KernelFamily::Generic:
        break;
    }
    return "generic";
}

bool hasAvx512Ifma() {
#if defined(__x86_64__)
    static const bool has = hasAvx512() && CPU_FEATURE_ACTIVE(AVX512_IFMA);
    return has;
#else
    return false;
#endif
}

}  // namespace vantorel::detail

namespace vantorel {

const char* KernelFamilyInUse() { return detail::kernelFamilyName(detail::kernelFamily()); }

}  // namespace vantorel
