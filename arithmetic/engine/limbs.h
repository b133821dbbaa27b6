// Internal to the arithmetic: the engine beneath the text routines.
//
// A natural number is a little-endian array of limbs, each holding nine
// decimal digits (base 10^9), so converting between text and limbs is a
// matter of grouping digits. A "normalised" array has no zero limb at its
// top; zero is the empty array.
//
// Legend for the kernels: rp result, up/vp operands, un/vn their lengths.
//
// Where each lives: conversions.cpp (text and limbs), mul_kernels.cpp (by one
// limb, the column array), lazy_kernels.cpp (lazy limbs), the AVX-512 and
// AVX2 families' own kernels in kernels_avx512.cpp and kernels_avx2.cpp
// (among them the products by a short operand in registers; what they share
// with the portable ones is kernel_support.h), div_kernels.cpp (by one limb,
// Knuth's long division), product.cpp (which method multiplies, above ntt.h's
// transforms), newton.cpp (long divisors), primitives.cpp (adding,
// subtracting and comparing whole arrays, for every routine above the
// kernels); the sizes that choose are tuning.h, the processor's features
// cpu.h.
//
// Each kernel asserts its contract (sizes, bounds, which arrays may share
// memory): the checking build and the fuzzers keep asserts on.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tuning.h"

namespace vantorel::detail {

using Limb = std::uint32_t;
inline constexpr Limb kBase = 1'000'000'000;
inline constexpr int kLimbDigits = 9;

// Whether rp[0, rn) and up[0, un) share a limb (for the kernels' asserts:
// std::less orders any two pointers), for limbs of any width.
template <typename L>
bool overlaps(const L* rp, size_t rn, const L* up, size_t un) {
    return std::less<>{}(rp, up + un) && std::less<>{}(up, rp + rn);
}
// For a kernel that may write over its operand: rp equals up or shares no limb.
template <typename L>
bool inPlaceOrApart(const L* rp, const L* up, size_t n) {
    return rp == up || !overlaps(rp, n, up, n);
}
// For a product: rp[0, un + vn) shares no limb with either operand.
inline bool productApart(const Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    return !overlaps(rp, un + vn, up, un) && !overlaps(rp, un + vn, vp, vn);
}

// The value of a digit character, 0 for any other character.
inline Limb digitValue(char c) { return c >= '0' && c <= '9' ? static_cast<Limb>(c - '0') : 0; }

// Writes value (< 10^9) as exactly nine digits, leading zeros included. The
// lower eight are made side by side in one 64-bit word (two halves of four
// digits, each split into two pairs, each pair into two digits, by products
// that stay inside their part), which takes a third of the time of nine
// divisions by ten one after another.
inline void writeNineDigits(char* out, Limb value) {
    const Limb top = value / 100'000'000;
    Limb rest = value - top * 100'000'000;
    out[0] = static_cast<char>('0' + top);
    if constexpr (std::endian::native == std::endian::little) {
        // n / 100 = n * 5243 >> 19 for n < 10^4, m / 10 = m * 103 >> 10 for m < 100
        std::uint64_t v = rest / 10'000 | std::uint64_t{rest % 10'000} << 32;
        const std::uint64_t hundreds = (v * 5243) >> 19 & 0x0000'007F'0000'007F;
        v = hundreds | (v - hundreds * 100) << 16;
        const std::uint64_t tens = (v * 103) >> 10 & 0x000F'000F'000F'000F;
        v = (tens | (v - tens * 10) << 8) + 0x3030'3030'3030'3030;
        std::memcpy(out + 1, &v, 8);
    } else {
        for (int k = kLimbDigits - 1; k >= 1; --k, rest /= 10)
            out[k] = static_cast<char>('0' + rest % 10);
    }
}

