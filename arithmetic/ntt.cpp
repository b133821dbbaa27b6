// Internal to the arithmetic: three-prime number-theoretic transforms.
//
// Each prime p = c * 2^k + 1 < 2^30 with primitive root 3. Values are kept in
// Montgomery form (a * 2^32 mod p) in [0, p). The forward transform is
// decimation in frequency (natural order in, bit-reversed out), the inverse
// decimation in time (bit-reversed in, natural out), so no reordering pass is
// needed: the pointwise product does not care about the order.
#include "ntt.h"

#include "cpu.h"
#include "stop.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>

namespace vantorel::detail::ntt {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Whether the transforms take the AVX-512 levels written out below; the
// others are compiled for AVX2 and plain x86-64 from plain loops.
bool wide() { return hasAvx512(); }

constexpr u32 powMod(u64 base, u64 exponent, u32 mod) {
    u64 result = 1;
    base %= mod;
    for (; exponent; exponent >>= 1, base = base * base % mod) {
        if (exponent & 1)
            result = result * base % mod;
    }
    return static_cast<u32>(result);
}

template <u32 P>
struct Field {
    static_assert(P < (1u << 30), "t + m * P must fit 64 bits in reduce");
    static constexpr u32 kNegInverse = [] {
        u32 inverse = 1;  // Newton's iteration for P^-1 mod 2^32
        for (int k = 0; k < 5; ++k)
            inverse *= 2 - P * inverse;
        return 0u - inverse;
    }();
    static constexpr u32 kR2 = static_cast<u32>((static_cast<unsigned __int128>(1) << 64) % P);

    // Branch-free, so the loops below vectorise: an unsigned difference that
    // wraps is larger than any residue, and the minimum picks the right one.
    static u32 lower(u32 r) { return std::min(r, r - P); }
    // t < P * 2^32: returns t * 2^-32 mod P in [0, P).
    static u32 reduce(u64 t) {
        const u32 m = static_cast<u32>(t) * kNegInverse;
        return lower(static_cast<u32>((t + static_cast<u64>(m) * P) >> 32));
    }
    static u32 mul(u32 a, u32 b) { return reduce(static_cast<u64>(a) * b); }
    static u32 add(u32 a, u32 b) { return lower(a + b); }
    static u32 sub(u32 a, u32 b) {
        const u32 d = a - b;
        return std::min(d, d + P);
    }
    static u32 toMontgomery(u32 a) { return mul(a, kR2); }

    // table[h + j] = w^j for j < h, w a primitive (2h)-th root of unity (or
    // its inverse), for every h = 1, 2, 4, ..., n / 2. A table made for n
    // serves every shorter length too: each thread keeps the longest up to
    // kCachedRoots entries (small products come many at a time: a power's
    // passes, Newton's first steps); a longer one is made for one product and
    // released with it, since it is as large as a transform and costs a
    // small part of one to make.
    using Table = std::shared_ptr<const std::vector<u32>>;
    static Table roots(size_t n, bool inverse) {
        if (n > kCachedRoots)
            return std::make_shared<const std::vector<u32>>(makeRoots(n, inverse));
        thread_local Table tables[2];
        Table& table = tables[inverse];
        if (!table || table->size() < n)
            table = std::make_shared<const std::vector<u32>>(makeRoots(n, inverse));
        return table;
    }
    // The top level, h = n / 2, takes n / 2 products (four chains side by
    // side); a lower level h is every (n / 2h)-th root of the top one; and
    // the inverse roots of a level are its roots reversed and negated:
    // w^-j = w^(2h - j) = -w^(h - j), as w^h = -1.
    static std::vector<u32> makeRoots(size_t n, bool inverse) {
        n = std::max<size_t>(n, 2);
        std::vector<u32> table(n);
        const size_t top = n / 2;
        const u32 w = toMontgomery(powMod(3, (P - 1) / n, P));
        const u32 w4 = mul(mul(w, w), mul(w, w));
        u32 chain[4] = {toMontgomery(1), w, mul(w, w), mul(mul(w, w), w)};
        for (size_t j = 0; j < top; j += 4) {
            for (size_t c = 0; c < 4 && j + c < top; ++c) {
                table[top + j + c] = chain[c];
                chain[c] = mul(chain[c], w4);
            }
        }
        for (size_t h = top / 2; h >= 1; h /= 2) {
            const size_t stride = top / h;
            for (size_t j = 0; j < h; ++j)
                table[h + j] = table[top + j * stride];
        }
        if (inverse) {
            for (size_t h = 1; h < n; h *= 2) {
                std::reverse(table.begin() + static_cast<std::ptrdiff_t>(h + 1),
                             table.begin() + static_cast<std::ptrdiff_t>(2 * h));
                for (size_t j = h + 1; j < 2 * h; ++j)
                    table[j] = P - table[j];
            }
        }
        return table;
    }

