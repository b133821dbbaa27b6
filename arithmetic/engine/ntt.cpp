// Internal to the arithmetic: three-prime number-theoretic transforms (the
// arithmetic modulo each prime in ntt_field.h). This file has the generic
// passes, plain loops that the compiler vectorises for the target, chooses
// the family (ntt_avx2.cpp, ntt_avx512.cpp) and puts the residues together.
#include "ntt.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <vector>

#include "cpu.h"
#include "ntt_field.h"
#include "stop.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace vantorel::detail::ntt {

namespace {

#if defined(__x86_64__)
// The butterflies of plain x86-64 written out in SSE2, four residues a
// vector: the compiler's own loop widens the products by interleaving and
// multiplies by the Montgomery constant in shifts, nearly twice the
// instructions of the Montgomery product on the even and the odd lanes side
// by side (as the AVX2 family does it).
template <u32 P>
struct Sse2 {
    using F = Field<P>;
    static __m128i splat(u32 value) { return _mm_set1_epi32(static_cast<int>(value)); }
    // d + m where d, taken as signed, is below 0: every reduction below takes
    // off m and adds it back so, with d within m < 2^31 of 0.
    static __m128i addBackIfNegative(__m128i d, u32 m) {
        return _mm_add_epi32(d, _mm_and_si128(_mm_srai_epi32(d, 31), splat(m)));
    }
    // r < 2m brought below m.
    static __m128i below(__m128i r, u32 m) { return addBackIfNegative(_mm_sub_epi32(r, splat(m)), m); }
    static __m128i lowerTwice(__m128i r) { return below(r, 2 * P); }
    static __m128i lower(__m128i r) { return below(r, P); }
    static __m128i add(__m128i a, __m128i b) { return lower(_mm_add_epi32(a, b)); }
    static __m128i sub(__m128i a, __m128i b) { return addBackIfNegative(_mm_sub_epi32(a, b), P); }
    static __m128i mul(__m128i a, __m128i b) { return lower(mulLazy(a, b)); }
    static __m128i addLazy(__m128i a, __m128i b) { return lowerTwice(_mm_add_epi32(a, b)); }
    static __m128i subLazy(__m128i a, __m128i b) { return _mm_add_epi32(_mm_sub_epi32(a, b), splat(2 * P)); }
    static __m128i mulLazy(__m128i a, __m128i b) {
        const __m128i p = splat(P);
        const __m128i negInverse = splat(F::kNegInverse);
        const __m128i even = _mm_mul_epu32(a, b);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        const __m128i evenT = _mm_add_epi64(even, _mm_mul_epu32(_mm_mul_epu32(even, negInverse), p));
        const __m128i oddT = _mm_add_epi64(odd, _mm_mul_epu32(_mm_mul_epu32(odd, negInverse), p));
        return _mm_or_si128(_mm_srli_epi64(evenT, 32), _mm_and_si128(oddT, _mm_set1_epi64x(~0xffffffffll)));
    }
    static __m128i load(const u32* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static void store(u32* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

    // A level of half-width h >= 4, as Generic's below.
    static void forwardLevel(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 4) {
                const __m128i x = load(a + s + j), y = load(a + s + h + j);
                store(a + s + j, addLazy(x, y));
                store(a + s + h + j, mulLazy(subLazy(x, y), load(table + h + j)));
            }
        }
    }
    template <bool Reduce>
    static void inverseLevel(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 4) {
                const __m128i x = load(a + s + j);
                const __m128i v = mulLazy(load(a + s + h + j), load(table + h + j));
                __m128i sum = addLazy(x, v);
                __m128i difference = lowerTwice(subLazy(x, v));
                if constexpr (Reduce) {
                    sum = lower(sum);
                    difference = lower(difference);
                }
                store(a + s + j, sum);
                store(a + s + h + j, difference);
            }
        }
    }
};
#endif

template <u32 P>
struct Generic {
    using F = Field<P>;

