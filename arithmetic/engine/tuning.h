// Internal to the arithmetic: every size at which the engine changes its
// method or its pace, in one place, each with what measured it or why it is
// what it is. bench/arithmetic_bench names its benchmarks after these.
#pragma once

#include <algorithm>
#include <cstddef>

#include "engine.h"

namespace vantorel::detail {

// Products whose shorter operand has fewer limbs than this are long
// multiplication, longer ones transforms (BM_MultiplyLimbs, balanced
// products). With the transforms and the short-operand kernel written out
// for AVX-512 or AVX2 the two meet between 100 and 125 limbs, so there the
// transforms take over where that kernel stops. The generic family's column
// array (eight rows a pass, carried in four runs) and loops cross at about
// 800 limbs in balanced products (113 against 109 us; at 600, 63 against
// 104), but a shorter operand of 400 to 800 limbs against a far longer one
// is faster in transforms: the threshold 800 made a 200,000 / 100,000-digit
// division 5 to 7% slower (Newton's products), so it stays at 360.
// nttThreshold() picks for the family in use.
inline constexpr size_t kNttThresholdAvx512 = 129;
inline constexpr size_t kNttThresholdAvx2 = 129;
inline constexpr size_t kNttThresholdGeneric = 360;
// Where the longer operand is at least kUnbalancedProduct times the shorter,
// the shorter one's transforms are made once for pieces of the longer, and
// they take over from a shorter operand (BM_MultiplyLongByShort, 100,000
// limbs by n, generic family: 200 limbs in 0.82 of long multiplication's
// time, 160 in 1.03, 359 in 0.47; a power of a 359-limb base to 300 took 2.2
// times as long as one of 360 limbs). The AVX-512 and AVX2 families switch
// where their register kernel stops, as for balanced products.
// nttThresholdUnbalanced() picks for the family in use.
inline constexpr size_t kNttThresholdUnbalancedGeneric = 180;

// Transforms at least this long are replaced by two of half the length when
// two pieces of the longer operand fit them: half the memory, and 10 to 45%
// faster from 2^13 on (BM_MultiplyHalves). At 2^12 the halves compute about
// as fast (1,112 x 1,112 limbs in warm memory: 0.069 against 0.066 ms with
// AVX2, 0.165 against 0.181 generic, 0.059 against 0.044 with AVX-512), but
// a command on fresh memory touches 11 pages fewer (94 against 105 page
// faults for a 10,000-digit product, where each costs more than the whole
// product on a virtual machine).
inline constexpr size_t kPiecesFromTransform = size_t{1} << 12;

// A product whose transform length is at least kWrappedFrom may be
// transformed cyclically over the next shorter length, its top coefficients
// wrapped onto its lowest and taken back out by a product of the operands'
// lowest limbs (ntt::productPlan), where the two transforms' work (n log2 n
// and a few passes over n) is at most kWrappedWork of the longer one's.
// BM_MultiplyPastALength, every family, 1 to 30% past lengths from 2^8 to
// 2^21: the plans this takes run in 0.6 to 0.9 of the time, those it leaves
// in 0.9 to 1.4 (a 10,000,000-digit product: 0.72 to 0.8). From 2^8 on, the
// shortest transforms' products included: 129 x 129 limbs took 1.3 to 1.4
// times as long as 128 x 128 in registers, now 1.0.
inline constexpr size_t kWrappedFrom = size_t{1} << 8;
inline constexpr double kWrappedWork = 0.85;
// A product wrapped by at most this many coefficients sums its lowest ones
// directly (wrapped^2 / 2 products of limbs) instead of by short transforms,
// whose tables, arrays and calls weigh most in the shortest products: with
// AVX-512 on an AMD EPYC, 129 x 129 limbs 3.43 -> 2.99 us (128 x 128 in
// registers 2.5 to 2.8), 144 x 144 4.32 -> 3.60, 152 x 152 5.25 -> 4.01, 160 x
// 160 (63 wrapped) 4.84 -> 4.65; generic 152 x 152 9.87 -> 7.99.
inline constexpr size_t kDirectWrapped = 64;

// A product by a prepared factor (ntt::PreparedFactor: a power's base, or the
// shorter operand of a product at least kUnbalancedProduct times longer than
// it) is cut into pieces whose transforms are the transform length for this
// many times the factor (BM_MultiplyUnbalanced, 333,334 limbs by 1,112
// and by 11,112 with AVX-512: 4.6 and 6.3 ms with transforms of 4 times the
// factor, 5.2 and 7.2 with 2, 4.7 and 6.7 with 8, against 47 and 46 ms in one
// set of transforms; with AVX2 8 times measured 5 to 9% faster there, but no
// faster on a power of a 10,000-digit base as a whole, so one multiple serves).
inline constexpr size_t kPieceTransforms = 4;
inline constexpr size_t kUnbalancedProduct = 8;

// Operands up to this many limbs are multiplied in registers, without a
// column array, where the processor has AVX-512 or AVX2 (BM_MultiplyShort,
// AMD EPYC: from 2 to 128 limbs the AVX-512 kernel takes 0.4 to 0.55 of the
// columns' time, the AVX2 one 0.5 to 0.8).
inline constexpr size_t kShortOperandLimbs = 128;

// Long multiplication sums this many rows in 64-bit columns before one carry
// pass: 16 (10^9 - 1)^2 + 10^9 + a carry below 1.7 * 10^10 stays under 2^64
// (the bound, not a measurement: fewer rows only carry more often). The
// carry out of such a column is below 1.6 * 10^10 + 2 + carry / 10^9, so it
// never reaches 1.7 * 10^10.
inline constexpr size_t kRowBlock = 16;
namespace bounds {
inline constexpr unsigned __int128 kLargestColumn =
    static_cast<unsigned __int128>(kRowBlock) * 999'999'999 * 999'999'999 + 1'000'000'000 + 17'000'000'000;
static_assert(kLargestColumn <= 0xFFFF'FFFF'FFFF'FFFF, "a column of kRowBlock rows, a limb and a carry fits 64 bits");
static_assert(kLargestColumn / 1'000'000'000 < 17'000'000'000, "the carry out of a column stays below 1.7 * 10^10");
}  // namespace bounds

// Division goes to Newton's iteration (divideByNewton) when the divisor has
// at least kNewtonDivisorLimbs limbs and the quotient at least
// newtonQuotientFrom(its length): kNewtonQuotientLimbs, the two lengths'
// product (long division's work) at least kNewtonWork, and for the shortest
// divisors (m - 8) q at least kNewtonShortWork. Chosen from both lengths,
// since a long quotient moves the meeting point far down (BM_DivideLimbs,
// every family: by 40 limbs Newton takes 0.44 to 0.63 of the time for 256
// quotient limbs but 1.14 to 1.40 for 32; by 1,000 limbs 0.13 to 0.18
// already for 8). Below 16 limbs (Intel Xeon, AVX-512, AVX2 and generic,
// Newton's time over long division's): by 8 limbs 0.85 to 1.04 for 100,000
// quotient limbs, 1.0 to 1.5 for 4,096; by 9, 0.70 to 0.89 and 0.74 to 0.99,
// 1.02 for 1,024 with AVX2; by 10, 0.93 to 0.96 from 512; by 12 to 15, 0.41
// to 0.8 from 256. Divisors of 9 to 15 limbs took long division up to 16
// limbs: a 2,000,000-digit quotient by 135 digits took 1.4 times as long as
// by 144 (whole process; 1.8 times in switch_sweep). The old rule, both
// lengths from 80 limbs, made a quotient of 20,000,000 digits by 711 digits
// 3.5 times slower than by 720.
inline constexpr size_t kNewtonDivisorLimbs = 9;
inline constexpr size_t kNewtonQuotientLimbs = 8;
inline constexpr size_t kNewtonWork = 4096;
inline constexpr size_t kNewtonShortWork = 2048;
// The shortest quotient that a divisor of m >= kNewtonDivisorLimbs limbs
// divides by Newton's division.
constexpr size_t newtonQuotientFrom(size_t m) {
    const auto atLeast = [](size_t work, size_t by) { return (work + by - 1) / by; };
    return std::max({kNewtonQuotientLimbs, atLeast(kNewtonWork, m), atLeast(kNewtonShortWork, m - 8)});
}
static_assert(kNewtonDivisorLimbs > 8, "newtonQuotientFrom divides by m - 8");
// Reciprocals of at most this many limbs come from long division (below the
// transforms' threshold, where Newton's steps cost more than they save).
inline constexpr size_t kNewtonBaseLimbs = 64;
// A quotient the reciprocal left further off than this is redone by long
// division (never seen: the iteration is good to a few units).
inline constexpr int kNewtonMaxCorrections = 32;

// A divisor of up to this many digits is divided in one pass over the digits,
// its remainder times 10^9 fitting a 128-bit word (the bound): the divisor is
// read into 64 bits, and remainder * 10^9 + 999,999,999 < 10^27 < 2^128.
inline constexpr size_t kShortDivisorDigits = 18;
static_assert(kShortDivisorDigits <= 19, "a divisor below 10^19 is read into 64 bits");
static_assert(kShortDivisorDigits + 9 <= 38, "remainder * 10^9 + 999,999,999 < 10^38 < 2^128");

// Tables of roots up to this many entries stay cached per thread (1 MiB a
// table); longer ones are made for one product and let go, for memory
// (bench/memory.py).
inline constexpr size_t kCachedRoots = size_t{1} << 18;

// A transform runs the levels of each block of this many residues (16 KiB,
// with its roots' 16 KiB within a level-1 data cache) while the block is in
// the cache; only the levels above pass over the whole array (ntt_passes.h;
// BM_MultiplyLimbs).
inline constexpr size_t kTransformBlock = size_t{1} << 12;

// Buffers of at least this many bytes about to be written whole get their
// pages mapped in one call (prefault, engine.h): a 1,000,000-decimal quotient
// by 7 took 0.89 of the time with 65 page faults instead of 318. Below it
// the call is not worth it (16 pages).
inline constexpr size_t kPrefaultBytes = size_t{1} << 16;

// How often loops look at the stop flag, kStopInterval, is in engine.h: the
// text routines above the engine loop at the same pace.

}  // namespace vantorel::detail