    // One level of butterflies of half-width h each, in plain loops that the
    // compiler vectorises: compiled for AVX2 and for plain x86-64, picked by
    // forward() and inverse() for the processor at hand.
    [[gnu::always_inline]] static void forwardLevelBody(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            u32* x = a + s;
            u32* y = a + s + h;
            const u32* w = table + h;
            for (size_t j = 0; j < h; ++j) {
                const u32 u = x[j];
                const u32 v = y[j];
                x[j] = add(u, v);
                y[j] = mul(sub(u, v), w[j]);
            }
        }
    }
    [[gnu::always_inline]] static void inverseLevelBody(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            u32* x = a + s;
            u32* y = a + s + h;
            const u32* w = table + h;
            for (size_t j = 0; j < h; ++j) {
                const u32 u = x[j];
                const u32 v = mul(y[j], w[j]);
                x[j] = add(u, v);
                y[j] = sub(u, v);
            }
        }
    }
    [[gnu::target("avx2")]] static void forwardLevelAvx2(u32* a, size_t n, size_t h, const u32* table) {
        forwardLevelBody(a, n, h, table);
    }
    static void forwardLevelPlain(u32* a, size_t n, size_t h, const u32* table) { forwardLevelBody(a, n, h, table); }
    [[gnu::target("avx2")]] static void inverseLevelAvx2(u32* a, size_t n, size_t h, const u32* table) {
        inverseLevelBody(a, n, h, table);
    }
    static void inverseLevelPlain(u32* a, size_t n, size_t h, const u32* table) { inverseLevelBody(a, n, h, table); }

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push  // the intrinsics' own undefined pass-through operands
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    // The same with AVX-512 written out: sixteen residues a vector, the
    // Montgomery product on the even and the odd lanes side by side.
    [[gnu::target("avx512f")]] static __m512i lowerVec(__m512i r) {
        return _mm512_min_epu32(r, _mm512_sub_epi32(r, _mm512_set1_epi32(static_cast<int>(P))));
    }
    [[gnu::target("avx512f")]] static __m512i addVec(__m512i a, __m512i b) { return lowerVec(_mm512_add_epi32(a, b)); }
    [[gnu::target("avx512f")]] static __m512i subVec(__m512i a, __m512i b) {
        const __m512i d = _mm512_sub_epi32(a, b);
        return _mm512_min_epu32(d, _mm512_add_epi32(d, _mm512_set1_epi32(static_cast<int>(P))));
    }
    [[gnu::target("avx512f")]] static __m512i mulVec(__m512i a, __m512i b) {
        const __m512i p = _mm512_set1_epi32(static_cast<int>(P));
        const __m512i negInverse = _mm512_set1_epi32(static_cast<int>(kNegInverse));
        const __m512i even = _mm512_mul_epu32(a, b);
        const __m512i odd = _mm512_mul_epu32(_mm512_srli_epi64(a, 32), _mm512_srli_epi64(b, 32));
        const __m512i evenT = _mm512_add_epi64(even, _mm512_mul_epu32(_mm512_mul_epu32(even, negInverse), p));
        const __m512i oddT = _mm512_add_epi64(odd, _mm512_mul_epu32(_mm512_mul_epu32(odd, negInverse), p));
        return lowerVec(_mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(evenT, 32), oddT));
    }

    // A level of half-width h >= 16.
    [[gnu::target("avx512f")]] static void forwardLevelAvx512(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 16) {
                const __m512i x = _mm512_loadu_si512(a + s + j);
                const __m512i y = _mm512_loadu_si512(a + s + h + j);
                const __m512i w = _mm512_loadu_si512(table + h + j);
                _mm512_storeu_si512(a + s + j, addVec(x, y));
                _mm512_storeu_si512(a + s + h + j, mulVec(subVec(x, y), w));
            }
        }
    }
    [[gnu::target("avx512f")]] static void inverseLevelAvx512(u32* a, size_t n, size_t h, const u32* table) {
        for (size_t s = 0; s < n; s += 2 * h) {
            for (size_t j = 0; j < h; j += 16) {
                const __m512i x = _mm512_loadu_si512(a + s + j);
                const __m512i v = mulVec(_mm512_loadu_si512(a + s + h + j), _mm512_loadu_si512(table + h + j));
                _mm512_storeu_si512(a + s + j, addVec(x, v));
                _mm512_storeu_si512(a + s + h + j, subVec(x, v));
            }
        }
    }

    // The levels h = 8, 4, 2, 1, inside blocks of sixteen: two blocks in two
    // vectors, each level's pairs gathered into an x and a y vector and put
    // back by permutations.
    struct TailLevel {
        __m512i x, y, back0, back1, w;
    };
    [[gnu::target("avx512f")]] static TailLevel tailLevel(size_t h, const u32* table) {
        alignas(64) u32 x[16], y[16], back[32], w[16];
        for (u32 p = 0; p < 16; ++p) {
            const u32 block = p >> 3, q = p & 7, j = q % h;
            x[p] = block * 16 + static_cast<u32>(q / h * 2 * h + j);
            y[p] = x[p] + static_cast<u32>(h);
            w[p] = table[h + j];
            back[x[p]] = p;
            back[y[p]] = p + 16;
        }
        return {_mm512_load_si512(x), _mm512_load_si512(y), _mm512_load_si512(back), _mm512_load_si512(back + 16),
                _mm512_load_si512(w)};
    }
    [[gnu::target("avx512f")]] static void forwardTailAvx512(u32* a, size_t n, const u32* table) {
        const TailLevel levels[4] = {tailLevel(8, table), tailLevel(4, table), tailLevel(2, table), tailLevel(1, table)};
        for (size_t s = 0; s < n; s += 32) {
            __m512i lo = _mm512_loadu_si512(a + s);
            __m512i hi = _mm512_loadu_si512(a + s + 16);
            for (const TailLevel& level : levels) {
                const __m512i x = _mm512_permutex2var_epi32(lo, level.x, hi);
                const __m512i y = _mm512_permutex2var_epi32(lo, level.y, hi);
                const __m512i sum = addVec(x, y);
                const __m512i difference = mulVec(subVec(x, y), level.w);
                lo = _mm512_permutex2var_epi32(sum, level.back0, difference);
                hi = _mm512_permutex2var_epi32(sum, level.back1, difference);
            }
            _mm512_storeu_si512(a + s, lo);
            _mm512_storeu_si512(a + s + 16, hi);
        }
    }
    [[gnu::target("avx512f")]] static void inverseTailAvx512(u32* a, size_t n, const u32* table) {
        const TailLevel levels[4] = {tailLevel(1, table), tailLevel(2, table), tailLevel(4, table), tailLevel(8, table)};
        for (size_t s = 0; s < n; s += 32) {
            __m512i lo = _mm512_loadu_si512(a + s);
            __m512i hi = _mm512_loadu_si512(a + s + 16);
            for (const TailLevel& level : levels) {
                const __m512i x = _mm512_permutex2var_epi32(lo, level.x, hi);
                const __m512i v = mulVec(_mm512_permutex2var_epi32(lo, level.y, hi), level.w);
                const __m512i sum = addVec(x, v);
                const __m512i difference = subVec(x, v);
                lo = _mm512_permutex2var_epi32(sum, level.back0, difference);
                hi = _mm512_permutex2var_epi32(sum, level.back1, difference);
            }
            _mm512_storeu_si512(a + s, lo);
            _mm512_storeu_si512(a + s + 16, hi);
        }
    }

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    // A level is n / 2 butterflies: a few milliseconds at the longest.
    static void forward(u32* a, size_t n, const u32* table) {
        if (n >= 32 && wide()) {
            for (size_t h = n / 2; h >= 16; h /= 2) {
                checkStop();
                forwardLevelAvx512(a, n, h, table);
            }
            checkStop();
            forwardTailAvx512(a, n, table);
            return;
        }
        const auto level = hasAvx2() ? forwardLevelAvx2 : forwardLevelPlain;
        for (size_t h = n / 2; h >= 1; h /= 2) {
            checkStop();
            level(a, n, h, table);
        }
    }

    static void inverse(u32* a, size_t n, const u32* table) {
        if (n >= 32 && wide()) {
            checkStop();
            inverseTailAvx512(a, n, table);
            for (size_t h = 16; h < n; h *= 2) {
                checkStop();
                inverseLevelAvx512(a, n, h, table);
            }
            return;
        }
        const auto level = hasAvx2() ? inverseLevelAvx2 : inverseLevelPlain;
        for (size_t h = 1; h < n; h *= 2) {
            checkStop();
            level(a, n, h, table);
        }
    }

    // a[i] = mul(up[i], factor) for i < un: a limb below 2^30 times a
    // residue is within reduce's range, so no reduction comes first.
    [[gnu::target("avx512f")]] static void scaleAvx512(u32* a, const Limb* up, size_t un, u32 factor) {
        const __m512i f = _mm512_set1_epi32(static_cast<int>(factor));
        for (size_t i = 0; i < un; i += 16) {
            const __mmask16 keep = un - i >= 16 ? __mmask16{0xffff} : static_cast<__mmask16>((1u << (un - i)) - 1);
            _mm512_mask_storeu_epi32(a + i, keep, mulVec(_mm512_maskz_loadu_epi32(keep, up + i), f));
        }
    }
    [[gnu::target("avx512f")]] static void pointwiseAvx512(u32* fa, const u32* fb, size_t n) {
        for (size_t i = 0; i < n; i += 16)
            _mm512_storeu_si512(fa + i, mulVec(_mm512_loadu_si512(fa + i), _mm512_loadu_si512(fb + i)));
    }

    // What the limbs of one factor are multiplied by on the way in: 2^64
    // (Montgomery form), and for the other factor 2^32 / n, so that the
    // pointwise product is the plain product over n and the inverse
    // transform gives the plain coefficients, with no pass to scale them.
    static u32 montgomeryFactor() { return kR2; }
    static u32 scaledFactor(size_t n) { return toMontgomery(powMod(n, P - 2, P)); }

    // The limbs times `factor`, zero-padded to n, transformed.
    static std::vector<u32> transform(const Limb* up, size_t un, size_t n, const std::vector<u32>& table,
                                      u32 factor) {
        std::vector<u32> a(n, 0);
        if (wide()) {
            scaleAvx512(a.data(), up, un, factor);
        } else {
            for (size_t i = 0; i < un; ++i)
                a[i] = mul(up[i], factor);
        }
        forward(a.data(), n, table.data());
        return a;
    }

    // fa = fa * fb, point by point.
    static void pointwise(std::vector<u32>& fa, const std::vector<u32>& fb) {
        if (wide() && fa.size() % 16 == 0) {
            pointwiseAvx512(fa.data(), fb.data(), fa.size());
            return;
        }
        for (size_t i = 0; i < fa.size(); ++i)
            fa[i] = mul(fa[i], fb[i]);
    }

    // The coefficients mod P from the pointwise product of two transforms
    // (the factors' limbs taken in as transform() says); the product's memory
    // is reused.
    static std::vector<u32> coefficients(std::vector<u32> fa) {
        const size_t n = fa.size();
        inverse(fa.data(), n, roots(n, true)->data());
        return fa;
    }
};

