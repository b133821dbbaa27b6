// Internal to the transforms: their passes written out for AVX-512, sixteen
// residues a vector, the Montgomery product on the even and the odd lanes
// side by side; the last four levels inside blocks of sixteen by
// permutations.
#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cassert>

#include "ntt_field.h"
#include "stop.h"

namespace vantorel::detail::ntt {

namespace {

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push  // the intrinsics' own undefined pass-through operands
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

template <u32 P>
struct Avx512 {
    using F = Field<P>;

    [[gnu::target("avx512f")]] static __m512i lower(__m512i r) {
        return _mm512_min_epu32(r, _mm512_sub_epi32(r, _mm512_set1_epi32(static_cast<int>(P))));
    }
    [[gnu::target("avx512f")]] static __m512i add(__m512i a, __m512i b) { return lower(_mm512_add_epi32(a, b)); }
    [[gnu::target("avx512f")]] static __m512i sub(__m512i a, __m512i b) {
        const __m512i d = _mm512_sub_epi32(a, b);
        return _mm512_min_epu32(d, _mm512_add_epi32(d, _mm512_set1_epi32(static_cast<int>(P))));
    }
    // Inside a transform the residues are kept lazily below 2P, as with AVX2
    // (ntt_avx2.cpp): sums brought below 2P, differences x - y + 2P left
    // below 4P, products by a twiddle without their last step.
    [[gnu::target("avx512f")]] static __m512i lowerTwice(__m512i r) {
        return _mm512_min_epu32(r, _mm512_sub_epi32(r, _mm512_set1_epi32(static_cast<int>(2 * P))));
    }
    [[gnu::target("avx512f")]] static __m512i addLazy(__m512i a, __m512i b) {
        return lowerTwice(_mm512_add_epi32(a, b));
    }
    [[gnu::target("avx512f")]] static __m512i subLazy(__m512i a, __m512i b) {
        return _mm512_add_epi32(_mm512_sub_epi32(a, b), _mm512_set1_epi32(static_cast<int>(2 * P)));
    }
    // a b 2^-32 mod P below 2P, for a b < P 2^32.
    [[gnu::target("avx512f")]] static __m512i mulLazy(__m512i a, __m512i b) {
        const __m512i p = _mm512_set1_epi32(static_cast<int>(P));
        const __m512i negInverse = _mm512_set1_epi32(static_cast<int>(F::kNegInverse));
        const __m512i even = _mm512_mul_epu32(a, b);
        const __m512i odd = _mm512_mul_epu32(_mm512_srli_epi64(a, 32), _mm512_srli_epi64(b, 32));
        const __m512i evenT = _mm512_add_epi64(even, _mm512_mul_epu32(_mm512_mul_epu32(even, negInverse), p));
        const __m512i oddT = _mm512_add_epi64(odd, _mm512_mul_epu32(_mm512_mul_epu32(odd, negInverse), p));
        return _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(evenT, 32), oddT);
    }
    [[gnu::target("avx512f")]] static __m512i mul(__m512i a, __m512i b) { return lower(mulLazy(a, b)); }

    // One butterfly on lazy residues: forward (decimation in frequency) x + y
    // and (x - y) w, inverse (in time) x + y w and x - y w.
    template <bool Forward>
    [[gnu::target("avx512f")]] static void butterfly(__m512i& x, __m512i& y, __m512i w) {
        if constexpr (Forward) {
            const __m512i sum = addLazy(x, y);
            y = mulLazy(subLazy(x, y), w);
            x = sum;
        } else {
            const __m512i v = mulLazy(y, w);
            y = lowerTwice(subLazy(x, v));
            x = addLazy(x, v);
        }
    }

