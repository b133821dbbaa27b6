// Internal to the arithmetic's AVX2 kernels: four 64-bit lanes split by 10^9.
//
// A lane below 2^38 is split in integers (splitSmallLanes). For a larger one
// the quotient by 10^9 comes from one multiply-add in doubles: a
// value v < 2^52 is the double 2^52 + v when its bits are put beside 2^52's;
// with b = B / 2^52 for a whole B (so that 2^52 b = B exactly), the
// multiply-add of 2^52 + v with b and C = 2^52 - B - 1/2 (exact: it lies where
// doubles are halves) is 2^52 + v b - 1/2 rounded once to a whole number. With
// v b at most the true quotient and less than a quarter below it, that is
// 2^52 + q or 2^52 + q - 1, whose low bits are the estimate; below 2^52 (v b
// under 1/2, so q = 0) the maximum with 2^52 takes it to 0. One step on the
// remainder corrects the estimate.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include "limbs.h"

namespace vantorel::detail {

// x = q * 10^9 + r with r < 10^9, from the estimate 2^52 + e (the bits of a
// double), e = q or q - 1.
[[gnu::target("avx2,fma")]] inline void correctLanes(__m256i x, __m256d estimate, __m256i& q, __m256i& r) {
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);  // the bits of 2^52
    const __m256i base = _mm256_set1_epi64x(kBase);
    q = _mm256_sub_epi64(_mm256_castpd_si256(estimate), magic);
    // Below 2 * 10^9 < 2^32: the low 32 bits of x less those of q 10^9.
    r = _mm256_and_si256(_mm256_sub_epi64(x, _mm256_mul_epu32(q, base)), _mm256_set1_epi64x(0xffffffff));
    const __m256i over = _mm256_cmpgt_epi64(r, _mm256_set1_epi64x(kBase - 1));  // all ones where r >= 10^9
    r = _mm256_sub_epi64(r, _mm256_and_si256(over, base));
    q = _mm256_sub_epi64(q, over);
}

// The estimate 2^52 + e for v = `lanes` < 2^50 and b = B / 2^52.
[[gnu::target("avx2,fma")]] inline __m256d estimateLanes(__m256i lanes, double B) {
    constexpr double kTwo52 = 4503599627370496.0;
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);
    const __m256d value = _mm256_castsi256_pd(_mm256_or_si256(lanes, magic));
    return _mm256_max_pd(_mm256_fmadd_pd(value, _mm256_set1_pd(B / kTwo52), _mm256_set1_pd(kTwo52 - B - 0.5)),
                         _mm256_set1_pd(kTwo52));
}

// x < 2^38 in each lane, split exactly in integers: x div 10^9 is y div d for
// y = x div 2^9 < 2^29 and d = 10^9 / 2^9 = 1953125, and that is y M div 2^52
// for M = ceil(2^52 / d) = 2305843010 < 2^32: M d - 2^52 = 1535754 < 2^23, so
// y M / 2^52 exceeds y / d by less than 2^29 2^23 / (d 2^52) = 1 / d, which
// does not reach the next whole number.
inline constexpr std::uint64_t kSmallLanesBelow = std::uint64_t{1} << 38;
namespace small_lanes {
inline constexpr std::uint64_t kD = kBase >> 9;
inline constexpr std::uint64_t kM = 2305843010;
static_assert(kD << 9 == kBase, "10^9 = 2^9 d");
static_assert(kM == ((std::uint64_t{1} << 52) + kD - 1) / kD, "M = ceil(2^52 / d)");
static_assert(kM < (std::uint64_t{1} << 32) && (kSmallLanesBelow >> 9) <= (std::uint64_t{1} << 29),
              "y and M are 32-bit factors of one product");
static_assert(kM * kD - (std::uint64_t{1} << 52) < (std::uint64_t{1} << 23), "y M / 2^52 - y / d < 1 / d");
}  // namespace small_lanes
[[gnu::target("avx2,fma")]] inline void splitSmallLanes(__m256i x, __m256i& q, __m256i& r) {
    q = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 9), _mm256_set1_epi64x(small_lanes::kM)), 52);
    r = _mm256_sub_epi64(x, _mm256_mul_epu32(q, _mm256_set1_epi64x(kBase)));
}