constexpr u32 kP1 = 998244353;  // 119 * 2^23 + 1
constexpr u32 kP2 = 167772161;  // 5 * 2^25 + 1
constexpr u32 kP3 = 469762049;  // 7 * 2^26 + 1
using F1 = Field<kP1>;
using F2 = Field<kP2>;
using F3 = Field<kP3>;

// Garner's constants.
constexpr u32 kInvP1ModP2 = powMod(kP1, kP2 - 2, kP2);
constexpr u32 kP1ModP3 = kP1 % kP3;
constexpr u32 kInvP1P2ModP3 = powMod(static_cast<u64>(kP1) * kP2 % kP3, kP3 - 2, kP3);
constexpr u64 kP1P2 = static_cast<u64>(kP1) * kP2;
constexpr u64 kP1P2Low = kP1P2 % kBase;   // P1 * P2 = high * 10^9 + low
constexpr u64 kP1P2High = kP1P2 / kBase;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The three residues of each of the `coefficients` coefficients put together
// and carried into base-10^9 limbs: rp[0, coefficients + 1) receives the
// product's limbs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Garner's digits y2 = (r2 - a) / P1 mod P2 and y3 = (r3 - a - P1 y2) / (P1 P2)
// mod P3 of coefficients [0, count), a = r1, sixteen at a time in Montgomery
// arithmetic, written over r2 and r3.
[[gnu::target("avx512f")]] void garnerAvx512(const u32* r1, u32* r2, u32* r3, size_t count) {
    const __m512i toM2 = _mm512_set1_epi32(static_cast<int>(F2::kR2));
    const __m512i toM3 = _mm512_set1_epi32(static_cast<int>(F3::kR2));
    const __m512i inverse2 = _mm512_set1_epi32(static_cast<int>(kInvP1ModP2));
    const __m512i inverse3 = _mm512_set1_epi32(static_cast<int>(kInvP1P2ModP3));
    // y2 times this is P1 y2 in Montgomery form mod P3.
    const __m512i p1Twice = _mm512_set1_epi32(static_cast<int>(F3::toMontgomery(F3::toMontgomery(kP1ModP3))));
    for (size_t k = 0; k < count; k += 16) {
        const __mmask16 keep = count - k >= 16 ? __mmask16{0xffff} : static_cast<__mmask16>((1u << (count - k)) - 1);
        const __m512i a = _mm512_maskz_loadu_epi32(keep, r1 + k);
        const __m512i b = F2::mulVec(_mm512_maskz_loadu_epi32(keep, r2 + k), toM2);
        const __m512i y2 = F2::mulVec(F2::subVec(b, F2::mulVec(a, toM2)), inverse2);
        const __m512i partial = F3::addVec(F3::mulVec(a, toM3), F3::mulVec(y2, p1Twice));
        const __m512i c = F3::mulVec(_mm512_maskz_loadu_epi32(keep, r3 + k), toM3);
        _mm512_mask_storeu_epi32(r2 + k, keep, y2);
        _mm512_mask_storeu_epi32(r3 + k, keep, F3::mulVec(F3::subVec(c, partial), inverse3));
    }
}