    // A level of half-width h >= 16.
    [[gnu::target("avx512f")]] static void forwardLevel(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 16) {
                __m512i x = _mm512_loadu_si512(a + s + j), y = _mm512_loadu_si512(a + s + h + j);
                butterfly<true>(x, y, _mm512_loadu_si512(table + h + j));
                _mm512_storeu_si512(a + s + j, x);
                _mm512_storeu_si512(a + s + h + j, y);
            }
        }
    }
    // The inverse's last level (Reduce) brings its results below P.
    template <bool Reduce>
    [[gnu::target("avx512f")]] static void inverseLevel(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 16) {
                __m512i x = _mm512_loadu_si512(a + s + j), y = _mm512_loadu_si512(a + s + h + j);
                butterfly<false>(x, y, _mm512_loadu_si512(table + h + j));
                _mm512_storeu_si512(a + s + j, Reduce ? lower(x) : x);
                _mm512_storeu_si512(a + s + h + j, Reduce ? lower(y) : y);
            }
        }
    }

    // The levels h = 8, 4, 2, 1, inside blocks of sixteen: two blocks in two
    // vectors, each level's pairs gathered into an x and a y vector and put
    // back by permutations.
    struct TailLevel {
        __m512i x, y, back0, back1, w;
    };
    [[gnu::target("avx512f")]] static TailLevel tailLevel(u32 h, const u32* table) {
        alignas(64) u32 x[16], y[16], back[32], w[16];
        for (u32 p = 0; p < 16; ++p) {
            const u32 block = p >> 3, q = p & 7, j = q % h;
            x[p] = block * 16 + q / h * 2 * h + j;
            y[p] = x[p] + h;
            w[p] = table[h + j];
            back[x[p]] = p;
            back[y[p]] = p + 16;
        }
        return {_mm512_load_si512(x), _mm512_load_si512(y), _mm512_load_si512(back), _mm512_load_si512(back + 16),
                _mm512_load_si512(w)};
    }
    // The four levels on every two blocks of sixteen: h = 8, 4, 2, 1 forward,
    // the other way round inverse.
    template <bool Forward>
    [[gnu::target("avx512f")]] static void tail(u32* a, size_t n, const u32* table) {
        assert(table[1] == F::toMontgomery(1));
        const std::array<TailLevel, 4> levels =
            Forward ? std::array<TailLevel, 4>{tailLevel(8, table), tailLevel(4, table), tailLevel(2, table),
                                               tailLevel(1, table)}
                    : std::array<TailLevel, 4>{tailLevel(1, table), tailLevel(2, table), tailLevel(4, table),
                                               tailLevel(8, table)};
        for (size_t s = 0; s < n; s += 32) {
            __m512i lo = _mm512_loadu_si512(a + s);
            __m512i hi = _mm512_loadu_si512(a + s + 16);
            for (size_t k = 0; k < levels.size(); ++k) {
                const TailLevel& level = levels[k];
                __m512i x = _mm512_permutex2var_epi32(lo, level.x, hi);
                __m512i y = _mm512_permutex2var_epi32(lo, level.y, hi);
                if (k == (Forward ? 3 : 0)) {
                    // h = 1: its one root is 1 (table[1], in Montgomery
                    // form), so its butterflies, forward and inverse alike,
                    // take no product.
                    const __m512i sum = addLazy(x, y);
                    y = lowerTwice(subLazy(x, y));
                    x = sum;
                } else {
                    butterfly<Forward>(x, y, level.w);
                }
                lo = _mm512_permutex2var_epi32(x, level.back0, y);
                hi = _mm512_permutex2var_epi32(x, level.back1, y);
            }
            _mm512_storeu_si512(a + s, lo);
            _mm512_storeu_si512(a + s + 16, hi);
        }
    }

    // A level is n / 2 butterflies: a few milliseconds at the longest.
    // Lengths below 32 take the generic passes.
    static void forward(u32* a, size_t n, const u32* table) {
        if (n < 32)
            return genericPasses<P>().forward(a, n, table);
        for (size_t h = n / 2; h >= 16; h /= 2) {
            checkStop();
            forwardLevel(a, n, h, table);
        }
        checkStop();
        tail<true>(a, n, table);
    }
    static void inverse(u32* a, size_t n, const u32* table) {
        if (n < 32)
            return genericPasses<P>().inverse(a, n, table);
        checkStop();
        tail<false>(a, n, table);
        for (size_t h = 16; h < n / 2; h *= 2) {
            checkStop();
            inverseLevel<false>(a, n, h, table);
        }
        checkStop();
        inverseLevel<true>(a, n, n / 2, table);
    }

    [[gnu::target("avx512f")]] static void scale(u32* a, const Limb* end, size_t count, u32 factor) {
        const __m512i f = _mm512_set1_epi32(static_cast<int>(factor));
        const __m512i backwards = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        size_t i = 0;
        for (; i + 16 <= count; i += 16)
            _mm512_storeu_si512(a + i, mul(_mm512_permutexvar_epi32(backwards, _mm512_loadu_si512(end - i - 16)), f));
        for (; i < count; ++i)
            a[i] = F::mul(end[-1 - static_cast<std::ptrdiff_t>(i)], factor);
    }
    [[gnu::target("avx512f")]] static void pointwise(u32* fa, const u32* fb, size_t n) {
        for (size_t i = 0; i < n; i += 16) {
            const __mmask16 keep = n - i >= 16 ? __mmask16{0xffff} : static_cast<__mmask16>((1u << (n - i)) - 1);
            _mm512_mask_storeu_epi32(
                fa + i, keep, mul(_mm512_maskz_loadu_epi32(keep, fa + i), _mm512_maskz_loadu_epi32(keep, fb + i)));
        }
    }
};

}  // namespace