    // One level of butterflies of half-width h, on lazy residues (Field's
    // addLazy, subLazy, mulLazy). The inverse's last level (Reduce) brings
    // its results below P.
    static void forwardLevel(u32* a, size_t n, size_t h, const u32* table) {
#if defined(__x86_64__)
        if (h >= 4) {
            Sse2<P>::forwardLevel(a, n, h, table);
            return;
        }
#endif
        for (size_t s = 0; s < n; s += 2 * h) {
            u32* x = a + s;
            u32* y = a + s + h;
            const u32* w = table + h;
            for (size_t j = 0; j < h; ++j) {
                const u32 u = x[j];
                const u32 v = y[j];
                x[j] = F::addLazy(u, v);
                y[j] = F::mulLazy(F::subLazy(u, v), w[j]);
            }
        }
    }
    template <bool Reduce>
    static void inverseLevel(u32* a, size_t n, size_t h, const u32* table) {
#if defined(__x86_64__)
        if (h >= 4) {
            Sse2<P>::template inverseLevel<Reduce>(a, n, h, table);
            return;
        }
#endif
        for (size_t s = 0; s < n; s += 2 * h) {
            u32* x = a + s;
            u32* y = a + s + h;
            const u32* w = table + h;
            for (size_t j = 0; j < h; ++j) {
                const u32 u = x[j];
                const u32 v = F::mulLazy(y[j], w[j]);
                u32 sum = F::addLazy(u, v);
                u32 difference = F::lowerTwice(F::subLazy(u, v));
                if constexpr (Reduce) {
                    sum = F::lower(sum);
                    difference = F::lower(difference);
                }
                x[j] = sum;
                y[j] = difference;
            }
        }
    }
    // Two levels in one pass, four residues at a time (a level's loop over
    // fewer than four butterflies does not vectorise): with I = 1, J = 2 the
    // forward levels of half-width 2 and then 1; with the middle two residues
    // swapped, I = 2, J = 1, the inverse levels of half-width 1 and then 2.
    // Their twiddles are table[1] = table[2] = 1 (a product by which changes
    // nothing) and table[3].
    template <size_t I, size_t J>
    static void twoLevels(u32* a, size_t n, const u32* table) {
        assert(n % 4 == 0 && table[1] == F::toMontgomery(1) && table[2] == table[1]);
        const u32 w = table[3];
        for (size_t s = 0; s < n; s += 4) {
            const u32 y0 = F::addLazy(a[s], a[s + J]);
            const u32 y2 = F::lowerTwice(F::subLazy(a[s], a[s + J]));
            const u32 y1 = F::addLazy(a[s + I], a[s + 3]);
            const u32 y3 = F::mulLazy(F::subLazy(a[s + I], a[s + 3]), w);
            a[s] = F::addLazy(y0, y1);
            a[s + I] = F::lowerTwice(F::subLazy(y0, y1));
            a[s + J] = F::addLazy(y2, y3);
            a[s + 3] = F::lowerTwice(F::subLazy(y2, y3));
        }
    }
    static void forward(u32* a, size_t n, const u32* table) {
        const size_t last = n >= 4 ? 4 : 1;  // the last level taken alone
        for (size_t h = n / 2; h >= last; h /= 2) {
            checkStop();
            forwardLevel(a, n, h, table);
        }
        if (n >= 4) {
            checkStop();
            twoLevels<1, 2>(a, n, table);
        }
    }
    static void inverse(u32* a, size_t n, const u32* table) {
        size_t h = 1;
        if (n >= 4) {
            checkStop();
            twoLevels<2, 1>(a, n, table);
            h = 4;
        }
        for (; h < n / 2; h *= 2) {
            checkStop();
            inverseLevel<false>(a, n, h, table);
        }
        checkStop();
        if (h == n / 2) {
            inverseLevel<true>(a, n, h, table);
        } else {  // n = 4: the two levels were all
            for (size_t i = 0; i < n; ++i)
                a[i] = F::lower(F::lowerTwice(a[i]));
        }
    }
    static void scale(u32* a, const Limb* end, size_t count, u32 factor) {
        size_t i = 0;
#if defined(__x86_64__)
        const __m128i f = Sse2<P>::splat(factor);
        for (; i + 4 <= count; i += 4) {
            const __m128i limbs = _mm_shuffle_epi32(Sse2<P>::load(end - i - 4), _MM_SHUFFLE(0, 1, 2, 3));
            Sse2<P>::store(a + i, Sse2<P>::mul(limbs, f));
        }
#endif
        for (; i < count; ++i)
            a[i] = F::mul(end[-1 - static_cast<std::ptrdiff_t>(i)], factor);
    }
    static void pointwise(u32* fa, const u32* fb, size_t n) {
        size_t i = 0;
#if defined(__x86_64__)
        for (; i + 4 <= n; i += 4)
            Sse2<P>::store(fa + i, Sse2<P>::mul(Sse2<P>::load(fa + i), Sse2<P>::load(fb + i)));
#endif
        for (; i < n; ++i)
            fa[i] = F::mul(fa[i], fb[i]);
    }
};

