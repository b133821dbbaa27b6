// Internal to the engine: the table of the family's entry points, filled once.
#include "kernels.h"

#include "cpu.h"
#include "ntt_field.h"
#include "tuning.h"

namespace vantorel::detail {

namespace {

// The generic family has no vector kernel for lazy limbs: wide lazy limbs
// (three scalar multiplies for eighteen digits) serve its powers by a
// one-limb base.
Kernels choose() {
#if defined(__x86_64__)
    if (kernelFamily() == KernelFamily::Avx512) {
        static const ntt::TransformFamily transforms = ntt::avx512Family();
        return {
            .mulByLimb = mulByLimbAvx512,
            .addRows = addRowsAvx512,
            .mulShort = mulShortAvx512,
            .mulByLimbLazy = hasAvx512Ifma() ? mulByLimbLazyIfma : mulByLimbLazyAvx512,
            .tightenLazy = hasAvx512Ifma() ? tightenLazyIfma : tightenLazyAvx512,
            .oneLimbPower = OneLimbPower::Lazy,
            .nttThreshold = kNttThresholdAvx512,
            .nttThresholdUnbalanced = kNttThresholdAvx512,
            .transforms = &transforms,
        };
    }
    if (kernelFamily() == KernelFamily::Avx2) {
        static const ntt::TransformFamily transforms = ntt::avx2Family();
        return {
            .mulByLimb = mulByLimbPortable,
            .addRows = addRowsAvx2,
            .mulShort = mulShortAvx2,
            .mulByLimbLazy = mulByLimbLazyAvx2,
            .tightenLazy = tightenLazyAvx2,
            .oneLimbPower = OneLimbPower::Lazy,
            .nttThreshold = kNttThresholdAvx2,
            .nttThresholdUnbalanced = kNttThresholdAvx2,
            .transforms = &transforms,
        };
    }
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    static const ntt::TransformFamily transforms = ntt::vector128Family();
#else
    static const ntt::TransformFamily transforms = ntt::scalarFamily();
#endif
    return {
        .mulByLimb = mulByLimbPortable,
        .addRows = addRowsPlain,
        .mulShort = nullptr,
        .mulByLimbLazy = mulByLimbLazyPortable,
        .tightenLazy = tightenLazyPortable,
        .oneLimbPower = OneLimbPower::WideLazy,
        .nttThreshold = kNttThresholdGeneric,
        .nttThresholdUnbalanced = kNttThresholdUnbalancedGeneric,
        .transforms = &transforms,
    };
}

}  // namespace

const Kernels& kernels() {
    static const Kernels chosen = choose();
    return chosen;
}

}  // namespace vantorel::detail
