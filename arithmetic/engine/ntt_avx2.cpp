// Internal to the transforms: the AVX2 family, eight residues a vector, the
// Montgomery product on the even and the odd lanes side by side; the levels
// inside two vectors by 128-bit, 64-bit and 32-bit interleaves. And the
// carrying into limbs, four coefficients at a time (the AVX-512 family's
// too).
#if defined(__x86_64__)
#include <immintrin.h>

#include <cassert>

#include "lanes_avx2.h"

#define LANES_TARGET [[gnu::target("avx2")]]
#include "ntt_passes.h"

namespace vantorel::detail::ntt {

namespace {

struct Avx2Lanes {
    using V = __m256i;
    static constexpr size_t kCount = 8;
    static constexpr size_t kRadix = 4;
    LANES_TARGET static V load(const u32* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    LANES_TARGET static void store(u32* at, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }
    LANES_TARGET static V splat(u32 value) { return _mm256_set1_epi32(static_cast<int>(value)); }
    LANES_TARGET static V add(V a, V b) { return _mm256_add_epi32(a, b); }
    LANES_TARGET static V sub(V a, V b) { return _mm256_sub_epi32(a, b); }
    LANES_TARGET static V below(V r, u32 m) { return _mm256_min_epu32(r, _mm256_sub_epi32(r, splat(m))); }
    LANES_TARGET static V addBack(V d, u32 m) { return _mm256_min_epu32(d, _mm256_add_epi32(d, splat(m))); }
    LANES_TARGET static V montgomery(V a, V b, u32 m, u32 k) {
        const V even = _mm256_mul_epu32(a, b);
        const V odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
        const V evenT = _mm256_add_epi64(even, _mm256_mul_epu32(_mm256_mul_epu32(even, splat(k)), splat(m)));
        const V oddT = _mm256_add_epi64(odd, _mm256_mul_epu32(_mm256_mul_epu32(odd, splat(k)), splat(m)));
        return _mm256_blend_epi32(_mm256_srli_epi64(evenT, 32), oddT, 0xAA);
    }
    LANES_TARGET static V reversed(V v) {
        return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }
    // H = 4 pairs the 128-bit halves of lo and hi, H = 2 the 64-bit pairs of
    // each half, H = 1 neighbouring residues.
    template <size_t H>
    LANES_TARGET static void split(V lo, V hi, V& x, V& y) {
        if constexpr (H == 4) {
            x = _mm256_permute2x128_si256(lo, hi, 0x20);
            y = _mm256_permute2x128_si256(lo, hi, 0x31);
        } else if constexpr (H == 2) {
            x = _mm256_unpacklo_epi64(lo, hi);
            y = _mm256_unpackhi_epi64(lo, hi);
        } else {
            const __m256 l = _mm256_castsi256_ps(lo), h = _mm256_castsi256_ps(hi);
            x = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
            y = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1)));
        }
    }
    template <size_t H>
    LANES_TARGET static void join(V x, V y, V& lo, V& hi) {
        if constexpr (H == 4) {
            lo = _mm256_permute2x128_si256(x, y, 0x20);
            hi = _mm256_permute2x128_si256(x, y, 0x31);
        } else if constexpr (H == 2) {
            lo = _mm256_unpacklo_epi64(x, y);
            hi = _mm256_unpackhi_epi64(x, y);
        } else {
            lo = _mm256_unpacklo_epi32(x, y);
            hi = _mm256_unpackhi_epi32(x, y);
        }
    }
};

}  // namespace

TransformFamily avx2Family() { return familyOf<Avx2Lanes>(avx2CarryDigits); }

// Four residues as 64-bit lanes.
[[gnu::target("avx2")]] static inline __m256i widen(const u32* p) {
    return _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
// Lanes rotated one up, [v3, v0, v1, v2]: lane 0 of the next step's rotation
// takes v3 from here.
[[gnu::target("avx2")]] static inline __m256i rotate(__m256i v) {
    return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(2, 1, 0, 3));
}

// Four coefficients a step: x_k = a + P1 y2 + y3 low + (y3 high of the
// coefficient below), P1 P2 = high 10^9 + low, is at most kColumnMax (4.7 *
// 10^16, ntt_field.h) and splits on its own into Q 10^9 + R; the limb is R +
// the Q below (under 2 * 10^9), less 10^9 where it reaches that, plus the 1 taken so from the limb
// below. What is worth 10^9 more comes from the lane below by one
// permutation (the top lane from the step below), so no step waits for
// another. A limb that still reaches 10^9 (it was 999999999 before the 1:
// rare) is settled at the end.
[[gnu::target("avx2,fma")]] void avx2CarryDigits(Limb* rp, const u32* r1, const u32* y2, const u32* y3, size_t count) {
    const __m256i p1 = _mm256_set1_epi64x(kP1);
    const __m256i low = _mm256_set1_epi64x(static_cast<long long>(kP1P2Low));
    const __m256i high = _mm256_set1_epi64x(static_cast<long long>(kP1P2High));
    const __m256i base = _mm256_set1_epi64x(kBase);
    const __m256i top = _mm256_set1_epi64x(kBase - 1);
    __m256i highBelow = _mm256_setzero_si256();
    __m256i quotientBelow = _mm256_setzero_si256();
    __m256i carryBelow = _mm256_setzero_si256();  // all ones where 1 is carried
    __m256i unsettled = _mm256_setzero_si256();
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        if (k % kStopInterval == 0)
            checkStop();
        const __m256i z3 = widen(y3 + k);
        const __m256i h = rotate(_mm256_mul_epu32(z3, high));
        const __m256i x =
            _mm256_add_epi64(_mm256_add_epi64(widen(r1 + k), _mm256_mul_epu32(widen(y2 + k), p1)),
                             _mm256_add_epi64(_mm256_mul_epu32(z3, low), _mm256_blend_epi32(h, highBelow, 0x03)));
        highBelow = h;
        __m256i q, r;
        splitColumnLanes(x, q, r);
        q = rotate(q);
        __m256i limb = _mm256_add_epi64(r, _mm256_blend_epi32(q, quotientBelow, 0x03));
        quotientBelow = q;
        const __m256i over = rotate(_mm256_cmpgt_epi64(limb, top));
        limb = _mm256_sub_epi64(limb, _mm256_and_si256(_mm256_cmpgt_epi64(limb, top), base));
        limb = _mm256_sub_epi64(limb, _mm256_blend_epi32(over, carryBelow, 0x03));
        carryBelow = over;
        unsettled = _mm256_or_si256(unsettled, _mm256_cmpgt_epi64(limb, top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rp + k), packLanes(limb));
    }
    // The rest one at a time, from what the last step passes up.
    u64 carry = 0;
    if (k > 0) {
        carry = static_cast<u64>(_mm256_extract_epi64(highBelow, 0)) +
                static_cast<u64>(_mm256_extract_epi64(quotientBelow, 0)) +
                (static_cast<u64>(_mm256_extract_epi64(carryBelow, 0)) & 1);
    }
    carry = carryDigits(rp, r1, y2, y3, k, count, carry);
    // The sum fits count + 1 limbs, and an unsettled limb below only takes
    // from the top.
    assert(carry < kBase);
    rp[count] = static_cast<Limb>(carry);
    if (!_mm256_testz_si256(unsettled, unsettled)) [[unlikely]]
        settle(rp, count + 1);
}

}  // namespace vantorel::detail::ntt

#endif  // __x86_64__