// The passes over prime P for the processor's family of kernels.
template <u32 P>
const Passes<P>& passes() {
    static const Passes<P> chosen = [] {
#if defined(__x86_64__)
        if (hasAvx512())
            return avx512Passes<P>();
        if (hasAvx2())
            return avx2Passes<P>();
#endif
        return genericPasses<P>();
    }();
    return chosen;
}

GarnerDigits garnerDigits() {
#if defined(__x86_64__)
    if (hasAvx512())
        return avx512Garner;
    if (hasAvx2())
        return avx2Garner;
#endif
    return genericGarner;
}

// The inverse transforms run with the forward roots, which needs no table of
// their own (half the tables' memory, and on fresh memory half their page
// faults). A transform with w where one with w^-1 belongs gives coefficient k
// at (n - k) mod n; so each factor goes in mirrored the same way, limb i at
// (n - i) mod n, and the product comes out in order: the transforms of the
// mirrored factors are the factors' own read at -k, and so is their product.

// The limbs times `factor`, mirrored and zero-padded to n, transformed.
template <u32 P>
std::vector<u32> transform(const Limb* up, size_t un, size_t n, const std::vector<u32>& table, u32 factor) {
    assert(un >= 1 && un <= n && std::has_single_bit(n) && n <= kMaxLength && table.size() >= n);
    // Filled a block at a time: on fresh memory the fill is no small part of
    // a transform. Limb 0 goes to 0, limbs un - 1 down to 1 to [n - un + 1, n).
    std::vector<u32> a;
    a.reserve(n);
    const size_t top = n - un + 1;
    for (size_t at = 0; at < n; at += kStopInterval) {
        checkStop();
        const size_t end = std::min(n, at + kStopInterval);
        a.resize(end);
        if (at == 0)
            passes<P>().scale(a.data(), up + 1, 1, factor);
        const size_t from = std::max(at, top);
        if (from < end)  // position p takes limb n - p
            passes<P>().scale(a.data() + from, up + (n - from) + 1, end - from, factor);
    }
    passes<P>().forward(a.data(), n, table.data());
    return a;
}

// fa = fa * fb, point by point.
template <u32 P>
void pointwise(std::vector<u32>& fa, const std::vector<u32>& fb) {
    for (size_t at = 0; at < fa.size(); at += kStopInterval) {
        checkStop();
        passes<P>().pointwise(fa.data() + at, fb.data() + at, std::min(kStopInterval, fa.size() - at));
    }
}

// The coefficients mod P from the pointwise product of two transforms (the
// factors' limbs taken in as transform() says); the product's memory is
// reused.
template <u32 P>
std::vector<u32> coefficients(std::vector<u32> fa) {
    const size_t n = fa.size();
    passes<P>().inverse(fa.data(), n, Field<P>::roots(n)->data());
    return fa;
}

