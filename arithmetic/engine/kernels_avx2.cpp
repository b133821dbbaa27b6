// Internal to the engine: the AVX2 family's own kernels, put in its table by
// kernels.cpp: the column array's rows, the product by a short operand with
// its columns summed in registers, and lazy limbs with their tightening
// (limbs.h has each one's contract; the product by one limb is the portable
// one). Its transforms are ntt_avx2.cpp; the splits by 10^9 in 64-bit lanes
// both use are lanes_avx2.h.
#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <cassert>
#include <utility>

#include "kernel_support.h"
#include "lanes_avx2.h"
#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

[[gnu::target("avx2")]] void addRowsAvx2(Wide* out, const Limb* up, size_t un, const Limb* v, size_t rows) {
    addRowsBody(out, up, un, v, rows);
}

// (GCC 12 warns, up to the matching pop, of the intrinsics'
// own undefined pass-through operands and of the factors' registers, filled
// for the vn rows only, not seeing that no other is read.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// AVX2: four lanes (the splits by 10^9 in lanes_avx2.h).
[[gnu::target("avx2,fma")]] static inline __m256i rowProduct(const std::uint64_t* lanes, __m256i factor) {
    return _mm256_mul_epu32(_mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)), factor);
}

// The product's columns as four streams side by side, lane l of every vector
// for stream l, the columns [l S, (l + 1) S) (S a multiple of four, 4 S at
// least the product's length). The carries then run along each lane, from
// one step to the next, with no permutation across lanes; the limbs of u
// each step reads are one aligned vector (never one that straddles two cache
// lines, as the four limbs from one place in memory do at three places of
// four: that alone was a tenth of the time). Each step (column k of each
// stream):
//   1. The column's sum of rows, split roughly (lanes_avx2.h): R < 2 * 10^9
//      and Q.
//   2. X = R + the Q of the column below (the step before), split: L and H.
//      The limb is L + the H of the column below; one that reaches 10^9
//      (rare, the H being small) is settled at the end.
// Each stream starts kWarmSteps columns low, in the stream below's columns,
// so that its first Q and H below are those of the columns under it: every
// limb is the one a single pass over all the columns would give. The limbs
// of u are laid out a chunk of kChunkSteps steps at a time, four a row.
constexpr size_t kChunkSteps = 256;
constexpr std::ptrdiff_t kWarmSteps = 4;

// Step 2's X is split exactly only below 2^38 (splitSmallLanes). A column of
// at most kShortOperandLimbs rows is summed in blocks of kRowBlock, each split
// into R < 2 * 10^9 and Q <= kRowBlock (10^9 - 1)^2 / 10^9 < 1.6 * 10^10, so
// X = the R of the column + the Q of the column below is under 1.5 * 10^11.
namespace bounds {
constexpr std::uint64_t kBlocks = (kShortOperandLimbs + kRowBlock - 1) / kRowBlock;
constexpr std::uint64_t kLargestQ = kRowBlock * std::uint64_t{kBase - 1} * (kBase - 1) / kBase;
static_assert(kBlocks * (2 * std::uint64_t{kBase}) + kBlocks * kLargestQ < kSmallLanesBelow,
              "a short column's R + the Q below is split exactly");
}  // namespace bounds

// Rows m of the window for the chunk whose first row is column `low` of each
// stream: window[4 m + l] = up[l S + low + m] (0 outside up), for m < rows
// (a multiple of four).
[[gnu::target("avx2,fma")]] static void layOutStreams(std::uint64_t* window, size_t rows, const Limb* up, size_t un,
                                                      size_t stride, std::ptrdiff_t low) {
    const auto inside = [&](std::ptrdiff_t at) { return at >= 0 && static_cast<size_t>(at) + 4 <= un; };
    for (size_t m = 0; m < rows; m += 4) {
        const std::ptrdiff_t at = low + static_cast<std::ptrdiff_t>(m);
        const std::ptrdiff_t top = at + 3 * static_cast<std::ptrdiff_t>(stride);
        if (inside(at) && inside(top)) {
            // Four limbs of each stream, turned into four rows of one limb of each.
            __m128i s[4];
            for (size_t l = 0; l < 4; ++l)
                s[l] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + at +
                                                                        static_cast<std::ptrdiff_t>(l * stride)));
            const __m128i low01 = _mm_unpacklo_epi32(s[0], s[1]), low23 = _mm_unpacklo_epi32(s[2], s[3]);
            const __m128i high01 = _mm_unpackhi_epi32(s[0], s[1]), high23 = _mm_unpackhi_epi32(s[2], s[3]);
            const __m128i rows4[4] = {_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                                      _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
            for (size_t t = 0; t < 4; ++t)
                _mm256_store_si256(reinterpret_cast<__m256i*>(window + 4 * (m + t)), _mm256_cvtepu32_epi64(rows4[t]));
            continue;
        }
        for (size_t t = 0; t < 4; ++t) {
            for (size_t l = 0; l < 4; ++l) {
                const std::ptrdiff_t index = at + static_cast<std::ptrdiff_t>(t + l * stride);
                window[4 * (m + t) + l] = index >= 0 && static_cast<size_t>(index) < un ? up[index] : 0;
            }
        }
    }
}

