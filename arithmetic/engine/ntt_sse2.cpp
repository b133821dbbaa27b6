// Internal to the transforms: the 128-bit family of x86-64, SSE2, four
// residues a vector, the Montgomery product on the even and the odd lanes
// side by side (the compiler's own loop widens the products by interleaving
// and multiplies by the Montgomery constant in shifts, nearly twice the
// instructions). SSE2 has no unsigned minimum: a difference within m of 0 is
// taken as signed and m added back where it went below 0.
#if defined(__x86_64__)
#include <emmintrin.h>

#define LANES_TARGET
#include "ntt_passes.h"

namespace vantorel::detail::ntt {

namespace {

struct Sse2Lanes {
    using V = __m128i;
    static constexpr size_t kCount = 4;
    static constexpr size_t kRadix = 2;
    static V load(const u32* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static void store(u32* at, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }
    static V splat(u32 value) { return _mm_set1_epi32(static_cast<int>(value)); }
    static V add(V a, V b) { return _mm_add_epi32(a, b); }
    static V sub(V a, V b) { return _mm_sub_epi32(a, b); }
    static V addBack(V d, u32 m) { return _mm_add_epi32(d, _mm_and_si128(_mm_srai_epi32(d, 31), splat(m))); }
    static V below(V r, u32 m) { return addBack(_mm_sub_epi32(r, splat(m)), m); }
    static V montgomery(V a, V b, u32 m, u32 k) {
        const V even = _mm_mul_epu32(a, b);
        const V odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        const V evenT = _mm_add_epi64(even, _mm_mul_epu32(_mm_mul_epu32(even, splat(k)), splat(m)));
        const V oddT = _mm_add_epi64(odd, _mm_mul_epu32(_mm_mul_epu32(odd, splat(k)), splat(m)));
        return _mm_or_si128(_mm_srli_epi64(evenT, 32), _mm_and_si128(oddT, _mm_set1_epi64x(~0xffffffffll)));
    }
    static V reversed(V v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }
    // H = 2 pairs the 64-bit halves, H = 1 neighbouring residues.
    template <size_t H>
    static void split(V lo, V hi, V& x, V& y) {
        if constexpr (H == 2) {
            x = _mm_unpacklo_epi64(lo, hi);
            y = _mm_unpackhi_epi64(lo, hi);
        } else {
            const __m128 l = _mm_castsi128_ps(lo), h = _mm_castsi128_ps(hi);
            x = _mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
            y = _mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1)));
        }
    }
    template <size_t H>
    static void join(V x, V y, V& lo, V& hi) {
        if constexpr (H == 2) {
            lo = _mm_unpacklo_epi64(x, y);
            hi = _mm_unpackhi_epi64(x, y);
        } else {
            lo = _mm_unpacklo_epi32(x, y);
            hi = _mm_unpackhi_epi32(x, y);
        }
    }
};

}  // namespace

TransformFamily vector128Family() { return familyOf<Sse2Lanes>(); }

}  // namespace vantorel::detail::ntt

#endif  // __x86_64__
