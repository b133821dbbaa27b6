// Internal to the transforms: their passes written out for AVX2, eight
// residues a vector, the Montgomery product on the even and the odd lanes
// side by side; the last three levels inside blocks of sixteen by 128-bit,
// 64-bit and 32-bit interleaves.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cassert>
#include <cstring>

#include "lanes_avx2.h"
#include "ntt_field.h"
#include "stop.h"

namespace vantorel::detail::ntt {

namespace {

template <u32 P>
struct Avx2 {
    using F = Field<P>;

    [[gnu::target("avx2")]] static __m256i lower(__m256i r) {
        return _mm256_min_epu32(r, _mm256_sub_epi32(r, _mm256_set1_epi32(static_cast<int>(P))));
    }
    [[gnu::target("avx2")]] static __m256i add(__m256i a, __m256i b) { return lower(_mm256_add_epi32(a, b)); }
    [[gnu::target("avx2")]] static __m256i sub(__m256i a, __m256i b) {
        const __m256i d = _mm256_sub_epi32(a, b);
        return _mm256_min_epu32(d, _mm256_add_epi32(d, _mm256_set1_epi32(static_cast<int>(P))));
    }
    // a b 2^-32 mod P below P, for a b < P 2^32.
    [[gnu::target("avx2")]] static __m256i mul(__m256i a, __m256i b) { return lower(mulLazy(a, b)); }
    // Inside a transform the residues are kept lazily below 2P (Harvey's
    // butterflies): a sum of two below 4P is brought below 2P, a difference
    // x - y + 2P of two below 2P is left below 4P, and a product a w with a <
    // 4P and w < P (a w < 4P^2 < P 2^32, as P < 2^30) is reduced to below 2P
    // without its last step. Each butterfly so takes three operations fewer.
    [[gnu::target("avx2")]] static __m256i lowerTwice(__m256i r) {
        return _mm256_min_epu32(r, _mm256_sub_epi32(r, _mm256_set1_epi32(static_cast<int>(2 * P))));
    }
    [[gnu::target("avx2")]] static __m256i addLazy(__m256i a, __m256i b) { return lowerTwice(_mm256_add_epi32(a, b)); }
    [[gnu::target("avx2")]] static __m256i subLazy(__m256i a, __m256i b) {
        return _mm256_add_epi32(_mm256_sub_epi32(a, b), _mm256_set1_epi32(static_cast<int>(2 * P)));
    }
    [[gnu::target("avx2")]] static __m256i mulLazy(__m256i a, __m256i b) {
        const __m256i p = _mm256_set1_epi32(static_cast<int>(P));
        const __m256i negInverse = _mm256_set1_epi32(static_cast<int>(F::kNegInverse));
        const __m256i even = _mm256_mul_epu32(a, b);
        const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
        const __m256i evenT = _mm256_add_epi64(even, _mm256_mul_epu32(_mm256_mul_epu32(even, negInverse), p));
        const __m256i oddT = _mm256_add_epi64(odd, _mm256_mul_epu32(_mm256_mul_epu32(odd, negInverse), p));
        return _mm256_blend_epi32(_mm256_srli_epi64(evenT, 32), oddT, 0xAA);
    }
    [[gnu::target("avx2")]] static __m256i load(const u32* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    [[gnu::target("avx2")]] static void store(u32* p, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }

    // A level of half-width h >= 8, on lazy residues. The inverse's last
    // level (Reduce) brings its results below P.
    [[gnu::target("avx2")]] static void forwardLevel(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 8) {
                __m256i x = load(a + s + j), y = load(a + s + h + j);
                butterfly<true>(x, y, load(table + h + j));
                store(a + s + j, x);
                store(a + s + h + j, y);
            }
        }
    }
    template <bool Reduce>
    [[gnu::target("avx2")]] static void inverseLevel(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 8) {
                __m256i x = load(a + s + j), y = load(a + s + h + j);
                butterfly<false>(x, y, load(table + h + j));
                store(a + s + j, Reduce ? lower(x) : x);
                store(a + s + h + j, Reduce ? lower(y) : y);
            }
        }
    }

    // The roots of the levels h = 4 and 2 as each lane of the gathered x and
    // y vectors below needs them.
    struct TailRoots {
        __m256i w4, w2;
    };
    [[gnu::target("avx2")]] static TailRoots tailRoots(const u32* table) {
        std::uint64_t pair;
        std::memcpy(&pair, table + 2, sizeof pair);
        return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 4))),
                _mm256_set1_epi64x(static_cast<long long>(pair))};
    }

    // Two blocks of eight, lo and hi. Level h = 4 pairs the 128-bit halves,
    // h = 2 the 64-bit pairs of each half, h = 1 neighbouring residues; each
    // gathers the x and y of both blocks into two vectors and interleaves the
    // results back.
    template <bool Forward>
    [[gnu::target("avx2")]] static void butterfly(__m256i& x, __m256i& y, __m256i w) {
        if constexpr (Forward) {
            const __m256i sum = addLazy(x, y);
            y = mulLazy(subLazy(x, y), w);
            x = sum;
        } else {
            const __m256i v = mulLazy(y, w);
            y = lowerTwice(subLazy(x, v));
            x = addLazy(x, v);
        }
    }
    template <bool Forward>
    [[gnu::target("avx2")]] static void level4(__m256i& lo, __m256i& hi, __m256i w) {
        __m256i x = _mm256_permute2x128_si256(lo, hi, 0x20);
        __m256i y = _mm256_permute2x128_si256(lo, hi, 0x31);
        butterfly<Forward>(x, y, w);
        lo = _mm256_permute2x128_si256(x, y, 0x20);
        hi = _mm256_permute2x128_si256(x, y, 0x31);
    }
    template <bool Forward>
    [[gnu::target("avx2")]] static void level2(__m256i& lo, __m256i& hi, __m256i w) {
        __m256i x = _mm256_unpacklo_epi64(lo, hi);
        __m256i y = _mm256_unpackhi_epi64(lo, hi);
        butterfly<Forward>(x, y, w);
        lo = _mm256_unpacklo_epi64(x, y);
        hi = _mm256_unpackhi_epi64(x, y);
    }
    // Level h = 1 has the one root 1 (table[1], in Montgomery form): its
    // butterflies, forward and inverse alike, take no product.
    [[gnu::target("avx2")]] static void level1(__m256i& lo, __m256i& hi) {
        const __m256 l = _mm256_castsi256_ps(lo), h = _mm256_castsi256_ps(hi);
        const __m256i x = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i y = _mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256i sum = addLazy(x, y);
        const __m256i difference = lowerTwice(subLazy(x, y));
        lo = _mm256_unpacklo_epi32(sum, difference);
        hi = _mm256_unpackhi_epi32(sum, difference);
    }
    // The three levels on every block of sixteen: h = 4, 2, 1 forward, the
    // other way round inverse.
    template <bool Forward>
    [[gnu::target("avx2")]] static void tail(u32* a, size_t n, const u32* table) {
        assert(table[1] == F::toMontgomery(1));
        const TailRoots w = tailRoots(table);
        for (size_t s = 0; s < n; s += 16) {
            __m256i lo = load(a + s), hi = load(a + s + 8);
            if constexpr (Forward) {
                level4<true>(lo, hi, w.w4);
                level2<true>(lo, hi, w.w2);
                level1(lo, hi);
            } else {
                level1(lo, hi);
                level2<false>(lo, hi, w.w2);
                level4<false>(lo, hi, w.w4);
            }
            store(a + s, lo);
            store(a + s + 8, hi);
        }
    }

    // Lengths below 16 take the generic passes.
    static void forward(u32* a, size_t n, const u32* table) {
        if (n < 16)
            return genericPasses<P>().forward(a, n, table);
        for (size_t h = n / 2; h >= 8; h /= 2) {
            checkStop();
            forwardLevel(a, n, h, table);
        }
        checkStop();
        tail<true>(a, n, table);
    }
    static void inverse(u32* a, size_t n, const u32* table) {
        if (n < 16)
            return genericPasses<P>().inverse(a, n, table);
        checkStop();
        tail<false>(a, n, table);
        for (size_t h = 8; h < n / 2; h *= 2) {
            checkStop();
            inverseLevel<false>(a, n, h, table);
        }
        checkStop();
        inverseLevel<true>(a, n, n / 2, table);
    }

    [[gnu::target("avx2")]] static void scale(u32* a, const Limb* end, size_t count, u32 factor) {
        const __m256i f = _mm256_set1_epi32(static_cast<int>(factor));
        const __m256i backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
        size_t i = 0;
        for (; i + 8 <= count; i += 8)
            store(a + i, mul(_mm256_permutevar8x32_epi32(load(end - i - 8), backwards), f));
        for (; i < count; ++i)
            a[i] = F::mul(end[-1 - static_cast<std::ptrdiff_t>(i)], factor);
    }
    [[gnu::target("avx2")]] static void pointwise(u32* fa, const u32* fb, size_t n) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
            store(fa + i, mul(load(fa + i), load(fb + i)));
        for (; i < n; ++i)
            fa[i] = F::mul(fa[i], fb[i]);
    }
};

}  // namespace