template <size_t Rows>
[[gnu::target("avx2,fma")]] static void mulShortRowsAvx2(Limb* rp, const Limb* up, size_t un, const Limb* vp,
                                                         size_t vn) {
    // The factors' registers hold Rows rows, or kShortOperandLimbs where the
    // rows' loop is not unrolled.
    assert(un >= 1 && (Rows > 0 ? vn == Rows : vn > kRowBlock && vn <= kShortOperandLimbs));
    const size_t length = un + vn;
    const size_t stride = (length + 15) / 16 * 4;  // S
    __m256i factors[Rows > 0 ? Rows : kShortOperandLimbs];
    for (size_t i = 0; i < vn; ++i)
        factors[i] = _mm256_set1_epi64x(vp[i]);

    const __m256i baseLess1 = _mm256_set1_epi32(static_cast<int>(kBase - 1));
    const __m256i zero = _mm256_setzero_si256();
    alignas(32) std::uint64_t window[4 * (kShortOperandLimbs + kChunkSteps)];
    __m256i previousQ = zero;
    __m256i previousHigh = zero;
    __m256i unsettled = zero;
    const size_t stopChunks = std::max<size_t>(1, kStopInterval / (4 * kChunkSteps * vn));
    size_t untilStop = 0;
    const auto end = static_cast<std::ptrdiff_t>(stride);
    for (std::ptrdiff_t first = -kWarmSteps; first < end; first += static_cast<std::ptrdiff_t>(kChunkSteps)) {
        if (untilStop-- == 0) {
            checkStop();
            untilStop = stopChunks - 1;
        }
        const auto steps = static_cast<size_t>(std::min(static_cast<std::ptrdiff_t>(kChunkSteps), end - first));
        // Row m is column first - (vn - 1) + m; step s reads rows s + vn - 1 - i.
        layOutStreams(window, (steps + vn - 1 + 3) / 4 * 4, up, un, stride,
                      first - static_cast<std::ptrdiff_t>(vn - 1));
        for (size_t s = 0; s < steps; s += 4) {
            __m256i limbs[4];
#pragma GCC unroll 4
            for (size_t t = 0; t < 4; ++t) {
                const std::uint64_t* row = window + 4 * (s + t + vn - 1);
                __m256i sumQ = zero;
                __m256i sumR = zero;
                if constexpr (Rows > 0) {
                    // Summed as a tree: the chain of additions is four deep, not sixteen.
                    __m256i terms[Rows];
#pragma GCC unroll 16
                    for (size_t i = 0; i < Rows; ++i)
                        terms[i] = rowProduct(row - 4 * i, factors[i]);
#pragma GCC unroll 16
                    for (size_t width = 1; width < Rows; width *= 2)
#pragma GCC unroll 16
                        for (size_t i = 0; i + width < Rows; i += 2 * width)
                            terms[i] = _mm256_add_epi64(terms[i], terms[i + width]);
                    splitColumnLanesRoughly(terms[0], sumQ, sumR);
                } else {
                    for (size_t i0 = 0; i0 < vn; i0 += kRowBlock) {
                        const size_t rowsEnd = std::min(vn, i0 + kRowBlock);
                        __m256i sum = zero;
                        if (rowsEnd - i0 == kRowBlock) {
                            // A whole block in two chains, unrolled.
                            __m256i other = zero;
#pragma GCC unroll 16
                            for (size_t i = i0; i < i0 + kRowBlock; i += 2) {
                                sum = _mm256_add_epi64(sum, rowProduct(row - 4 * i, factors[i]));
                                other = _mm256_add_epi64(other, rowProduct(row - 4 * (i + 1), factors[i + 1]));
                            }
                            sum = _mm256_add_epi64(sum, other);
                        } else {
                            for (size_t i = i0; i < rowsEnd; ++i)
                                sum = _mm256_add_epi64(sum, rowProduct(row - 4 * i, factors[i]));
                        }
                        __m256i quotient, remainder;
                        splitColumnLanesRoughly(sum, quotient, remainder);
                        sumQ = _mm256_add_epi64(sumQ, quotient);
                        sumR = _mm256_add_epi64(sumR, remainder);
                    }
                }
                // R + Q below < 2^38 (bounds::kLargestQ above).
                __m256i high, low;
                splitSmallLanes(_mm256_add_epi64(sumR, previousQ), high, low);
                // L + the H below < 10^9 + 275.
                limbs[t] = _mm256_add_epi64(low, previousHigh);
                previousQ = sumQ;
                previousHigh = high;
            }
            const std::ptrdiff_t column = first + static_cast<std::ptrdiff_t>(s);
            if (column < 0)
                continue;  // the warm-up: columns of the stream below
            // Two steps' limbs in each 64-bit lane, then each stream's four
            // limbs in one 128-bit half.
            const __m256i pairs01 = _mm256_or_si256(limbs[0], _mm256_slli_epi64(limbs[1], 32));
            const __m256i pairs23 = _mm256_or_si256(limbs[2], _mm256_slli_epi64(limbs[3], 32));
            // (Limbs below 2^31: compared as signed 32-bit lanes.)
            unsettled = _mm256_or_si256(unsettled, _mm256_or_si256(_mm256_cmpgt_epi32(pairs01, baseLess1),
                                                                   _mm256_cmpgt_epi32(pairs23, baseLess1)));
            const __m256i streams02 = _mm256_unpacklo_epi64(pairs01, pairs23);
            const __m256i streams13 = _mm256_unpackhi_epi64(pairs01, pairs23);
            const __m128i streams[4] = {_mm256_castsi256_si128(streams02), _mm256_castsi256_si128(streams13),
                                        _mm256_extracti128_si256(streams02, 1), _mm256_extracti128_si256(streams13, 1)};
            for (size_t l = 0; l < 4; ++l) {
                const size_t at = l * stride + static_cast<size_t>(column);
                if (at + 4 <= length) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(rp + at), streams[l]);
                } else if (at < length) {
                    alignas(16) Limb last[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(last), streams[l]);
                    std::copy(last, last + (length - at), rp + at);
                }
            }
        }
    }
    if (!_mm256_testz_si256(unsettled, unsettled))
        settle(rp, length);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The kernel for each count of rows up to kRowBlock, unrolled for it (0:
// the one for any count above).
template <size_t... R>
constexpr std::array<ShortKernel, sizeof...(R)> rowKernelsAvx2(std::index_sequence<R...>) {
    return {mulShortRowsAvx2<R>...};
}

void mulShortAvx2(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1 && vn <= kShortOperandLimbs && productApart(rp, up, un, vp, vn));
    static constexpr auto unrolled = rowKernelsAvx2(std::make_index_sequence<kRowBlock + 1>());
    unrolled[vn <= kRowBlock ? vn : 0](rp, up, un, vp, vn);
}