// The three residues of each of the `coefficients` coefficients put together
// and carried into base-10^9 limbs: rp[0, coefficients + 1) receives the
// product's limbs. The residues' memory is used for the work.
void combine(Limb* rp, size_t coefficients, const std::vector<u32>& r1, std::vector<u32>& r2, std::vector<u32>& r3) {
    assert(r1.size() >= coefficients && r2.size() >= coefficients && r3.size() >= coefficients);
    static const GarnerDigits garner = garnerDigits();
    for (size_t k = 0; k < coefficients; k += kStopInterval) {
        checkStop();
        garner(r1.data() + k, r2.data() + k, r3.data() + k, std::min(kStopInterval, coefficients - k));
    }
#if defined(__x86_64__)
    if (hasAvx2()) {
        avx2CarryDigits(rp, r1.data(), r2.data(), r3.data(), coefficients);
        return;
    }
#endif
    const u64 carry = carryDigits(rp, r1.data(), r2.data(), r3.data(), 0, coefficients, 0);
    // What is left is the top limb: the product fits its un + vn limbs.
    assert(carry < kBase);
    rp[coefficients] = static_cast<Limb>(carry);
}

}  // namespace

template <u32 P>
Passes<P> genericPasses() {
    return {Generic<P>::forward, Generic<P>::inverse, Generic<P>::scale, Generic<P>::pointwise};
}
template Passes<kP1> genericPasses<kP1>();
template Passes<kP2> genericPasses<kP2>();
template Passes<kP3> genericPasses<kP3>();

u64 carryDigits(Limb* rp, const u32* r1, const u32* y2, const u32* y3, size_t from, size_t count, u64 carry) {
    for (size_t k = from; k < count; ++k) {
        if (k % (kStopInterval / 4) == 0)
            checkStop();
        // x = a + P1 y2 + P1 P2 y3, P1 P2 = high 10^9 + low: a + P1 y2 + y3 low
        // < 10^9 + 1.7 * 10^17 + 4.7 * 10^17 here, y3 high < 7.9 * 10^16 with
        // the coefficient above.
        const u64 sum = r1[k] + u64{kP1} * y2[k] + u64{y3[k]} * kP1P2Low + carry;
        rp[k] = static_cast<Limb>(sum % kBase);
        carry = sum / kBase + u64{y3[k]} * kP1P2High;
    }
    return carry;
}

// Three Montgomery products a coefficient (ntt_field.h's constants): y2, P1
// y2 and y3; a is reduced mod P2 and P3 by taking off multiples. Four at a
// time in SSE2 on x86-64, elsewhere in a loop the compiler vectorises.
void genericGarner(const u32* r1, u32* r2, u32* r3, size_t count) {
    size_t k = 0;
#if defined(__x86_64__)
    using V2 = Sse2<kP2>;
    using V3 = Sse2<kP3>;
    const __m128i inverse2 = V2::splat(kInvP1ModP2Montgomery);
    const __m128i inverse3 = V3::splat(kInvP1P2ModP3Montgomery);
    const __m128i p1 = V3::splat(kP1ModP3Montgomery);
    for (; k + 4 <= count; k += 4) {
        const __m128i a = V2::load(r1 + k);
        const __m128i a2 = V2::below(V2::below(V2::below(a, 4 * kP2), 2 * kP2), kP2);
        const __m128i a3 = V3::below(V3::below(a, 2 * kP3), kP3);
        const __m128i y2 = V2::mul(V2::sub(V2::load(r2 + k), a2), inverse2);
        const __m128i partial = V3::add(a3, V3::mul(y2, p1));
        V2::store(r2 + k, y2);
        V3::store(r3 + k, V3::mul(V3::sub(V3::load(r3 + k), partial), inverse3));
    }
#endif
    for (; k < count; ++k) {
        const u32 a = r1[k];
        const u32 y2 = F2::mul(F2::sub(r2[k], p1ResidueModP2(a)), kInvP1ModP2Montgomery);
        const u32 partial = F3::add(p1ResidueModP3(a), F3::mul(y2, kP1ModP3Montgomery));
        r2[k] = y2;
        r3[k] = F3::mul(F3::sub(r3[k], partial), kInvP1P2ModP3Montgomery);
    }
}

