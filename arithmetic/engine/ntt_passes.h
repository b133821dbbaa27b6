// Internal to the transforms: their passes, Garner's digits and the family's
// table of entry points, written once over a family's lanes. Each family's
// file (ntt_scalar.cpp, ntt_sse2.cpp, ntt_neon.cpp, ntt_avx2.cpp,
// ntt_avx512.cpp) defines LANES_TARGET, the attribute its functions are
// compiled with (empty for the processor's baseline), then includes this file
// once and gives familyOf<ItsLanes, ItsWideLanes>() (wide lanes below). A
// family's lanes are:
//
//   V, kCount              a vector of kCount residues (a power of two)
//   kRadix                 2 or 4: the rows a pass takes, 4 where the
//                          registers hold four rows, their roots and the
//                          products' temporaries (SSE2's two-operand
//                          instructions spill them)
//   load, store, splat     kCount residues from or to memory, one in each lane
//   add, sub               lane by lane, wrapping at 2^32
//   below(r, m)            r < 2m brought below m, for m <= 2^31
//   addBack(d, m)          d, within m of 0 taken as signed, brought into [0, m)
//   montgomery(a, b, m, k) (t + (t k mod 2^32) m) / 2^32, t = a b < m 2^32 and
//                          k = -m^-1 mod 2^32: a Montgomery product below 2m
//   reversed(v)            the lanes in reverse order
//   split<H>(lo, hi, x, y) for H < kCount: of the 2 kCount residues lo, hi,
//   join<H>(x, y, lo, hi)  the ones paired by a level of half-width H, the
//                          first of each pair to x, the second to y (in any
//                          order, the same in both), and back.
//
// Everything here is in an anonymous namespace: each family's file compiles
// its own copy with its own target.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "ntt_field.h"
#include "stop.h"
#include "tuning.h"

#ifndef LANES_TARGET
#error "a family's file defines LANES_TARGET before including ntt_passes.h"
#endif

namespace vantorel::detail::ntt {
namespace {

// One residue a vector: the passes of lengths below two of a family's
// vectors, and the family of processors without one of their own.
struct ScalarLanes {
    using V = u32;
    static constexpr size_t kCount = 1;
    static constexpr size_t kRadix = 4;
    LANES_TARGET static V load(const u32* at) { return *at; }
    LANES_TARGET static void store(u32* at, V v) { *at = v; }
    LANES_TARGET static V splat(u32 value) { return value; }
    LANES_TARGET static V add(V a, V b) { return a + b; }
    LANES_TARGET static V sub(V a, V b) { return a - b; }
    LANES_TARGET static V below(V r, u32 m) { return lowerBelow(r, m); }
    LANES_TARGET static V addBack(V d, u32 m) { return addBackBelow(d, m); }
    LANES_TARGET static V montgomery(V a, V b, u32 m, u32 k) { return montgomeryLazy(u64{a} * b, m, k); }
    LANES_TARGET static V reversed(V v) { return v; }
};

// Arithmetic modulo P on every lane: as Field's, full (results below P) and
// lazy (inside a transform, Harvey's butterflies: residues below 2P, a sum
// of two brought below 2P, a difference x - y + 2P left below 4P, a product
// a w < 4P^2 < P 2^32 reduced to below 2P without its last step).
template <typename L, u32 P>
struct Mod {
    using V = typename L::V;
    LANES_TARGET static V lower(V r) { return L::below(r, P); }
    LANES_TARGET static V lowerTwice(V r) { return L::below(r, 2 * P); }
    LANES_TARGET static V add(V a, V b) { return lower(L::add(a, b)); }
    LANES_TARGET static V sub(V a, V b) { return L::addBack(L::sub(a, b), P); }
    LANES_TARGET static V mulLazy(V a, V b) { return L::montgomery(a, b, P, Field<P>::kNegInverse); }
    LANES_TARGET static V mul(V a, V b) { return lower(mulLazy(a, b)); }
    LANES_TARGET static V addLazy(V a, V b) { return lowerTwice(L::add(a, b)); }
    LANES_TARGET static V subLazy(V a, V b) { return L::add(L::sub(a, b), L::splat(2 * P)); }
};

// The passes over prime P (ntt_field.h's Passes says what each does).
//
// The forward transform runs the levels from half-width n / 2 down, the
// inverse from 1 up, two levels in one pass over the residues where it can
// (four rows at a time, half the passes over memory), and blocked: a block of
// kTransformBlock residues takes all its lower levels while it is in the
// cache (the levels of a block of m residues are those of a transform of
// length m, as the table holds each level's roots at [h, 2h) whatever the
// block), so that only the levels above that size pass over the whole array.
// The levels below a vector's width run on two vectors at a time, their
// pairs gathered by the lanes' split and join.
template <typename L, u32 P>
struct Passes {
    using V = typename L::V;
    using M = Mod<L, P>;
    static constexpr size_t kLanes = L::kCount;
    static constexpr bool kTwoLevels = L::kRadix == 4;
    static_assert(L::kRadix == 2 || L::kRadix == 4);
    static_assert(kTransformBlock >= 2 * kLanes && (kTransformBlock & (kTransformBlock - 1)) == 0);

