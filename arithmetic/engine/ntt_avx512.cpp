// Internal to the transforms: the AVX-512 family, sixteen residues a vector,
// the Montgomery product on the even and the odd lanes side by side; the
// levels inside two vectors gathered and put back by two-source permutations.
#if defined(__x86_64__)
#include <immintrin.h>

#include <array>

#include "lanes_avx2.h"

#define LANES_TARGET [[gnu::target("avx512f,fma")]]
#include "ntt_passes.h"

namespace vantorel::detail::ntt {

namespace {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push  // the intrinsics' own undefined pass-through operands
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The permutations of a level of half-width H < 16 on two vectors lo, hi:
// the pairs' first residues to x and second to y, lo's in the low eight lanes
// and hi's in the high eight, and back (indices 0 to 15 take from the first
// operand, 16 to 31 from the second).
template <size_t H>
struct Gathers {
    static constexpr std::array<u32, 64> make() {
        constexpr u32 h = static_cast<u32>(H);
        std::array<u32, 64> index{};  // x, y, then back to lo and hi
        for (u32 p = 0; p < 16; ++p) {
            const u32 block = p >> 3, q = p & 7;
            const u32 x = block * 16 + q / h * 2 * h + q % h;
            index[p] = x;
            index[16 + p] = x + h;
            index[32 + x] = p;
            index[32 + x + h] = p + 16;
        }
        return index;
    }
    alignas(64) static constexpr std::array<u32, 64> kIndex = make();
};

struct Avx512Lanes {
    using V = __m512i;
    static constexpr size_t kCount = 16;
    static constexpr size_t kRadix = 4;
    LANES_TARGET static V load(const u32* at) { return _mm512_loadu_si512(at); }
    LANES_TARGET static void store(u32* at, V v) { _mm512_storeu_si512(at, v); }
    LANES_TARGET static V splat(u32 value) { return _mm512_set1_epi32(static_cast<int>(value)); }
    LANES_TARGET static V add(V a, V b) { return _mm512_add_epi32(a, b); }
    LANES_TARGET static V sub(V a, V b) { return _mm512_sub_epi32(a, b); }
    LANES_TARGET static V below(V r, u32 m) { return _mm512_min_epu32(r, _mm512_sub_epi32(r, splat(m))); }
    LANES_TARGET static V addBack(V d, u32 m) { return _mm512_min_epu32(d, _mm512_add_epi32(d, splat(m))); }
    LANES_TARGET static V montgomery(V a, V b, u32 m, u32 k) {
        const V even = _mm512_mul_epu32(a, b);
        const V odd = _mm512_mul_epu32(_mm512_srli_epi64(a, 32), _mm512_srli_epi64(b, 32));
        const V evenT = _mm512_add_epi64(even, _mm512_mul_epu32(_mm512_mul_epu32(even, splat(k)), splat(m)));
        const V oddT = _mm512_add_epi64(odd, _mm512_mul_epu32(_mm512_mul_epu32(odd, splat(k)), splat(m)));
        return _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(evenT, 32), oddT);
    }
    LANES_TARGET static V reversed(V v) {
        return _mm512_permutexvar_epi32(_mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), v);
    }
    template <size_t H>
    LANES_TARGET static void split(V lo, V hi, V& x, V& y) {
        x = _mm512_permutex2var_epi32(lo, load(Gathers<H>::kIndex.data()), hi);
        y = _mm512_permutex2var_epi32(lo, load(Gathers<H>::kIndex.data() + 16), hi);
    }
    template <size_t H>
    LANES_TARGET static void join(V x, V y, V& lo, V& hi) {
        lo = _mm512_permutex2var_epi32(x, load(Gathers<H>::kIndex.data() + 32), y);
        hi = _mm512_permutex2var_epi32(x, load(Gathers<H>::kIndex.data() + 48), y);
    }
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

// The carrying is AVX2's, on four 64-bit lanes.
TransformFamily avx512Family() { return familyOf<Avx512Lanes, Avx2Wide>(); }

}  // namespace vantorel::detail::ntt

#endif  // __x86_64__
