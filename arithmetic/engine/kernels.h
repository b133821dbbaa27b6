// Internal to the engine: the entry points of the processor's family of
// kernels, in one table filled once (kernels.cpp) from the family cpu.h
// found, so that nothing else in the engine asks which family runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "limbs.h"

namespace vantorel::detail {

namespace ntt {
struct TransformFamily;
}

struct Kernels {
    // rp[0, n) = up[0, n) * f, mulByLimb's contract (limbs.h).
    Limb (*mulByLimb)(Limb* rp, const Limb* up, size_t n, Limb f);
    // out[j + t] += up[j] * v[t] for j < un, t < rows <= 8: the column
    // array's rows (kernel_support.h).
    void (*addRows)(std::uint64_t* out, const Limb* up, size_t un, const Limb* v, size_t rows);
    // A product by an operand of at most kShortOperandLimbs limbs summed in
    // registers, or null where the column array serves.
    void (*mulShort)(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn);
    // A pass of lazy limbs, mulByLimbLazy's contract.
    Limb (*mulByLimbLazy)(Limb* rp, const Limb* up, size_t n, Limb f);
    // Lazy limbs tightened, tightenLazy's contract.
    Limb (*tightenLazy)(Limb* limbs, size_t n);
    // How a power keeps its running value by a one-limb base (oneLimbPower).
    OneLimbPower oneLimbPower;
    // The shorter operand's length from which products go to the
    // transforms, and against an operand at least kUnbalancedProduct times
    // longer (nttThreshold, nttThresholdUnbalanced).
    size_t nttThreshold, nttThresholdUnbalanced;
    // The transforms' passes, Garner's digits and carrying (ntt_field.h).
    const ntt::TransformFamily* transforms;
};

const Kernels& kernels();

// The column array's rows compiled for each family (mul_kernels.cpp,
// kernels_avx512.cpp, kernels_avx2.cpp).
void addRowsPlain(std::uint64_t* out, const Limb* up, size_t un, const Limb* v, size_t rows);
#if defined(__x86_64__)
void addRowsAvx512(std::uint64_t* out, const Limb* up, size_t un, const Limb* v, size_t rows);
void addRowsAvx2(std::uint64_t* out, const Limb* up, size_t un, const Limb* v, size_t rows);
#endif

}  // namespace vantorel::detail