    // Forward (decimation in frequency) x + y and (x - y) w; inverse (in
    // time) x + y w and x - y w; both on lazy residues.
    template <bool Forward>
    LANES_TARGET static void butterfly(V& x, V& y, V w) {
        if constexpr (Forward) {
            const V sum = M::addLazy(x, y);
            y = M::mulLazy(M::subLazy(x, y), w);
            x = sum;
        } else {
            const V v = M::mulLazy(y, w);
            y = M::lowerTwice(M::subLazy(x, v));
            x = M::addLazy(x, v);
        }
    }
    // The butterfly by the root 1 (the level of half-width 1 has no other),
    // forward and inverse alike: no product.
    LANES_TARGET static void butterflyByOne(V& x, V& y) {
        const V sum = M::addLazy(x, y);
        y = M::lowerTwice(M::subLazy(x, y));
        x = sum;
    }

    // One level of half-width h >= kLanes over a[0, m). The inverse's last
    // level (Reduce) brings its results below P.
    template <bool Forward, bool Reduce>
    LANES_TARGET static void level(u32* a, size_t m, size_t h, const u32* table) {
        for (size_t s = 0; s < m; s += 2 * h) {
            for (size_t j = 0; j < h; j += kLanes) {
                V x = L::load(a + s + j), y = L::load(a + s + h + j);
                butterfly<Forward>(x, y, L::load(table + h + j));
                if constexpr (Reduce) {
                    x = M::lower(x);
                    y = M::lower(y);
                }
                L::store(a + s + j, x);
                L::store(a + s + h + j, y);
            }
        }
    }
    // The levels of half-width h and q = h / 2 >= kLanes in one pass over a[0,
    // m): forward h then q, inverse q then h. Rows j, j + q, j + h, j + 3q of
    // a block of 2h: the level h pairs the first two with the last two (roots
    // h + j and h + q + j), the level q each two (root q + j).
    template <bool Forward, bool Reduce>
    LANES_TARGET static void twoLevels(u32* a, size_t m, size_t h, const u32* table) {
        const size_t q = h / 2;
        for (size_t s = 0; s < m; s += 2 * h) {
            for (size_t j = 0; j < q; j += kLanes) {
                u32* row = a + s + j;
                V x0 = L::load(row), x1 = L::load(row + q), x2 = L::load(row + h), x3 = L::load(row + h + q);
                const V outer = L::load(table + h + j), outerHigh = L::load(table + h + q + j);
                const V inner = L::load(table + q + j);
                if constexpr (Forward) {
                    butterfly<true>(x0, x2, outer);
                    butterfly<true>(x1, x3, outerHigh);
                    butterfly<true>(x0, x1, inner);
                    butterfly<true>(x2, x3, inner);
                } else {
                    butterfly<false>(x0, x1, inner);
                    butterfly<false>(x2, x3, inner);
                    butterfly<false>(x0, x2, outer);
                    butterfly<false>(x1, x3, outerHigh);
                }
                if constexpr (Reduce) {
                    x0 = M::lower(x0);
                    x1 = M::lower(x1);
                    x2 = M::lower(x2);
                    x3 = M::lower(x3);
                }
                L::store(row, x0);
                L::store(row + q, x1);
                L::store(row + h, x2);
                L::store(row + h + q, x3);
            }
        }
    }