// A column of at most 16 rows, x <= 16 (10^9 - 1)^2 < 2^64: v = x div 2^14
// < 2^50, B = floor(2^66 / 10^9), so that v b is x / 10^9 less under 1/4 (the
// truncation of b, under 2^-52, times v) and 2 * 10^-5 (the bits dropped).
[[gnu::target("avx2,fma")]] inline void splitColumnLanes(__m256i x, __m256i& q, __m256i& r) {
    correctLanes(x, estimateLanes(_mm256_srli_epi64(x, 14), 73786976294.0), q, r);
}

// As splitColumnLanes without its last step: q is the quotient or one less,
// and r = x - q 10^9 < 2 * 10^9 (so that its low 32 bits are all of it).
[[gnu::target("avx2,fma")]] inline void splitColumnLanesRoughly(__m256i x, __m256i& q, __m256i& r) {
    const __m256d estimate = estimateLanes(_mm256_srli_epi64(x, 14), 73786976294.0);
    q = _mm256_sub_epi64(_mm256_castpd_si256(estimate), _mm256_set1_epi64x(0x4330000000000000));
    r = _mm256_and_si256(_mm256_sub_epi64(x, _mm256_mul_epu32(q, _mm256_set1_epi64x(kBase))),
                         _mm256_set1_epi64x(0xffffffff));
}

// The low 32 bits of the four lanes, as four limbs.
[[gnu::target("avx2,fma")]] inline __m128i packLanes(__m256i lanes) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
}

// Four 64-bit lanes, the wide lanes of the carrying into limbs (ntt_passes.h
// says what each does): the AVX2 family's and the AVX-512 family's.
struct Avx2Wide {
    using V = __m256i;
    static constexpr size_t kCount = 4;
    [[gnu::target("avx2,fma")]] static V widen(const std::uint32_t* at) {
        return _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    }
    [[gnu::target("avx2,fma")]] static V splat(std::uint64_t x) {
        return _mm256_set1_epi64x(static_cast<long long>(x));
    }
    [[gnu::target("avx2,fma")]] static V add(V a, V b) { return _mm256_add_epi64(a, b); }
    [[gnu::target("avx2,fma")]] static V sub(V a, V b) { return _mm256_sub_epi64(a, b); }
    [[gnu::target("avx2,fma")]] static V mul(V a, V b) { return _mm256_mul_epu32(a, b); }
    [[gnu::target("avx2,fma")]] static V masked(V v, V mask) { return _mm256_and_si256(v, mask); }
    [[gnu::target("avx2,fma")]] static V either(V a, V b) { return _mm256_or_si256(a, b); }
    [[gnu::target("avx2,fma")]] static V above(V v, V m) { return _mm256_cmpgt_epi64(v, m); }
    [[gnu::target("avx2,fma")]] static V rotate(V v) { return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(2, 1, 0, 3)); }
    [[gnu::target("avx2,fma")]] static V lowFrom(V v, V below) { return _mm256_blend_epi32(v, below, 0x03); }
    [[gnu::target("avx2,fma")]] static void split(V x, V& q, V& r) { splitColumnLanes(x, q, r); }
    [[gnu::target("avx2,fma")]] static void store(Limb* at, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), packLanes(v));
    }
    [[gnu::target("avx2,fma")]] static bool any(V v) { return !_mm256_testz_si256(v, v); }
    [[gnu::target("avx2,fma")]] static std::uint64_t first(V v) {
        return static_cast<std::uint64_t>(_mm256_extract_epi64(v, 0));
    }
};

}  // namespace vantorel::detail

#endif  // __x86_64__
