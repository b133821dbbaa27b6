// Internal to the arithmetic: three-prime number-theoretic transforms.
//
// Each prime p = c * 2^k + 1 < 2^30 with primitive root 3. Values are kept in
// Montgomery form (a * 2^32 mod p) in [0, p). The forward transform is
// decimation in frequency (natural order in, bit-reversed out), the inverse
// decimation in time (bit-reversed in, natural out), so no reordering pass is
// needed: the pointwise product does not care about the order.
#include "ntt.h"

#include "stop.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>

namespace vantorel::detail::ntt {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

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

    // One level of butterflies of half-width h each. Compiled for AVX-512,
    // AVX2 and plain x86-64; the processor picks at run time. (A clone must
    // not throw: GCC 12 gives the clones no unwind entries, so the stop flag
    // is looked at between levels, outside them.)
    [[gnu::target_clones("avx512f", "avx2", "default")]] static void forwardLevel(u32* a, size_t n, size_t h,
                                                                                const u32* table) {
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

    [[gnu::target_clones("avx512f", "avx2", "default")]] static void inverseLevel(u32* a, size_t n, size_t h,
                                                                                const u32* table) {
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

    // A level is n / 2 butterflies: a few milliseconds at the longest.
    static void forward(u32* a, size_t n, const u32* table) {
        for (size_t h = n / 2; h >= 1; h /= 2) {
            checkStop();
            forwardLevel(a, n, h, table);
        }
    }

    static void inverse(u32* a, size_t n, const u32* table) {
        for (size_t h = 1; h < n; h *= 2) {
            checkStop();
            inverseLevel(a, n, h, table);
        }
    }

    // The limbs in Montgomery form, zero-padded to n, transformed.
    static std::vector<u32> transform(const Limb* up, size_t un, size_t n, const std::vector<u32>& table) {
        std::vector<u32> a(n, 0);
        for (size_t i = 0; i < un; ++i)
            a[i] = toMontgomery(up[i] % P);
        forward(a.data(), n, table.data());
        return a;
    }

    // fa = fa * fb, point by point.
    static void pointwise(std::vector<u32>& fa, const std::vector<u32>& fb) {
        for (size_t i = 0; i < fa.size(); ++i)
            fa[i] = mul(fa[i], fb[i]);
    }

    // The coefficients mod P from the pointwise product of two transforms;
    // the product's memory is reused.
    static std::vector<u32> coefficients(std::vector<u32> fa) {
        const size_t n = fa.size();
        inverse(fa.data(), n, roots(n, true)->data());
        // The inverse transform leaves n * c in Montgomery form, n * c * 2^32;
        // a Montgomery product with the plain n^-1 gives c itself.
        const u32 scale = powMod(n, P - 2, P);
        for (size_t i = 0; i < n; ++i)
            fa[i] = mul(fa[i], scale);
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

// The three residues of each of the `coefficients` coefficients put together
// and carried into base-10^9 limbs: rp[0, coefficients + 1) receives the
// product's limbs.
void combine(Limb* rp, size_t coefficients, const std::vector<u32>& r1, const std::vector<u32>& r2,
             const std::vector<u32>& r3) {
    u64 carry = 0;
    u64 pendingHigh = 0;  // the previous coefficient's part worth 10^9 more
    for (size_t k = 0; k < coefficients; ++k) {
        if (k % (kStopInterval / 4) == 0)
            checkStop();
        // x = a + P1 * y2 + P1 * P2 * y3 with y2 < P2, y3 < P3.
        const u64 a = r1[k];
        const u64 y2 = static_cast<u64>((r2[k] + kP2 - static_cast<u32>(a % kP2)) % kP2) * kInvP1ModP2 % kP2;
        const u64 partial = (a + static_cast<u64>(kP1ModP3) * y2) % kP3;
        const u64 y3 = (r3[k] + kP3 - partial) % kP3 * kInvP1P2ModP3 % kP3;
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
                fb = F::transform(vp, vn, n, *table);
                fa = F::transform(up, un, n, *table);
            }
            F::pointwise(fa, fb);
        }
        return F::coefficients(std::move(fa));
    };
    const std::vector<u32> r1 = one(F1{});
    const std::vector<u32> r2 = one(F2{});
    const std::vector<u32> r3 = one(F3{});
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
                factor = F::transform(m_limbs.data(), vn, n, *table);
            fa = F::transform(up, un, n, *table);
        }
        F::pointwise(fa, factor);
        return F::coefficients(std::move(fa));
    };
    const std::vector<u32> r1 = one(F1{}, m_transforms[0]);
    const std::vector<u32> r2 = one(F2{}, m_transforms[1]);
    const std::vector<u32> r3 = one(F3{}, m_transforms[2]);
    m_length = n;
    combine(rp, un + vn - 1, r1, r2, r3);
}

}  // namespace vantorel::detail::ntt