    // The levels below kLanes: on every 2 kLanes residues, as two vectors.
    // A level H's roots lane by lane: the pairs' places, found by splitting
    // the places themselves, give each lane's j in table[H + j].
    static constexpr size_t kTailLevels = std::countr_zero(kLanes);
    struct TailRoots {
        V w[kTailLevels + 1];  // by log2(H); H = 1 takes none
    };
    template <size_t H>
    LANES_TARGET static V tailRoots(const u32* table) {
        alignas(64) u32 places[2 * kLanes];
        for (size_t i = 0; i < 2 * kLanes; ++i)
            places[i] = static_cast<u32>(i);
        V x, y;
        L::template split<H>(L::load(places), L::load(places + kLanes), x, y);
        L::store(places, x);
        alignas(64) u32 roots[kLanes];
        for (size_t p = 0; p < kLanes; ++p)
            roots[p] = table[H + places[p] % H];
        return L::load(roots);
    }
    template <size_t H>
    LANES_TARGET static void fillTailRoots(TailRoots& roots, const u32* table) {
        if constexpr (H >= 2 && H < kLanes) {
            roots.w[std::countr_zero(H)] = tailRoots<H>(table);
            fillTailRoots<H * 2>(roots, table);
        }
    }
    template <bool Forward, size_t H>
    LANES_TARGET static void tailLevel(V& lo, V& hi, const TailRoots& roots) {
        V x, y;
        L::template split<H>(lo, hi, x, y);
        if constexpr (H == 1)
            butterflyByOne(x, y);
        else
            butterfly<Forward>(x, y, roots.w[std::countr_zero(H)]);
        L::template join<H>(x, y, lo, hi);
    }
    // Forward: H = kLanes / 2 down to 1; inverse: 1 up to kLanes / 2.
    template <bool Forward, size_t H>
    LANES_TARGET static void tailLevels(V& lo, V& hi, const TailRoots& roots) {
        if constexpr (Forward && H >= 1) {
            tailLevel<true, H>(lo, hi, roots);
            tailLevels<true, H / 2>(lo, hi, roots);
        } else if constexpr (!Forward && H < kLanes) {
            tailLevel<false, H>(lo, hi, roots);
            tailLevels<false, H * 2>(lo, hi, roots);
        }
    }
    template <bool Forward>
    LANES_TARGET static void tail(u32* a, size_t m, const u32* table) {
        if constexpr (kLanes > 1) {
            assert(table[1] == Field<P>::toMontgomery(1));
            TailRoots roots{};
            fillTailRoots<2>(roots, table);
            for (size_t s = 0; s < m; s += 2 * kLanes) {
                V lo = L::load(a + s), hi = L::load(a + s + kLanes);
                tailLevels<Forward, Forward ? kLanes / 2 : 1>(lo, hi, roots);
                L::store(a + s, lo);
                L::store(a + s + kLanes, hi);
            }
        }
    }

    // The levels from half-width `top` down to kLanes over a[0, m), two a
    // pass and the odd one alone at the bottom; the inverse mirrors it.
    LANES_TARGET static void forwardLevels(u32* a, size_t m, size_t top, const u32* table) {
        size_t h = top;
        if constexpr (kTwoLevels) {
            for (; h / 2 >= kLanes; h /= 4)
                twoLevels<true, false>(a, m, h, table);
        }
        for (; h >= kLanes; h /= 2)
            level<true, false>(a, m, h, table);
    }
    template <bool Reduce>
    LANES_TARGET static void inverseLevels(u32* a, size_t m, size_t top, const u32* table) {
        size_t h = kLanes;  // the lowest level not run
        // One level alone first where the count is odd, or every level so.
        for (; h <= top && (!kTwoLevels || std::countr_zero(top / h) % 2 == 0); h *= 2) {
            if (Reduce && h == top)
                level<false, true>(a, m, h, table);
            else
                level<false, false>(a, m, h, table);
        }
        for (; h <= top; h *= 4) {
            if (Reduce && 2 * h == top)
                twoLevels<false, true>(a, m, 2 * h, table);
            else
                twoLevels<false, false>(a, m, 2 * h, table);
        }
    }

