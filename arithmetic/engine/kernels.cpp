// Internal to the engine: the table of the family's entry points, filled once.
#include "kernels.h"

#include "cpu.h"
#include "ntt_field.h"
#include "tuning.h"

namespace vantorel::detail {

namespace {

// Above kLazyFactorMax the lazy kernels do not serve. There the AVX2 family
// has no vector product by one limb, and wide lazy limbs take 0.26 of its
// time (pow 999999999 9999, as with the generic family); the AVX-512 product
// by one limb is a little faster than wide lazy limbs (0.94 of their time).
// The generic family has no vector kernel for lazy limbs: wide lazy limbs
// for every base.
Kernels choose() {
#if defined(__x86_64__)
    if (kernelFamily() == KernelFamily::Avx512) {
        static const ntt::TransformFamily transforms = ntt::avx512Family();
        return {mulByLimbAvx512,     addRowsAvx512,
                mulShortAvx512,      hasAvx512Ifma() ? mulByLimbLazyIfma : mulByLimbLazyAvx512,
                OneLimbPower::Lazy,  OneLimbPower::Plain,
                kNttThresholdAvx512, kNttThresholdAvx512,
                &transforms};
    }
    if (kernelFamily() == KernelFamily::Avx2) {
        static const ntt::TransformFamily transforms = ntt::avx2Family();
        return {mulByLimbPortable,      addRowsAvx2,       mulShortAvx2,      mulByLimbLazyAvx2, OneLimbPower::Lazy,
                OneLimbPower::WideLazy, kNttThresholdAvx2, kNttThresholdAvx2, &transforms};
    }
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    static const ntt::TransformFamily transforms = ntt::vector128Family();
#else
    static const ntt::TransformFamily transforms = ntt::scalarFamily();
#endif
    return {mulByLimbPortable,
            addRowsPlain,
            nullptr,
            mulByLimbLazyPortable,
            OneLimbPower::WideLazy,
            OneLimbPower::WideLazy,
            kNttThresholdGeneric,
            kNttThresholdUnbalancedGeneric,
            &transforms};
}

}  // namespace

const Kernels& kernels() {
    static const Kernels chosen = choose();
    return chosen;
}

}  // namespace vantorel::detail
