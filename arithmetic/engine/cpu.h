// Internal to the arithmetic: which family of kernels the engine runs.
//
// A family is the widest the processor runs, as the C library found out at
// start (the compiler's own feature checks ask the processor again in every
// process, which costs a noticeable part of a short command's time under a
// hypervisor), capped by the environment variable VANTOREL_KERNELS
// ("avx512", "avx2" or "generic"), so that tests and benchmarks can run every
// family a processor has. Off x86-64 the family is always generic: plain
// loops the compiler vectorises for the target.
#pragma once

namespace vantorel::detail {

enum class KernelFamily { Generic, Avx2, Avx512 };

// The family in use, fixed at the first call.
KernelFamily kernelFamily();

// "avx512", "avx2" or "generic".
const char* kernelFamilyName(KernelFamily family);

// AVX-512 Foundation and Doubleword/Quadword, usable (the system saves the
// wide registers).
inline bool hasAvx512() { return kernelFamily() == KernelFamily::Avx512; }

// The same with the 52-bit integer multiply-adds.
bool hasAvx512Ifma();

// AVX2 with fused multiply-add (every processor with AVX2 but a few); true
// with AVX-512 too.
inline bool hasAvx2() { return kernelFamily() >= KernelFamily::Avx2; }

}  // namespace vantorel::detail