// Memory: one prime at a time, so that at most the two transforms of the
// prime at hand, one table of roots and the residues of the primes done are
// held: 4n + n words at the third prime, n the transform length.
void multiply(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1 && un + vn - 1 <= maxLength() && productApart(rp, up, un, vp, vn));
    const size_t n = transformLength(un + vn - 1);
    const auto one = [&]<typename F>(F) {
        std::vector<u32> fa;
        {
            std::vector<u32> fb;
            {
                const typename F::Table table = F::roots(n);
                fb = transform<F::kPrime>(vp, vn, n, *table, F::scaledFactor(n));
                fa = transform<F::kPrime>(up, un, n, *table, F::montgomeryFactor());
            }
            pointwise<F::kPrime>(fa, fb);
        }
        return coefficients<F::kPrime>(std::move(fa));
    };
    const std::vector<u32> r1 = one(F1{});
    std::vector<u32> r2 = one(F2{});
    std::vector<u32> r3 = one(F3{});
    combine(rp, un + vn - 1, r1, r2, r3);
}

void prepareRoots(size_t productLength) {
    const size_t n = transformLength(std::min(productLength, kMaxLength));
    if (n > kCachedRoots)
        return;
    F1::roots(n);
    F2::roots(n);
    F3::roots(n);
}

namespace {
constinit std::atomic<size_t> currentMaxLength = kMaxLength;
}

size_t maxLength() { return currentMaxLength.load(std::memory_order_relaxed); }

MaxLengthForTesting::MaxLengthForTesting(size_t length) : m_previous(maxLength()) {
    assert(length >= 2 && length <= kMaxLength);
    currentMaxLength = length;
}

MaxLengthForTesting::~MaxLengthForTesting() { currentMaxLength = m_previous; }

PreparedFactor::PreparedFactor(std::vector<Limb> limbs, size_t pieceTransforms)
    : m_limbs(std::move(limbs)), m_pieceLength(transformLength(pieceTransforms * m_limbs.size())) {}

void PreparedFactor::multiply(Limb* rp, const Limb* up, size_t un) {
    const size_t vn = m_limbs.size();
    assert(un >= 1 && vn >= 1 && !overlaps(rp, un + vn, up, un));
    const size_t whole = transformLength(un + vn - 1);
    if (whole <= m_pieceLength || m_pieceLength > maxLength()) {
        assert(un + vn - 1 <= maxLength());
        multiplyOnce(rp, up, un, whole);
        return;
    }
    // Pieces of up that fill transforms of the piece length with the factor,
    // each product put in at its place: written fresh above the product so
    // far, its low vn limbs added to that product's top.
    const size_t piece = m_pieceLength - vn + 1;
    std::vector<Limb> partial(piece + vn);
    for (size_t offset = 0; offset < un; offset += piece) {
        const size_t length = std::min(piece, un - offset);
        multiplyOnce(partial.data(), up + offset, length, m_pieceLength);
        const size_t overlap = offset == 0 ? 0 : vn;
        std::copy(partial.begin() + static_cast<std::ptrdiff_t>(overlap),
                  partial.begin() + static_cast<std::ptrdiff_t>(length + vn), rp + offset + overlap);
        addInto(rp + offset, length + vn, partial.data(), overlap);
    }
}

void PreparedFactor::multiplyOnce(Limb* rp, const Limb* up, size_t un, size_t n) {
    const size_t vn = m_limbs.size();
    const bool fresh = n != m_length;
    if (fresh)
        m_length = 0;  // a stop in between leaves no transforms claimed for n
    const auto one = [&]<typename F>(F, std::vector<u32>& factor) {
        std::vector<u32> fa;
        {
            const typename F::Table table = F::roots(n);
            if (fresh)
                factor = transform<F::kPrime>(m_limbs.data(), vn, n, *table, F::scaledFactor(n));
            fa = transform<F::kPrime>(up, un, n, *table, F::montgomeryFactor());
        }
        pointwise<F::kPrime>(fa, factor);
        return coefficients<F::kPrime>(std::move(fa));
    };
    const std::vector<u32> r1 = one(F1{}, m_transforms[0]);
    std::vector<u32> r2 = one(F2{}, m_transforms[1]);
    std::vector<u32> r3 = one(F3{}, m_transforms[2]);
    m_length = n;
    combine(rp, un + vn - 1, r1, r2, r3);
}

}  // namespace vantorel::detail::ntt
