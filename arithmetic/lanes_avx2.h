// Internal to the arithmetic's AVX2 kernels: four 64-bit lanes split by 10^9,
// and lanes passed one lane up.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include "limbs.h"

namespace vantorel::detail {

// x = q * 10^9 + r, r < 10^9, in each lane, for x < 2^64 (q < 1.9 * 10^10).
// The quotient is estimated in doubles as x / 10^9 - 10^-5: the conversion,
// the constant and the rounding are off by less than 6 * 10^-6 in all, so
// its truncation is q or q - 1 (0 where q is 0), and one step corrects it.
// The remainder of the estimate is below 2^32, so the low 32 bits of the
// estimate's multiple of 10^9 give it. The conversions AVX2 lacks are made
// from the two 32-bit halves of a lane (2^52 + v has the bits of v, exactly),
// the truncation by rounding toward zero.
[[gnu::target("avx2,fma")]] inline void splitLanes(__m256i x, __m256i& q, __m256i& r) {
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);  // the bits of 2^52
    const __m256d two52 = _mm256_set1_pd(4503599627370496.0);
    const __m256i low32 = _mm256_set1_epi64x(0xffffffff);
    const __m256i base = _mm256_set1_epi64x(kBase);
    const __m256d low = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(x, low32), magic)), two52);
    const __m256d high = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(x, 32), magic)), two52);
    const __m256d value = _mm256_fmadd_pd(high, _mm256_set1_pd(4294967296.0), low);  // x, rounded once
    const __m256d estimate = _mm256_round_pd(_mm256_fmsub_pd(value, _mm256_set1_pd(1e-9), _mm256_set1_pd(1e-5)),
                                             _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    q = _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(estimate, two52)), magic);
    r = _mm256_and_si256(_mm256_sub_epi64(x, _mm256_mul_epu32(q, base)), low32);
    const __m256i over = _mm256_cmpgt_epi64(r, _mm256_set1_epi64x(kBase - 1));  // all ones where r >= 10^9
    r = _mm256_sub_epi64(r, _mm256_and_si256(over, base));
    q = _mm256_sub_epi64(q, over);
}

// Lane k gets lane k - 1 of `lanes`, lane 0 the top lane of `below`.
[[gnu::target("avx2,fma")]] inline __m256i fromBelow(__m256i lanes, __m256i below) {
    const __m256i rotated = _mm256_permute4x64_epi64(lanes, _MM_SHUFFLE(2, 1, 0, 3));
    return _mm256_blend_epi32(rotated, _mm256_permute4x64_epi64(below, _MM_SHUFFLE(3, 3, 3, 3)), 0x03);
}

// The low 32 bits of the four lanes, as four limbs.
[[gnu::target("avx2,fma")]] inline __m128i packLanes(__m256i lanes) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
}

}  // namespace vantorel::detail

#endif  // __x86_64__