// The three residues of each of the `coefficients` coefficients put together
// and carried into base-10^9 limbs: rp[0, coefficients + 1) receives the
// product's limbs. The residues' memory is used for the work.
void combine(Limb* rp, size_t coefficients, const std::vector<u32>& r1, std::vector<u32>& r2,
             std::vector<u32>& r3) {
    const bool garnerDone = wide();
    if (garnerDone) {
        for (size_t k = 0; k < coefficients; k += kStopInterval) {
            checkStop();
            garnerAvx512(r1.data() + k, r2.data() + k, r3.data() + k, std::min(kStopInterval, coefficients - k));
        }
    }
    u64 carry = 0;
    u64 pendingHigh = 0;  // the previous coefficient's part worth 10^9 more
    for (size_t k = 0; k < coefficients; ++k) {
        if (k % (kStopInterval / 4) == 0)
            checkStop();
        // x = a + P1 * y2 + P1 * P2 * y3 with y2 < P2, y3 < P3.
        const u64 a = r1[k];
        u64 y2 = r2[k];
        u64 y3 = r3[k];
        if (!garnerDone) {
            y2 = static_cast<u64>((r2[k] + kP2 - static_cast<u32>(a % kP2)) % kP2) * kInvP1ModP2 % kP2;
            const u64 partial = (a + static_cast<u64>(kP1ModP3) * y2) % kP3;
            y3 = (r3[k] + kP3 - partial) % kP3 * kInvP1P2ModP3 % kP3;
        }
        // Bounds: low < 10^9 + 1.7 * 10^17 + 4.7 * 10^17, high < 7.9 * 10^16.
        const u64 low = a + static_cast<u64>(kP1) * y2 + y3 * kP1P2Low;
        const u64 sum = low + pendingHigh + carry;
        rp[k] = static_cast<Limb>(sum % kBase);
        carry = sum / kBase;
        pendingHigh = y3 * kP1P2High;
    }
    // What is left is the top limb: the product fits its un + vn limbs.
    assert(carry + pendingHigh < kBase);
    rp[coefficients] = static_cast<Limb>(carry + pendingHigh);
}

}  // namespace

