// Internal to the transforms (ntt*.cpp): arithmetic modulo one prime, its
// tables of roots, the three primes and Garner's constants.
//
// Each prime p = c * 2^k + 1 < 2^30 with primitive root 3, 2^k at least the
// longest transform; Field checks all three at compile time, and below the
// primes so does the bound that makes the remaindering exact. Values are kept
// in Montgomery form (a * 2^32 mod p) in [0, p).
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "limbs.h"
#include "ntt.h"
#include "stop.h"

namespace vantorel::detail::ntt {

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

// Compile-time facts about the primes, by trial division (a prime below 2^30
// has no factor above 2^15).
constexpr bool isPrime(u32 n) {
    if (n < 2)
        return false;
    for (u32 d = 2; d * d <= n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

// g generates the multiplicative group mod the prime p: g^((p - 1) / q) != 1
// for each prime q dividing p - 1, so g has order p - 1 and g^((p - 1) / n)
// is a primitive n-th root of unity for every n dividing p - 1.
constexpr bool isPrimitiveRoot(u32 g, u32 p) {
    u32 rest = p - 1;
    for (u32 q = 2; q * q <= rest; ++q) {
        if (rest % q != 0)
            continue;
        if (powMod(g, (p - 1) / q, p) == 1)
            return false;
        while (rest % q == 0)
            rest /= q;
    }
    return rest == 1 || powMod(g, (p - 1) / rest, p) != 1;
}

// The least primitive root of p: its powers give every table of roots.
constexpr u32 leastPrimitiveRoot(u32 p) {
    u32 g = 2;
    while (!isPrimitiveRoot(g, p))
        ++g;
    return g;
}

// r < 2m (m <= 2^31) brought below m. Branch-free, so the loops over them
// vectorise: an unsigned difference that wraps is larger than any residue,
// and the minimum picks the right one. Plain x86-64 (SSE2) has no unsigned
// minimum of vectors: there the difference, within m of 0, is taken as signed
// and m added back where its sign says it went below 0.
// addBackBelow brings d, within m of 0 taken as signed, into [0, m).
#if defined(__x86_64__)
inline u32 addBackBelow(u32 d, u32 m) { return d + (static_cast<u32>(static_cast<std::int32_t>(d) >> 31) & m); }
inline u32 lowerBelow(u32 r, u32 m) { return addBackBelow(r - m, m); }
#else
inline u32 addBackBelow(u32 d, u32 m) { return std::min(d, d + m); }
inline u32 lowerBelow(u32 r, u32 m) { return std::min(r, r - m); }
#endif

// t < m 2^32, k = -m^-1 mod 2^32: t 2^-32 mod m, below 2m (Montgomery's
// reduction without its last step).
inline u32 montgomeryLazy(u64 t, u32 m, u32 k) {
    const u32 q = static_cast<u32>(t) * k;
    return static_cast<u32>((t + static_cast<u64>(q) * m) >> 32);
}

// A transform's tables of roots as its passes read them (Field::tables).
struct Roots {
    const u32* powers;
    const u32* thirds;  // for a length 3m, else null
    u32 cubeRoot;       // in Montgomery form
};

// A table of roots (Field::tables): `size` residues, left as they are until
// written.
class RootTable {
public:
    explicit RootTable(size_t size) : m_data(new u32[size]), m_size(size) {}
    u32* data() { return m_data.get(); }
    const u32* data() const { return m_data.get(); }
    size_t size() const { return m_size; }

private:
    std::unique_ptr<u32[]> m_data;
    size_t m_size;
};

template <u32 P>
struct Field {
    static_assert(P < (1u << 30), "t + m * P must fit 64 bits in reduce");
    static_assert(isPrime(P), "the residues must form a field");
    static_assert((P - 1) % kLongestTransform == 0,
                  "every transform length, 2^k and 3 * 2^k up to kLongestTransform, divides P - 1");
    static constexpr u32 kPrime = P;
    static constexpr u32 kRoot = leastPrimitiveRoot(P);
    static constexpr u32 kNegInverse = [] {
        u32 inverse = 1;  // Newton's iteration for P^-1 mod 2^32
        for (int k = 0; k < 5; ++k)
            inverse *= 2 - P * inverse;
        return 0u - inverse;
    }();
    static constexpr u32 kR2 = static_cast<u32>((static_cast<unsigned __int128>(1) << 64) % P);

    // Residues below P (the transforms' own, lazy arithmetic is in
    // ntt_passes.h). reduce(t), t < P * 2^32, is t * 2^-32 mod P.
    static u32 lower(u32 r) { return lowerBelow(r, P); }
    static u32 reduce(u64 t) { return lower(montgomeryLazy(t, P, kNegInverse)); }
    static u32 mul(u32 a, u32 b) { return reduce(static_cast<u64>(a) * b); }
    static u32 add(u32 a, u32 b) { return lower(a + b); }
    static u32 sub(u32 a, u32 b) { return addBackBelow(a - b, P); }
    static u32 toMontgomery(u32 a) { return mul(a, kR2); }

    // The tables of roots of a transform of length n (transformLength, in
    // ntt.h): for n = 2^k, `powers`, where table[h + j] = w^j for j < h, w a
    // primitive (2h)-th root of unity, for every h = 1, 2, 4, ..., n / 2 (the
    // inverse transforms use it too: the factors go in mirrored, see
    // transform() in ntt.cpp); for n = 3m, the powers for m, and `thirds`,
    // w^j for j < m with w a primitive n-th root of unity, the twiddles of
    // the pass that splits the transform into three of length m, whose
    // butterflies take the cube root of unity w^m.
    //
    // A table of powers made for n serves every shorter power of two, a
    // table of thirds its own m only. Each thread keeps the last of each up
    // to kCachedRoots entries (small products come many at a time: a power's
    // passes, Newton's steps, the second command of a size in the window); a
    // longer one is made for one product and released with it.
    using Table = std::shared_ptr<const RootTable>;
    struct Tables {
        Table powers, thirds;
        Roots view() const { return {powers->data(), thirds ? thirds->data() : nullptr, kCubeRoot}; }
    };
    static Tables tables(size_t n) {
        if (std::has_single_bit(n))
            return {roots(n), nullptr};
        assert(n % 3 == 0 && std::has_single_bit(n / 3));
        return {roots(n / 3), thirds(n / 3)};
    }
    static Table roots(size_t n) {
        n = std::max<size_t>(n, 2);
        if (n > kCachedRoots)
            return makeRoots(n, false);
        thread_local Table table;
        if (!table || table->size() < n)
            table = makeRoots(n, true);
        return table;
    }
    static Table thirds(size_t m) {
        if (m > kCachedRoots)
            return makeThirds(m, false);
        thread_local Table table;
        if (!table || table->size() != m)
            table = makeThirds(m, true);
        return table;
    }
    // A primitive cube root of unity, kRoot^((P - 1) / 3), in Montgomery form
    // (times 2^32 mod P): w^m for the w of any table of thirds.
    static constexpr u32 kCubeRoot = static_cast<u32>((u64{powMod(kRoot, (P - 1) / 3, P)} << 32) % P);

    // out[j] = w^j for j < count, w in Montgomery form: sixteen chains side by
    // side (independent products the processor overlaps). A table kept for
    // later products is made without a look at the stop flag (it is small),
    // so that the same product always looks as often.
    static void powersOf(u32 w, u32* out, size_t count, bool stoppable) {
        constexpr size_t kChains = 16;
        u32 chain[kChains];
        chain[0] = toMontgomery(1);
        for (size_t c = 1; c < kChains; ++c)
            chain[c] = mul(chain[c - 1], w);
        const u32 step = mul(chain[kChains - 1], w);
        size_t j = 0;
        for (; j + kChains <= count; j += kChains) {
            if (stoppable && j % kStopInterval == 0)
                checkStop();
            for (size_t c = 0; c < kChains; ++c) {
                out[j + c] = chain[c];
                chain[c] = mul(chain[c], step);
            }
        }
        for (size_t c = 0; j + c < count; ++c)
            out[j + c] = chain[c];
    }
    // The top level, h = n / 2, takes n / 2 products; a lower level h is
    // every other root of the level above (w_h = w_2h^2), read in order.
    static Table makeRoots(size_t n, bool kept) {
        const auto made = std::make_shared<RootTable>(n);
        u32* table = made->data();  // all but table[0] written below
        table[0] = 0;
        const size_t top = n / 2;
        powersOf(toMontgomery(powMod(kRoot, (P - 1) / n, P)), table + top, top, !kept);
        for (size_t h = top / 2; h >= 1; h /= 2) {
            for (size_t j = 0; j < h; ++j)
                table[h + j] = table[2 * h + 2 * j];
        }
        return made;
    }
    static Table makeThirds(size_t m, bool kept) {
        const auto made = std::make_shared<RootTable>(m);
        powersOf(toMontgomery(powMod(kRoot, (P - 1) / (3 * m), P)), made->data(), m, !kept);
        return made;
    }

    // What the limbs of one factor are multiplied by on the way in: 2^64
    // (Montgomery form), and for the other factor 2^32 / n, so that the
    // pointwise product is the plain product over n and the inverse
    // transform gives the plain coefficients, with no pass to scale them.
    static u32 montgomeryFactor() { return kR2; }
    static u32 scaledFactor(size_t n) { return toMontgomery(powMod(n, P - 2, P)); }
};

// Three primes c 2^22 + 1 with 3 dividing c, for transforms of lengths 2^k
// and 3 2^k; in increasing order, so that a residue mod P1 is one mod P2 and
// mod P3 as it is, and P1 P2 is small (the carrying, below).
constexpr u32 kP1 = 113246209;  // 27 * 2^22 + 1
constexpr u32 kP2 = 138412033;  // 33 * 2^22 + 1
constexpr u32 kP3 = 943718401;  // 225 * 2^22 + 1
using F1 = Field<kP1>;
using F2 = Field<kP2>;
using F3 = Field<kP3>;
static_assert(kP1 < kP2 && kP2 < kP3, "Garner's digits take r1 as a residue mod P2 and P3");

// The remaindering is exact: a coefficient of a product of at most
// kMaxLength coefficients sums at most kMaxLength / 2 products of two limbs,
// below the product of the three primes (by 3.5 times).
static_assert(static_cast<unsigned __int128>(kMaxLength / 2) * (kBase - 1) * (kBase - 1) <
                  static_cast<unsigned __int128>(kP1) * kP2 * kP3,
              "three primes must hold every coefficient");

// Garner's constants.
constexpr u32 kInvP1ModP2 = powMod(kP1, kP2 - 2, kP2);
constexpr u32 kP1ModP3 = kP1;
constexpr u32 kInvP1P2ModP3 = powMod(static_cast<u64>(kP1) * kP2 % kP3, kP3 - 2, kP3);
// The same in Montgomery form (times 2^32 mod the prime), so that one
// Montgomery product by each gives the plain product: y2 = (r2 - a) / P1 mod
// P2, P1 y2 mod P3 and y3 = (r3 - a - P1 y2) / (P1 P2) mod P3.
constexpr u32 montgomeryForm(u32 x, u32 p) { return static_cast<u32>((static_cast<u64>(x) << 32) % p); }
constexpr u32 kInvP1ModP2Montgomery = montgomeryForm(kInvP1ModP2, kP2);
constexpr u32 kP1ModP3Montgomery = montgomeryForm(kP1ModP3, kP3);
constexpr u32 kInvP1P2ModP3Montgomery = montgomeryForm(kInvP1P2ModP3, kP3);
constexpr u64 kP1P2 = static_cast<u64>(kP1) * kP2;
constexpr u64 kP1P2Low = kP1P2 % kBase;  // P1 * P2 = high * 10^9 + low
constexpr u64 kP1P2High = kP1P2 / kBase;
// The carrying splits x = a + P1 y2 + P1 P2 y3 as (a + P1 y2 + y3 low) + y3
// high 10^9. The first part with the y3 high of the coefficient below,
// at most kColumnMax (4.7 * 10^16), is what a step carries (carryLanes,
// ntt_passes.h): its quotient by 10^9 plus a limb stays below 2 * 10^9.
constexpr u64 kColumnMax = kP1P2 - 1 + (u64{kP3} - 1) * (kP1P2Low + kP1P2High);
static_assert(kColumnMax / kBase + kBase - 1 < 2 * u64{kBase} && kColumnMax < (u64{1} << 62),
              "a limb and what the step below carries stay below 2 * 10^9");

// The passes of a product over one prime, for one family of kernels
// (written once over the family's lanes in ntt_passes.h). The forward
// transform is decimation in frequency (natural order in, bit-reversed out),
// the inverse decimation in time (bit-reversed in, natural out), so no
// reordering of the bits is needed: the pointwise product does not care about
// the order. (Run with the forward roots, the inverse gives coefficient k at
// (n - k) mod n: ntt.cpp's transform() puts the factors in mirrored the same
// way, so the product comes out in order.) Each looks at the stop flag
// between passes of at most a few milliseconds.
struct PrimePasses {
    // a[0, n) transformed in place with the tables of roots for n
    // (Field::tables); its results are below 2P.
    void (*forward)(u32* a, size_t n, const Roots& roots);
    // a[0, n) = the inverse transform of (a's forward transform times fb,
    // point by point), fb a forward transform of length n: the product's
    // coefficients over this prime, below P.
    void (*product)(u32* a, size_t n, const u32* fb, const Roots& roots);
    // a[i] = end[-1 - i] * factor (Montgomery product) for i < count: limbs
    // read backwards (a transform takes its factors mirrored: ntt.cpp); a
    // limb below 2^30 times a residue is within reduce's range.
    void (*scale)(u32* a, const Limb* end, size_t count, u32 factor);
};

// Garner's digits y2 = (r2 - a) / P1 mod P2 and y3 = (r3 - a - P1 y2) /
// (P1 P2) mod P3 of coefficients [0, count), a = r1, written over r2 and r3.
using GarnerDigits = void (*)(const u32* r1, u32* r2, u32* r3, size_t count);

// The limbs of sum over k of x_k 10^(9k), x_k = a + P1 y2 + P1 P2 y3 from
// coefficient k's residue a (r1) and Garner's digits y2, y3: rp[0, count]
// receives them (the sum fits count + 1 limbs). r1 may be rp itself: each
// limb is written after the residues it comes from are read.
using CarryDigits = void (*)(Limb* rp, const u32* r1, const u32* y2, const u32* y3, size_t count);

// One family's entry points: the passes over P1, P2 and P3, Garner's digits
// and the carrying.
struct TransformFamily {
    PrimePasses primes[3];
    GarnerDigits garner;
    CarryDigits carry;
};

// Each family's table, made in its own file. The scalar family is every
// processor's; the 128-bit one is SSE2 on x86-64 and NEON on arm64.
TransformFamily scalarFamily();
#if defined(__x86_64__) || defined(__aarch64__)
TransformFamily vector128Family();
#endif
#if defined(__x86_64__)
TransformFamily avx2Family();    // needs AVX2
TransformFamily avx512Family();  // needs AVX-512F
#endif

}  // namespace vantorel::detail::ntt
