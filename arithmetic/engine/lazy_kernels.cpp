// Internal to the arithmetic: lazy limbs, the running value of a power by a
// one-limb base (limbs.h): the portable kernel, the AVX-512 and AVX2 ones, and
// the generic family's wide lazy limbs.
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cassert>

#include "kernels.h"
#include "limbs.h"

namespace vantorel::detail {

using Wide = std::uint64_t;

// Lazy limbs: each up[i] * f splits into h * 10^9 + l, and l + the h of the
// limb below is a limb again while lazyLimbAfter says so (limbs.h). No carry
// runs from limb to limb.
//
// mulByLimbLazyFrom does limbs [from, n), given the high part of limb from - 1.
static Limb mulByLimbLazyFrom(Limb* rp, const Limb* up, size_t from, size_t n, Limb f, Limb high) {
    for (size_t i = from; i < n; ++i) {
        const Wide t = Wide{up[i]} * f;
        const Wide h = t / kBase;
        rp[i] = static_cast<Limb>(t - h * kBase) + high;
        high = static_cast<Limb>(h);
    }
    return high;
}

Limb mulByLimbLazyPortable(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    return mulByLimbLazyFrom(rp, up, 0, n, f, 0);
}

#if defined(__x86_64__)
// (GCC 12 warns of the intrinsics' own undefined pass-through operands, up
// to mulByLimbLazyIfma.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Eight limbs a step, as in mulByLimbAvx512 (mul_kernels.cpp), from t = u f
// and an estimate of t / 10^9 that is the quotient or one less: the lane's limb, and its high part kept for
// the lane above.
[[gnu::target("avx512f,avx512dq")]] static inline __m512i lazyStep(__m512i t, __m512i q, __m512i& previousHigh) {
    const __m512i base = _mm512_set1_epi64(kBase);
    __m512i r = _mm512_sub_epi64(t, _mm512_mul_epu32(q, base));
    const __mmask8 over = _mm512_cmpge_epu64_mask(r, base);
    r = _mm512_mask_sub_epi64(r, over, r, base);
    q = _mm512_mask_add_epi64(q, over, q, _mm512_set1_epi64(1));
    const __m512i sum = _mm512_add_epi64(r, _mm512_alignr_epi64(q, previousHigh, 7));
    previousHigh = q;
    return sum;
}

// The limbs [i, n) left over by the eight-limb steps, one at a time.
[[gnu::target("avx512f,avx512dq")]] static Limb lazyRest(Limb* rp, const Limb* up, size_t i, size_t n, Limb f,
                                                         __m512i previousHigh) {
    Limb high = 0;
    if (i > 0) {
        alignas(64) std::uint64_t lanes[8];
        _mm512_store_si512(lanes, previousHigh);
        high = static_cast<Limb>(lanes[7]);
    }
    return mulByLimbLazyFrom(rp, up, i, n, f, high);
}

// The estimate in doubles as in mulByLimbAvx512. Here t < 2^32 * 10^9 <
// 4.3 * 10^18 < 2^62, and the estimate is off by less than 8 * 10^-7: t's
// conversion by at most 256 (2.6 * 10^-7 after the scaling), the constant
// 10^-9 by a relative 6.3 * 10^-17 (2.7 * 10^-7), the rounding of the result
// below 2^32 by 2^-22 (2.4 * 10^-7). That is below the bias of 10^-6, so the
// truncation is the quotient or one less, never one more.
static_assert(Wide{0xFFFF'FFFF} * (kBase - 1) < (Wide{1} << 62), "t < 2^62 for the estimate in doubles");
[[gnu::target("avx512f,avx512dq")]] Limb mulByLimbLazyAvx512(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    const __m512i factor = _mm512_set1_epi64(f);
    __m512i previousHigh = _mm512_setzero_si512();  // lane 7: the high part of the limb below the block
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512i u = _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + i)));
        const __m512i t = _mm512_mul_epu32(u, factor);
        const __m512i q =
            _mm512_cvttpd_epi64(_mm512_fmsub_pd(_mm512_cvtepu64_pd(t), _mm512_set1_pd(1e-9), _mm512_set1_pd(1e-6)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i), _mm512_cvtepi64_epi32(lazyStep(t, q, previousHigh)));
    }
    return lazyRest(rp, up, i, n, f, previousHigh);
}

// The estimate from AVX-512 IFMA: with F = floor(f 2^52 / 10^9), the high
// half of u F (u < 2^32) is u f / 10^9 less under 2^-20, in one instruction
// (the power 123456789^9999 takes a sixth less time than with the doubles,
// as a whole process, medians of 20).
[[gnu::target("avx512f,avx512dq,avx512ifma")]] Limb mulByLimbLazyIfma(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    const __m512i factor = _mm512_set1_epi64(f);
    const __m512i scaled = _mm512_set1_epi64(static_cast<long long>((static_cast<unsigned __int128>(f) << 52) / kBase));
    const __m512i zero = _mm512_setzero_si512();
    __m512i previousHigh = zero;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512i u = _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + i)));
        const __m512i t = _mm512_mul_epu32(u, factor);
        const __m512i q = _mm512_madd52hi_epu64(zero, u, scaled);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i), _mm512_cvtepi64_epi32(lazyStep(t, q, previousHigh)));
    }
    return lazyRest(rp, up, i, n, f, previousHigh);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// AVX2: four limbs a step, two steps side by side. The quotient by 10^9 is