// The value of the nine digits at `digits`; a character that is not a digit
// reads as 0. Eight of them are checked and read in one 64-bit word (pairs,
// then fours, then the eight, each by one product) when they are all digits.
inline Limb readNineDigits(const char* digits) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t v;
        std::memcpy(&v, digits + 1, 8);
        constexpr std::uint64_t kHigh = 0xF0F0'F0F0'F0F0'F0F0;
        if (((v & kHigh) | ((v + 0x0606'0606'0606'0606) & kHigh) >> 4) == 0x3333'3333'3333'3333) {
            v = ((v & 0x0F0F'0F0F'0F0F'0F0F) * (10 * 256 + 1)) >> 8 & 0x00FF'00FF'00FF'00FF;
            v = (v * (100 * 65536 + 1)) >> 16 & 0x0000'FFFF'0000'FFFF;
            return digitValue(digits[0]) * 100'000'000 +
                   static_cast<Limb>((v * (10'000 * (std::uint64_t{1} << 32) + 1)) >> 32);
        }
    }
    Limb value = 0;
    for (int k = 0; k < kLimbDigits; ++k)
        value = value * 10 + digitValue(digits[k]);
    return value;
}

// Digits (most significant first), times 10^zeros, to normalised limbs. A
// character that is not a digit reads as 0.
std::vector<Limb> toLimbs(std::string_view digits, size_t zeros = 0);

// Normalised limbs to digits without leading zeros; "" for zero.
std::string toDigits(std::span<const Limb> limbs);

// `count` "0"s with room for `capacity` characters (at least count): the
// pages mapped at once (prefault), then filled a block at a time, looking at
// the stop flag before each. A text of digits about to be written whole.
std::string zeroDigits(size_t count, size_t capacity);

// Drops zero limbs from the top.
void normalise(std::vector<Limb>& limbs);

// rp[0, n) = up[0, n) * f for f < 10^9; returns the limb carried out. rp may
// equal up. mulByLimb takes the widest of the two kernels the processor runs.
Limb mulByLimb(Limb* rp, const Limb* up, size_t n, Limb f);
Limb mulByLimbPortable(Limb* rp, const Limb* up, size_t n, Limb f);
#if defined(__x86_64__)
Limb mulByLimbAvx512(Limb* rp, const Limb* up, size_t n, Limb f);  // needs AVX-512F and DQ
#endif

// Lazy limbs: a power by a one-limb base keeps its running value as limbs
// that may reach 2^32 - 1 (the value is still sum limb[i] 10^(9i)), so that
// multiplying passes no carry from limb to limb. rp[0, n) gets up[0, n) * f
// in lazy limbs, any f < 10^9, and the part worth 10^(9n) is returned; up's
// limbs may be lazy, rp may equal up. settleLazy makes lazy limbs normalised
// ones.
//
// Each limb up[i] * f splits into h * 10^9 + l, and the limb out is l + the
// h of the limb below: with limbs in at most m, at most lazyLimbAfter(m, f).
// l is below 10^9, or below 2 * 10^9 for f up to kLazyUncorrectedMax, where
// a kernel may keep its estimate's split (q - 1, l + 10^9). A pass may run
// while that stays a limb. For f up to 750,000,000 it always does:
// 999,999,999 + (2^32 - 1) * 750,000,000 / 10^9 = 4,221,225,470 < 2^32, and
// up to 500,000,000 with the wider l (2,147,483,647 + 1,999,999,999). Above,
// tightenLazy first moves each limb's multiple of 10^9 (at most 4) to the
// limb above (a pass by 1, its split corrected), which leaves every limb at
// most kTightLazyMax and room for a pass by any factor (and two more before
// the next tightening by 999,999,999).
inline constexpr Limb kLazyUncorrectedMax = 500'000'000;
inline constexpr std::uint64_t kTightLazyMax = kBase - 1 + 4;
constexpr std::uint64_t lazyLimbAfter(std::uint64_t m, Limb f) {
    const std::uint64_t low = f <= kLazyUncorrectedMax ? 2 * std::uint64_t{kBase} - 1 : kBase - 1;
    return low + m * f / kBase;
}
static_assert(lazyLimbAfter(0xFFFF'FFFF, 750'000'000) <= 0xFFFF'FFFF &&
                  lazyLimbAfter(0xFFFF'FFFF, kLazyUncorrectedMax) <= 0xFFFF'FFFF,
              "lazy limbs by a factor up to 750,000,000 stay lazy limbs without tightening");
static_assert(lazyLimbAfter(kTightLazyMax, kBase - 1) <= 0xFFFF'FFFF, "tightened limbs take a pass by any factor");
Limb mulByLimbLazy(Limb* rp, const Limb* up, size_t n, Limb f);
Limb mulByLimbLazyPortable(Limb* rp, const Limb* up, size_t n, Limb f);
#if defined(__x86_64__)
Limb mulByLimbLazyAvx512(Limb* rp, const Limb* up, size_t n, Limb f);  // needs AVX-512F and DQ
Limb mulByLimbLazyIfma(Limb* rp, const Limb* up, size_t n, Limb f);    // and AVX-512 IFMA
Limb mulByLimbLazyAvx2(Limb* rp, const Limb* up, size_t n, Limb f);    // needs AVX2 and FMA
#endif
Limb tightenLazy(Limb* limbs, size_t n);
Limb tightenLazyPortable(Limb* limbs, size_t n);
#if defined(__x86_64__)
Limb tightenLazyAvx512(Limb* limbs, size_t n);  // needs AVX-512F and DQ
Limb tightenLazyIfma(Limb* limbs, size_t n);    // and AVX-512 IFMA
Limb tightenLazyAvx2(Limb* limbs, size_t n);    // needs AVX2 and FMA
#endif
void settleLazy(std::vector<Limb>& limbs);

// Wide lazy limbs: where the family has no vector kernel for lazy limbs
// (generic), the running value is kept in base 10^18, each wide limb below
// 2^64, so that a pass costs three scalar multiplies for two limbs' worth of
// digits instead of three for one. mulByWideLazy is mulByLimbLazy for them
// (any f < 10^9; the part worth 10^(18n) is returned, below 2 * 10^10);
// settleWideLazy gives the normalised limbs of their value.
using WideLimb = std::uint64_t;
inline constexpr WideLimb kWideBase = WideLimb{kBase} * kBase;

// How a power by a one-limb base keeps its running value on this processor:
// in lazy limbs or in wide lazy limbs.
enum class OneLimbPower { Lazy, WideLazy };
OneLimbPower oneLimbPower();
WideLimb mulByWideLazy(WideLimb* rp, const WideLimb* up, size_t n, Limb f);
std::vector<Limb> settleWideLazy(std::span<const WideLimb> wide);

// rp[0, un + vn) = up * vp by long multiplication. Requires un >= 1, vn >= 1;
// rp overlaps neither operand. mulSchoolbook takes the kernel for the sizes
// and the processor: by one limb, by a short operand in registers (up to
// kShortOperandLimbs; mulShortAvx512 needs AVX-512F and DQ, mulShortAvx2
// AVX2 and FMA), or rows summed in a column array (mulColumns).
void mulSchoolbook(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn);
#if defined(__x86_64__)
void mulShortAvx512(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn);
void mulShortAvx2(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn);
#endif
void mulColumns(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn);

// The length of the shorter operand from which products go to the
// transforms on this processor.
size_t nttThreshold();
// The same for a shorter operand against one at least kUnbalancedProduct
// times longer.
size_t nttThresholdUnbalanced();
// Whether a product of un >= vn limbs goes to the transforms: from
// nttThreshold(), or nttThresholdUnbalanced() against a far longer operand.
bool byTransforms(size_t un, size_t vn);

// rp[0, un + vn) = up * vp by the fastest method for the sizes, with the same
// requirements.
void multiplyInto(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn);

// The same, cutting up into pieces of `piece` limbs, each multiplied by vp;
// for products longer than one set of transforms takes.
void multiplyInPieces(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn, size_t piece);

// The primitives on whole arrays (primitives.cpp). rp overlaps not up.
// rp[0, rn) += up[0, un) for un <= rn; the sum must fit rn limbs.
void addInto(Limb* rp, size_t rn, const Limb* up, size_t un);
// rp[0, rn) -= up[0, un) for un <= rn; requires rp[0, rn) >= up[0, un).
void subInto(Limb* rp, size_t rn, const Limb* up, size_t un);
// rp[0, n) = up[0, n) - rp[0, n); requires up[0, n) >= rp[0, n).
void subFrom(Limb* rp, const Limb* up, size_t n);
// -1, 0 or 1 as u < v, u == v or u > v, for normalised u and v.
int compare(std::span<const Limb> u, std::span<const Limb> v);
// Limbs below 2 * 10^9 (a kernel's rare ones that reached 10^9) made limbs,
// in place; the value must fit rp[0, n).
void settle(Limb* rp, size_t n);
// The same for a value that may not fit: returns the carry out of rp[n - 1],
// 0 or 1.
Limb settleCarrying(Limb* rp, size_t n);

// The row primitives, for f < 10^9 and rp sharing no limb with up; neither
// looks at the stop flag (a row is short work: the callers look between
// rows). rp[0, n) += up[0, n) * f, returning the limb carried out (below
// 10^9). rp[0, n) -= up[0, n) * f, returning the amount borrowed from the
// limb above (at most 10^9): rp[0, n) then holds the difference plus that
// amount times 10^(9n).
Limb addMulByLimb(Limb* rp, const Limb* up, size_t n, Limb f);
Limb subMulByLimb(Limb* rp, const Limb* up, size_t n, Limb f);

// The product of two normalised numbers, normalised.
std::vector<Limb> multiply(std::span<const Limb> u, std::span<const Limb> v);

// floor(u / v) of two normalised numbers, normalised, by long division (one
// pass for a one-limb divisor). Requires v != 0.
std::vector<Limb> divide(std::span<const Limb> u, std::span<const Limb> v);

// The same through Newton's iteration for the divisor's reciprocal and the
// fast product (newton.cpp): where divideByNewton says, from the divisor's
// and the quotient's lengths (tuning.h).
bool divideByNewton(size_t divisorLimbs, size_t quotientLimbs);
std::vector<Limb> divideNewton(std::span<const Limb> u, std::span<const Limb> v);
// One block of it: floor(x / d) and x - d floor(x / d), for x < d
// beta^(k - 1) (a quotient of at most k - 1 limbs; beta = 10^9), from
// y ~ beta^(t + k) / T, T the top t limbs of d (`dropped` limbs below them).
// The quotient from y is corrected a unit at a time; one still off after
// kNewtonMaxCorrections units comes from long division instead.
std::pair<std::vector<Limb>, std::vector<Limb>> divideByReciprocal(std::span<const Limb> x, std::span<const Limb> d,
                                                                   size_t dropped, const std::vector<Limb>& y,
                                                                   size_t k);


}  // namespace vantorel::detail