    // A block of m residues: forward alone, or (Product) the product over
    // this prime in one traversal, a = the inverse of (the forward transform
    // of a times fb point by point), fb a forward transform of the same
    // length. A block of m <= kTransformBlock is taken whole (forward,
    // multiplied and back while it is in the cache); above it two levels
    // over the m residues and then each quarter as a block of its own, or
    // one level and each half (m = 2 kTransformBlock, or lanes of radix 2),
    // so that only the levels above a block pass over the whole array, once
    // each way. The last inverse level (Reduce) brings its results below P.
    template <bool Product, bool Reduce>
    LANES_TARGET static void blocks(u32* a, const u32* fb, size_t m, const u32* table) {
        checkStop();
        if (m <= kTransformBlock) {
            forwardLevels(a, m, m / 2, table);
            tail<true>(a, m, table);
            if constexpr (Product) {
                pointwise(a, fb, m);
                tail<false>(a, m, table);
                inverseLevels<Reduce>(a, m, m / 2, table);
            }
        } else if (kTwoLevels && m >= 4 * kTransformBlock) {
            twoLevels<true, false>(a, m, m / 2, table);
            for (size_t s = 0; s < m; s += m / 4)
                blocks<Product, false>(a + s, Product ? fb + s : fb, m / 4, table);
            if constexpr (Product)
                twoLevels<false, Reduce>(a, m, m / 2, table);
        } else {
            level<true, false>(a, m, m / 2, table);
            blocks<Product, false>(a, fb, m / 2, table);
            blocks<Product, false>(a + m / 2, Product ? fb + m / 2 : fb, m / 2, table);
            if constexpr (Product)
                level<false, Reduce>(a, m, m / 2, table);
        }
    }

    // The three-point butterfly over the cube root of unity z: (a, b, c)
    // becomes (a + b + c, a + z b + z^2 c, a + z^2 b + z c), by one product:
    // with t = z (b - c) and z^2 = -1 - z, a + z b + z^2 c = (a - c) + t and
    // a + z^2 b + z c = (a - b) - t. Lazy residues in and out.
    LANES_TARGET static void threePoint(V& a, V& b, V& c, V z) {
        const V t = M::mulLazy(M::subLazy(b, c), z);
        const V sum = M::addLazy(M::addLazy(a, b), c);
        const V first = M::addLazy(M::lowerTwice(M::subLazy(a, c)), t);
        c = M::lowerTwice(M::subLazy(M::lowerTwice(M::subLazy(a, b)), t));
        b = first;
        a = sum;
    }
    // A transform of length 3m as three of length m. Forward: row j of the
    // three thirds (j, j + m, j + 2m) through the three-point butterfly, then
    // its second and third times w^j and w^2j (w = thirds[1], a primitive
    // 3m-th root of unity); each third is then a transform of length m whose
    // results are those of the whole at three of the 3m-th roots of unity
    // apart. Inverse: the other way round (the products by the twiddles
    // first), after the thirds' own inverses, so that the transform run twice
    // gives 3m times the mirrored coefficients, as a power of two does
    // (ntt.cpp's transform()).
    template <bool Forward, bool Reduce>
    LANES_TARGET static void thirdsPass(u32* a, size_t m, const Roots& roots) {
        const V z = L::splat(roots.cubeRoot);
        for (size_t j = 0; j < m; j += kLanes) {
            if (j % kStopInterval == 0)
                checkStop();
            V x0 = L::load(a + j), x1 = L::load(a + m + j), x2 = L::load(a + 2 * m + j);
            const V w1 = L::load(roots.thirds + j);
            const V w2 = M::mul(w1, w1);
            if constexpr (!Forward) {
                x1 = M::mulLazy(x1, w1);
                x2 = M::mulLazy(x2, w2);
            }
            threePoint(x0, x1, x2, z);
            if constexpr (Forward) {
                x1 = M::mulLazy(x1, w1);
                x2 = M::mulLazy(x2, w2);
            }
            if constexpr (Reduce) {
                x0 = M::lower(x0);
                x1 = M::lower(x1);
                x2 = M::lower(x2);
            }
            L::store(a + j, x0);
            L::store(a + m + j, x1);
            L::store(a + 2 * m + j, x2);
        }
    }