// estimated with g = G / 2^53, G the odd one of floor(f 2^53 / 10^9) and the
// number below it, so that u f / 10^9 - 2^-20 < u g <= u f / 10^9 for every
// limb u < 2^32. The limb goes in as the double 2^52 + u (its bits are those
// of u beside 2^52's), and one multiply-add with C = 1.5 * 2^52 - 2^52 g - 1/2
// = 1.5 * 2^52 - (G + 1) / 2 (a whole number, exact) gives u g - 1/2 +
// 1.5 * 2^52 rounded to a whole number, where every double is one: 1.5 * 2^52
// + q', q' the quotient q or q - 1, and never below 0 (from -1/2 up to 0 it
// rounds to 0, a tie to the even one). The low 32 bits of that double are q'
// itself, which is all the products by 10^9 and the final limbs (low halves)
// read of it.
//
// Any split t = q 10^9 + r with r >= 0 keeps the value. For f up to
// kLazyUncorrectedMax the estimate's own split is kept as it is (r < 2 *
// 10^9, lazyLimbAfter's bound); larger factors take the corrected split
// (r < 10^9).
//
// Each step returns its four limbs before the high parts are added and its
// high parts rotated one lane up, [q3, q0, q1, q2]: lane 0 of the limbs above
// takes q3 from there.
template <bool Corrected>
[[gnu::target("avx2,fma")]] static inline __m256i lazyLanesAvx2(const Limb* up, __m256i factor, __m256d g, __m256d c,
                                                                __m256i& rotatedHigh) {
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);  // the bits of 2^52
    const __m256i base = _mm256_set1_epi64x(kBase);
    const __m256i u = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(up)));
    __m256i q = _mm256_castpd_si256(_mm256_fmadd_pd(_mm256_castsi256_pd(_mm256_or_si256(u, magic)), g, c));
    __m256i r = _mm256_sub_epi64(_mm256_mul_epu32(u, factor), _mm256_mul_epu32(q, base));
    if constexpr (Corrected) {
        const __m256i over = _mm256_cmpgt_epi64(r, _mm256_set1_epi64x(kBase - 1));  // all ones where r >= 10^9
        r = _mm256_sub_epi64(r, _mm256_and_si256(over, base));
        q = _mm256_sub_epi64(q, over);
    }
    rotatedHigh = _mm256_permute4x64_epi64(q, _MM_SHUFFLE(2, 1, 0, 3));
    return r;
}

template <bool Corrected>
[[gnu::target("avx2,fma")]] static Limb mulByLimbLazyAvx2Split(Limb* rp, const Limb* up, size_t n, Limb f) {
    const __m256i factor = _mm256_set1_epi64x(f);
    std::uint64_t scaled = static_cast<std::uint64_t>((static_cast<unsigned __int128>(f) << 53) / kBase);  // G
    if (scaled % 2 == 0 && scaled > 0)
        --scaled;  // (0 for f = 0: C is then 1.5 * 2^52 and q' 0)
    const __m256d g = _mm256_set1_pd(static_cast<double>(scaled) * 0x1p-53);
    const __m256d c = _mm256_set1_pd(static_cast<double>(3 * (std::uint64_t{1} << 51) - (scaled + 1) / 2));
    __m256i below = _mm256_setzero_si256();  // lane 0: the high part of the limb below the block
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i lowHigh, highHigh;
        __m256i low = lazyLanesAvx2<Corrected>(up + i, factor, g, c, lowHigh);
        __m256i high = lazyLanesAvx2<Corrected>(up + i + 4, factor, g, c, highHigh);
        low = _mm256_add_epi64(low, _mm256_blend_epi32(lowHigh, below, 0x03));
        high = _mm256_add_epi64(high, _mm256_blend_epi32(highHigh, lowHigh, 0x03));
        below = highHigh;
        // The low halves of the eight lanes, in order.
        const __m256 both = _mm256_shuffle_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high),
                                              _MM_SHUFFLE(2, 0, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i),
                            _mm256_permute4x64_epi64(_mm256_castps_si256(both), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    Limb high = 0;
    if (i > 0)
        high = static_cast<Limb>(_mm256_extract_epi32(below, 0));
    return mulByLimbLazyFrom(rp, up, i, n, f, high);
}

Limb mulByLimbLazyAvx2(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    return f <= kLazyUncorrectedMax ? mulByLimbLazyAvx2Split<false>(rp, up, n, f)
                                    : mulByLimbLazyAvx2Split<true>(rp, up, n, f);
}
#endif  // __x86_64__

Limb mulByLimbLazy(Limb* rp, const Limb* up, size_t n, Limb f) { return kernels().mulByLimbLazy(rp, up, n, f); }

// Tightening is a pass by 1 with the split corrected (l < 10^9): each
// limb's multiple of 10^9, at most 4, goes to the limb above.
Limb tightenLazyPortable(Limb* limbs, size_t n) { return mulByLimbLazyFrom(limbs, limbs, 0, n, 1, 0); }
#if defined(__x86_64__)
Limb tightenLazyAvx512(Limb* limbs, size_t n) { return mulByLimbLazyAvx512(limbs, limbs, n, 1); }
Limb tightenLazyIfma(Limb* limbs, size_t n) { return mulByLimbLazyIfma(limbs, limbs, n, 1); }
Limb tightenLazyAvx2(Limb* limbs, size_t n) { return mulByLimbLazyAvx2Split<true>(limbs, limbs, n, 1); }
#endif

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
