// Internal to the arithmetic: lazy limbs, the running value of a power by a
// one-limb base (limbs.h): the portable kernel and its tightening (the
// families' own are kernels_avx512.cpp and kernels_avx2.cpp), settling, and
// the generic family's wide lazy limbs.
#include <cassert>

#include "kernel_support.h"
#include "kernels.h"
#include "limbs.h"

namespace vantorel::detail {

Limb mulByLimbLazyPortable(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    return mulByLimbLazyFrom(rp, up, 0, n, f, 0);
}

Limb mulByLimbLazy(Limb* rp, const Limb* up, size_t n, Limb f) { return kernels().mulByLimbLazy(rp, up, n, f); }

// Tightening is a pass by 1 with the split corrected (l < 10^9): each
// limb's multiple of 10^9, at most 4, goes to the limb above.
Limb tightenLazyPortable(Limb* limbs, size_t n) { return mulByLimbLazyFrom(limbs, limbs, 0, n, 1, 0); }

Limb tightenLazy(Limb* limbs, size_t n) { return kernels().tightenLazy(limbs, n); }

void settleLazy(std::vector<Limb>& limbs) {
    Wide carry = 0;
    for (Limb& limb : limbs) {
        const Wide sum = limb + carry;
        limb = static_cast<Limb>(sum % kBase);
        carry = sum / kBase;
    }
    for (; carry; carry /= kBase)
        limbs.push_back(static_cast<Limb>(carry % kBase));
    normalise(limbs);
}

// Wide lazy limbs. With F = floor(f 2^64 / 10^18), the high half of u F is
// q = floor(u f / 10^18) or one less, for every u < 2^64 (u F / 2^64 is u f /
// 10^18 less under u / 2^64 < 1), so r = u f - q 10^18 is below 2 * 10^18 and
// needs only the low halves of the two products. r + the q of the limb below
// (below 2^64 * 10^9 / 10^18 < 1.9 * 10^10) stays under 2^64: no carry runs
// from limb to limb, and no correction is needed. Three multiplies for
// eighteen digits where the narrow lazy limbs take three for nine.
OneLimbPower oneLimbPower() { return kernels().oneLimbPower; }

WideLimb mulByWideLazy(WideLimb* rp, const WideLimb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    const WideLimb scaled = static_cast<WideLimb>((static_cast<unsigned __int128>(f) << 64) / kWideBase);
    WideLimb high = 0;
    for (size_t i = 0; i < n; ++i) {
        const WideLimb u = up[i];
        const WideLimb q = static_cast<WideLimb>((static_cast<unsigned __int128>(u) * scaled) >> 64);
        rp[i] = u * f - q * kWideBase + high;
        high = q;
    }
    return high;
}

std::vector<Limb> settleWideLazy(std::span<const WideLimb> wide) {
    std::vector<Limb> limbs;
    limbs.reserve(2 * wide.size() + 2);
    WideLimb carry = 0;  // at most 19: a wide limb is below 2^64 < 19 * 10^18
    for (const WideLimb limb : wide) {
        WideLimb low = limb % kWideBase + carry;
        carry = limb / kWideBase;
        if (low >= kWideBase) {
            low -= kWideBase;
            ++carry;
        }
        limbs.push_back(static_cast<Limb>(low % kBase));
        limbs.push_back(static_cast<Limb>(low / kBase));
    }
    for (; carry; carry /= kBase)
        limbs.push_back(static_cast<Limb>(carry % kBase));
    normalise(limbs);
    return limbs;
}

}  // namespace vantorel::detail
