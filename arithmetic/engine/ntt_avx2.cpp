// Internal to the transforms: the AVX2 family, eight residues a vector, the
// Montgomery product on the even and the odd lanes side by side; the levels
// inside two vectors by 128-bit, 64-bit and 32-bit interleaves; the
// carrying into limbs on four 64-bit lanes (Avx2Wide, lanes_avx2.h).
#if defined(__x86_64__)
#include <immintrin.h>

#include <cassert>

#include "lanes_avx2.h"

#define LANES_TARGET [[gnu::target("avx2,fma")]]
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

TransformFamily avx2Family() { return familyOf<Avx2Lanes, Avx2Wide>(); }

}  // namespace vantorel::detail::ntt

#endif  // __x86_64__