// AVX2: four limbs a step, two steps side by side. The quotient by 10^9 is
// estimated with g = G / 2^53, G the odd one of floor(f 2^53 / 10^9) and the
// number below it, so that u f / 10^9 - 2^-20 < u g <= u f / 10^9 for every
// limb u < 2^32. The limb goes in as the double 2^52 + u (its bits are those
// of u beside 2^52's), and one multiply-add with C = 1.5 * 2^52 - 2^52 g - 1/2
// = 1.5 * 2^52 - (G + 1) / 2 (a whole number, exact) gives u g - 1/2 +
// 1.5 * 2^52 rounded to a whole number, where every double is one: 1.5 * 2^52
// + q', q' the quotient q or q - 1, and never below 0 (from -1/2 up to 0 it
// rounds to 0, a tie to the even one). The low 32 bits of that double are q'
// itself, which is all the products by 10^9 and the final limbs (low halves)
// read of it.
//
// Any split t = q 10^9 + r with r >= 0 keeps the value. For f up to
// kLazyUncorrectedMax the estimate's own split is kept as it is (r < 2 *
// 10^9, lazyLimbAfter's bound); larger factors take the corrected split
// (r < 10^9).
//
// Each step returns its four limbs before the high parts are added and its
// high parts rotated one lane up, [q3, q0, q1, q2]: lane 0 of the limbs above
// takes q3 from there.
template <bool Corrected>
[[gnu::target("avx2,fma")]] static inline __m256i lazyLanesAvx2(const Limb* up, __m256i factor, __m256d g, __m256d c,
                                                                __m256i& rotatedHigh) {
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);  // the bits of 2^52
    const __m256i base = _mm256_set1_epi64x(kBase);
    const __m256i u = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(up)));
    __m256i q = _mm256_castpd_si256(_mm256_fmadd_pd(_mm256_castsi256_pd(_mm256_or_si256(u, magic)), g, c));
    __m256i r = _mm256_sub_epi64(_mm256_mul_epu32(u, factor), _mm256_mul_epu32(q, base));
    if constexpr (Corrected) {
        const __m256i over = _mm256_cmpgt_epi64(r, _mm256_set1_epi64x(kBase - 1));  // all ones where r >= 10^9
        r = _mm256_sub_epi64(r, _mm256_and_si256(over, base));
        q = _mm256_sub_epi64(q, over);
    }
    rotatedHigh = _mm256_permute4x64_epi64(q, _MM_SHUFFLE(2, 1, 0, 3));
    return r;
}