template <u32 P>
Passes<P> avx512Passes() {
    return {Avx512<P>::forward, Avx512<P>::inverse, Avx512<P>::scale, Avx512<P>::pointwise};
}
template Passes<kP1> avx512Passes<kP1>();
template Passes<kP2> avx512Passes<kP2>();
template Passes<kP3> avx512Passes<kP3>();

// r < 2m brought below m, in each lane.
[[gnu::target("avx512f")]] static inline __m512i below(__m512i r, u32 m) {
    return _mm512_min_epu32(r, _mm512_sub_epi32(r, _mm512_set1_epi32(static_cast<int>(m))));
}

// Sixteen coefficients at a time in Montgomery arithmetic, three products a
// coefficient (a reduced mod P2 and P3 by taking off multiples, as
// p1ResidueModP2 and p1ResidueModP3).
[[gnu::target("avx512f")]] void avx512Garner(const u32* r1, u32* r2, u32* r3, size_t count) {
    using V2 = Avx512<kP2>;
    using V3 = Avx512<kP3>;
    const __m512i inverse2 = _mm512_set1_epi32(static_cast<int>(kInvP1ModP2Montgomery));
    const __m512i inverse3 = _mm512_set1_epi32(static_cast<int>(kInvP1P2ModP3Montgomery));
    const __m512i p1 = _mm512_set1_epi32(static_cast<int>(kP1ModP3Montgomery));
    for (size_t k = 0; k < count; k += 16) {
        const __mmask16 keep = count - k >= 16 ? __mmask16{0xffff} : static_cast<__mmask16>((1u << (count - k)) - 1);
        const __m512i a = _mm512_maskz_loadu_epi32(keep, r1 + k);
        const __m512i a2 = below(below(below(a, 4 * kP2), 2 * kP2), kP2);
        const __m512i a3 = below(below(a, 2 * kP3), kP3);
        const __m512i y2 = V2::mul(V2::sub(_mm512_maskz_loadu_epi32(keep, r2 + k), a2), inverse2);
        const __m512i partial = V3::add(a3, V3::mul(y2, p1));
        _mm512_mask_storeu_epi32(r2 + k, keep, y2);
        _mm512_mask_storeu_epi32(r3 + k, keep,
                                 V3::mul(V3::sub(_mm512_maskz_loadu_epi32(keep, r3 + k), partial), inverse3));
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vantorel::detail::ntt

#endif  // __x86_64__