// Memory: one prime at a time, so that at most the two transforms of the
// prime at hand, one table of roots and the residues of the primes done are
// held: 4n + n words at the third prime, n the transform length.
void multiply(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1 && un + vn - 1 <= kMaxLength);
    const size_t n = transformLength(un + vn - 1);
    const auto one = [&]<typename F>(F) {
        std::vector<u32> fa;
        {
            std::vector<u32> fb;
            {
                const typename F::Table table = F::roots(n, false);
                fb = F::transform(vp, vn, n, *table, F::scaledFactor(n));
                fa = F::transform(up, un, n, *table, F::montgomeryFactor());
            }
            F::pointwise(fa, fb);
        }
        return F::coefficients(std::move(fa));
    };
    const std::vector<u32> r1 = one(F1{});
    std::vector<u32> r2 = one(F2{});
    std::vector<u32> r3 = one(F3{});
    combine(rp, un + vn - 1, r1, r2, r3);
}

PreparedFactor::PreparedFactor(std::vector<Limb> limbs) : m_limbs(std::move(limbs)) {}

void PreparedFactor::multiply(Limb* rp, const Limb* up, size_t un) {
    const size_t vn = m_limbs.size();
    assert(un >= 1 && vn >= 1 && un + vn - 1 <= kMaxLength);
    const size_t n = transformLength(un + vn - 1);
    const bool fresh = n != m_length;
    if (fresh)
        m_length = 0;  // a stop in between leaves no transforms claimed for n
    const auto one = [&]<typename F>(F, std::vector<u32>& factor) {
        std::vector<u32> fa;
        {
            const typename F::Table table = F::roots(n, false);
            if (fresh)
                factor = F::transform(m_limbs.data(), vn, n, *table, F::scaledFactor(n));
            fa = F::transform(up, un, n, *table, F::montgomeryFactor());
        }
        F::pointwise(fa, factor);
        return F::coefficients(std::move(fa));
    };
    const std::vector<u32> r1 = one(F1{}, m_transforms[0]);
    std::vector<u32> r2 = one(F2{}, m_transforms[1]);
    std::vector<u32> r3 = one(F3{}, m_transforms[2]);
    m_length = n;
    combine(rp, un + vn - 1, r1, r2, r3);
}

}  // namespace vantorel::detail::ntt