    // a[0, n) transformed in place (forward), or a's product by the forward
    // transform fb over this prime (product, blocks' Product), n a transform
    // length (2^k or 3 2^k), with its tables of roots (Field::tables);
    // lengths whose powers of two are below two vectors take one lane.
    template <bool Product>
    LANES_TARGET static void run(u32* a, size_t n, const u32* fb, const Roots& roots) {
        const size_t m = std::has_single_bit(n) ? n : n / 3;
        if constexpr (kLanes > 1) {
            if (m < 2 * kLanes)
                return Passes<ScalarLanes, P>::template run<Product>(a, n, fb, roots);
        }
        if (m == n) {
            blocks<Product, true>(a, fb, n, roots.powers);
            return;
        }
        thirdsPass<true, false>(a, m, roots);
        for (size_t s = 0; s < n; s += m)
            blocks<Product, false>(a + s, Product ? fb + s : fb, m, roots.powers);
        if constexpr (Product)
            thirdsPass<false, true>(a, m, roots);
    }
    LANES_TARGET static void forward(u32* a, size_t n, const Roots& roots) { run<false>(a, n, nullptr, roots); }
    LANES_TARGET static void product(u32* a, size_t n, const u32* fb, const Roots& roots) {
        run<true>(a, n, fb, roots);
    }

    LANES_TARGET static void scale(u32* a, const Limb* end, size_t count, u32 factor) {
        const V f = L::splat(factor);
        size_t i = 0;
        for (; i + kLanes <= count; i += kLanes)
            L::store(a + i, M::mul(L::reversed(L::load(end - i - kLanes)), f));
        for (; i < count; ++i)
            a[i] = Field<P>::mul(end[-1 - static_cast<std::ptrdiff_t>(i)], factor);
    }
    LANES_TARGET static void pointwise(u32* fa, const u32* fb, size_t n) {
        size_t i = 0;
        for (; i + kLanes <= n; i += kLanes)
            L::store(fa + i, M::mul(L::load(fa + i), L::load(fb + i)));
        for (; i < n; ++i)
            fa[i] = Field<P>::mul(fa[i], fb[i]);
    }