template <u32 P>
Passes<P> avx2Passes() {
    return {Avx2<P>::forward, Avx2<P>::inverse, Avx2<P>::scale, Avx2<P>::pointwise};
}
template Passes<kP1> avx2Passes<kP1>();
template Passes<kP2> avx2Passes<kP2>();
template Passes<kP3> avx2Passes<kP3>();

// r < 2m brought below m, in each lane.
[[gnu::target("avx2")]] static inline __m256i below(__m256i r, u32 m) {
    return _mm256_min_epu32(r, _mm256_sub_epi32(r, _mm256_set1_epi32(static_cast<int>(m))));
}

// Eight coefficients at a time, as avx512Garner.
[[gnu::target("avx2")]] void avx2Garner(const u32* r1, u32* r2, u32* r3, size_t count) {
    using V2 = Avx2<kP2>;
    using V3 = Avx2<kP3>;
    const __m256i inverse2 = _mm256_set1_epi32(static_cast<int>(kInvP1ModP2Montgomery));
    const __m256i inverse3 = _mm256_set1_epi32(static_cast<int>(kInvP1P2ModP3Montgomery));
    const __m256i p1 = _mm256_set1_epi32(static_cast<int>(kP1ModP3Montgomery));
    size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i a = V2::load(r1 + k);
        const __m256i a2 = below(below(below(a, 4 * kP2), 2 * kP2), kP2);
        const __m256i a3 = below(below(a, 2 * kP3), kP3);
        const __m256i y2 = V2::mul(V2::sub(V2::load(r2 + k), a2), inverse2);
        const __m256i partial = V3::add(a3, V3::mul(y2, p1));
        V2::store(r2 + k, y2);
        V3::store(r3 + k, V3::mul(V3::sub(V3::load(r3 + k), partial), inverse3));
    }
    genericGarner(r1 + k, r2 + k, r3 + k, count - k);
}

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
// coefficient below), P1 P2 = high 10^9 + low, is below 7.2 * 10^17 and
// splits on its own into Q 10^9 + R; the limb is R + the Q below (under 1.72 *
// 10^9), less 10^9 where it reaches that, plus the 1 taken so from the limb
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