template <bool Corrected>
[[gnu::target("avx2,fma")]] static Limb mulByLimbLazyAvx2Split(Limb* rp, const Limb* up, size_t n, Limb f) {
    const __m256i factor = _mm256_set1_epi64x(f);
    std::uint64_t scaled = static_cast<std::uint64_t>((static_cast<unsigned __int128>(f) << 53) / kBase);  // G
    if (scaled % 2 == 0 && scaled > 0)
        --scaled;  // (0 for f = 0: C is then 1.5 * 2^52 and q' 0)
    const __m256d g = _mm256_set1_pd(static_cast<double>(scaled) * 0x1p-53);
    const __m256d c = _mm256_set1_pd(static_cast<double>(3 * (std::uint64_t{1} << 51) - (scaled + 1) / 2));
    __m256i below = _mm256_setzero_si256();  // lane 0: the high part of the limb below the block
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i lowHigh, highHigh;
        __m256i low = lazyLanesAvx2<Corrected>(up + i, factor, g, c, lowHigh);
        __m256i high = lazyLanesAvx2<Corrected>(up + i + 4, factor, g, c, highHigh);
        low = _mm256_add_epi64(low, _mm256_blend_epi32(lowHigh, below, 0x03));
        high = _mm256_add_epi64(high, _mm256_blend_epi32(highHigh, lowHigh, 0x03));
        below = highHigh;
        // The low halves of the eight lanes, in order.
        const __m256 both = _mm256_shuffle_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high),
                                              _MM_SHUFFLE(2, 0, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i),
                            _mm256_permute4x64_epi64(_mm256_castps_si256(both), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    Limb high = 0;
    if (i > 0)
        high = static_cast<Limb>(_mm256_extract_epi32(below, 0));
    return mulByLimbLazyFrom(rp, up, i, n, f, high);
}

Limb mulByLimbLazyAvx2(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    return f <= kLazyUncorrectedMax ? mulByLimbLazyAvx2Split<false>(rp, up, n, f)
                                    : mulByLimbLazyAvx2Split<true>(rp, up, n, f);
}

// Tightening is a pass by 1 with the split corrected (l < 10^9).
Limb tightenLazyAvx2(Limb* limbs, size_t n) { return mulByLimbLazyAvx2Split<true>(limbs, limbs, n, 1); }

}  // namespace vantorel::detail

#endif  // __x86_64__