    static PrimePasses table() { return {forward, product, scale}; }
};

// Garner's digits, kLanes coefficients at a time: three Montgomery products
// a coefficient (ntt_field.h's constants), y2, P1 y2 and y3; a < P1 is a
// residue mod P2 and P3 as it is.
template <typename L>
LANES_TARGET void garner(const u32* r1, u32* r2, u32* r3, size_t count) {
    using M2 = Mod<L, kP2>;
    using M3 = Mod<L, kP3>;
    const typename L::V inverse2 = L::splat(kInvP1ModP2Montgomery);
    const typename L::V inverse3 = L::splat(kInvP1P2ModP3Montgomery);
    const typename L::V p1 = L::splat(kP1ModP3Montgomery);
    size_t k = 0;
    for (; k + L::kCount <= count; k += L::kCount) {
        const typename L::V a = L::load(r1 + k);
        const typename L::V y2 = M2::mul(M2::sub(L::load(r2 + k), a), inverse2);
        const typename L::V partial = M3::add(a, M3::mul(y2, p1));
        L::store(r2 + k, y2);
        L::store(r3 + k, M3::mul(M3::sub(L::load(r3 + k), partial), inverse3));
    }
    if constexpr (L::kCount > 1)
        garner<ScalarLanes>(r1 + k, r2 + k, r3 + k, count - k);
}

// The carrying into limbs runs on a family's wide lanes, kCount 64-bit
// lanes (a power of two):
//
//   V, kCount              kCount lanes
//   widen(p)               kCount residues from memory, one a lane
//   splat(x)               x in every lane
//   add, sub, mul          lane by lane (mul: of the lanes' low 32 bits)
//   masked(v, mask)        v where mask is all ones, else 0
//   either(a, b)           bitwise or
//   above(v, m)            all ones where v > m, else 0 (v, m < 2^63)
//   rotate(v)              lanes one up, the top lane to lane 0
//   lowFrom(v, below)      v with lane 0 from below's lane 0
//   split(x, q, r)         x <= kColumnMax = q 10^9 + r, r < 10^9
//   store(at, v)           the lanes' low 32 bits as kCount limbs
//   any(v), first(v)       whether a lane is not 0; lane 0
//
// One lane: the families' fallback, and their tail.
struct ScalarWide {
    using V = u64;
    static constexpr size_t kCount = 1;
    LANES_TARGET static V widen(const u32* at) { return *at; }
    LANES_TARGET static V splat(u64 x) { return x; }
    LANES_TARGET static V add(V a, V b) { return a + b; }
    LANES_TARGET static V sub(V a, V b) { return a - b; }
    LANES_TARGET static V mul(V a, V b) { return (a & 0xFFFF'FFFF) * (b & 0xFFFF'FFFF); }
    LANES_TARGET static V masked(V v, V mask) { return v & mask; }
    LANES_TARGET static V either(V a, V b) { return a | b; }
    LANES_TARGET static V above(V v, V m) { return v > m ? ~V{0} : 0; }
    LANES_TARGET static V rotate(V v) { return v; }
    LANES_TARGET static V lowFrom(V, V below) { return below; }
    LANES_TARGET static void split(V x, V& q, V& r) {
        q = x / kBase;
        r = x % kBase;
    }
    LANES_TARGET static void store(Limb* at, V v) { *at = static_cast<Limb>(v); }
    LANES_TARGET static bool any(V v) { return v != 0; }
    LANES_TARGET static u64 first(V v) { return v; }
};

// What the coefficients below pass up to the next: the y3 high of the one
// below, its quotient by 10^9, all ones where it carried 1, and whether a
// limb was left at 10^9.
struct CarriedUp {
    u64 high = 0, quotient = 0, one = 0;
    bool unsettled = false;
};

// Coefficients [0, count), kCount a step: x_k = a + P1 y2 + y3 low + (y3
// high of the coefficient below), P1 P2 = high 10^9 + low, at most
// kColumnMax, splits on its own into Q 10^9 + R; the limb is R + the Q below
// (under 2 * 10^9), less 10^9 where it reaches that, plus the 1 taken so from
// the limb below. What is worth 10^9 more comes from the lane below by one
// rotation (lane 0 from the step below), so no lane waits for another. A
// limb that still reaches 10^9 (it was 999999999 before the 1: rare) is
// left for the end.
template <typename W>
LANES_TARGET void carryLanes(Limb* rp, const u32* r1, const u32* y2, const u32* y3, size_t count, CarriedUp& up) {
    using V = typename W::V;
    const V p1 = W::splat(kP1), low = W::splat(kP1P2Low), high = W::splat(kP1P2High);
    const V base = W::splat(kBase), top = W::splat(kBase - 1);
    V highBelow = W::splat(up.high), quotientBelow = W::splat(up.quotient), oneBelow = W::splat(up.one);
    V unsettled = W::splat(0);
    size_t k = 0;
    for (; k + W::kCount <= count; k += W::kCount) {
        if (k % kStopInterval == 0)
            checkStop();
        const V z3 = W::widen(y3 + k);
        const V h = W::rotate(W::mul(z3, high));
        const V x = W::add(W::add(W::widen(r1 + k), W::mul(W::widen(y2 + k), p1)),
                           W::add(W::mul(z3, low), W::lowFrom(h, highBelow)));
        highBelow = h;
        V q, r;
        W::split(x, q, r);
        q = W::rotate(q);
        V limb = W::add(r, W::lowFrom(q, quotientBelow));
        quotientBelow = q;
        const V over = W::above(limb, top);
        const V one = W::rotate(over);
        limb = W::sub(W::sub(limb, W::masked(base, over)), W::lowFrom(one, oneBelow));
        oneBelow = one;
        unsettled = W::either(unsettled, W::above(limb, top));
        W::store(rp + k, limb);
    }
    up = {W::first(highBelow), W::first(quotientBelow), W::first(oneBelow), up.unsettled || W::any(unsettled)};
    if constexpr (W::kCount > 1)
        carryLanes<ScalarWide>(rp + k, r1 + k, y2 + k, y3 + k, count - k, up);
}

// CarryDigits over wide lanes W.
template <typename W>
LANES_TARGET void carryDigits(Limb* rp, const u32* r1, const u32* y2, const u32* y3, size_t count) {
    CarriedUp up;
    carryLanes<W>(rp, r1, y2, y3, count, up);
    // The sum fits count + 1 limbs, and a limb left at 10^9 only adds to the
    // top.
    const u64 carry = up.high + up.quotient + (up.one & 1);
    assert(carry < kBase);
    rp[count] = static_cast<Limb>(carry);
    if (up.unsettled) [[unlikely]]
        settle(rp, count + 1);
}

// The family's table over its lanes L and wide lanes W.
template <typename L, typename W = ScalarWide>
TransformFamily familyOf() {
    return {{Passes<L, kP1>::table(), Passes<L, kP2>::table(), Passes<L, kP3>::table()}, garner<L>, carryDigits<W>};
}

}  // namespace
}  // namespace vantorel::detail::ntt
