// Internal to the arithmetic: long multiplication by a short operand (up to
// kShortOperandLimbs limbs, a power's base most of all) with the columns of
// the product summed in registers, written out for AVX-512 and for AVX2.
// mul_kernels.cpp has the other multiplication kernels and chooses.
//
// Column j of up * vp sums up[j - i] * vp[i] over the rows i; kRowBlock rows
// fit one 64-bit lane, which is then split into q * 10^9 + r. A block of
// columns is worth sum_k (R_k + Q_k 10^9) 10^(9k): lane k adds the Q of lane
// k - 1, that sum (below 2 * 10^10 a block of rows) is split again, its high
// parts (below 20 a block of rows) are passed up the same way, and what is
// left is one carry of 0 or 1 from the lane below. With AVX-512 a lane that
// was 10^9 - 1 before that carry holds 10^9; with AVX2, which leaves that
// last carry out, a lane may hold up to 10^9 + 274. One plain pass settles
// such lanes at the end (rare).
//
// With AVX-512 the quotient of a split is estimated in doubles as x / 10^9 -
// 10^-5 (AVX2 has its own estimates, lanes_avx2.h): the
// conversion, the constant and the rounding are off by less than 6 * 10^-6
// in all for x < 2^64 (quotients below 1.9 * 10^10), so its truncation is q
// or q - 1 (0 where q is 0), and one step corrects it. The remainder of the
// estimate is below 2^32, so the low 32 bits of the estimate's multiple of
// 10^9 give it.
#include <algorithm>
#include <array>
#include <cassert>
#include <utility>
#include <vector>

#include "limbs.h"
#include "stop.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "lanes_avx2.h"

namespace vantorel::detail {

namespace {

// up with vn - 1 zeros below it and zeros above, up to `size` limbs, so that
// every row of every block of columns reads inside it.
const Limb* padded(const Limb* up, size_t un, size_t vn, size_t size) {
    thread_local std::vector<Limb> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    const size_t pad = vn - 1;
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pad), 0);
    std::copy(up, up + un, buffer.begin() + static_cast<std::ptrdiff_t>(pad));
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(pad + un),
              buffer.begin() + static_cast<std::ptrdiff_t>(size), 0);
    return buffer.data() + pad;
}

using ShortKernel = void (*)(Limb*, const Limb*, size_t, const Limb*, size_t);

}  // namespace

// (GCC 12 warns, in both kernels up to the matching pop, of the intrinsics'
// own undefined pass-through operands and of the factors' registers, filled
// for the vn rows only, not seeing that no other is read.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// AVX-512: eight lanes.
[[gnu::target("avx512f,avx512dq")]] static inline void splitLanes(__m512i x, __m512i& q, __m512i& r) {
    const __m512i base = _mm512_set1_epi64(kBase);
    q = _mm512_cvttpd_epi64(_mm512_fmsub_pd(_mm512_cvtepu64_pd(x), _mm512_set1_pd(1e-9), _mm512_set1_pd(1e-5)));
    r = _mm512_and_si512(_mm512_sub_epi64(x, _mm512_mul_epu32(q, base)), _mm512_set1_epi64(0xffffffff));
    const __mmask8 over = _mm512_cmpge_epu64_mask(r, base);
    r = _mm512_mask_sub_epi64(r, over, r, base);
    q = _mm512_mask_add_epi64(q, over, q, _mm512_set1_epi64(1));
}

// Eight limbs from `limbs` times a factor in each lane.
[[gnu::target("avx512f,avx512dq")]] static inline __m512i rowProduct(const Limb* limbs, __m512i factor) {
    return _mm512_mul_epu32(_mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(limbs))), factor);
}

// Eight columns a block. Rows is vn where it is at most kRowBlock (the rows'
// loop unrolled, the factors in registers), else 0.
template <size_t Rows>
[[gnu::target("avx512f,avx512dq")]] static void mulShortRowsAvx512(Limb* rp, const Limb* up, size_t un, const Limb* vp,
                                                                   size_t vn) {
    // The factors' registers hold Rows rows, or kShortOperandLimbs where the
    // rows' loop is not unrolled.
    assert(un >= 1 && (Rows > 0 ? vn == Rows : vn > kRowBlock && vn <= kShortOperandLimbs));
    const size_t length = un + vn;
    const size_t blocks = (length + 7) / 8;
    const Limb* column0 = padded(up, un, vn, vn - 1 + 8 * blocks + 8);
    __m512i factors[Rows > 0 ? Rows : kShortOperandLimbs];
    for (size_t i = 0; i < vn; ++i)
        factors[i] = _mm512_set1_epi64(vp[i]);

    const __m512i base = _mm512_set1_epi64(kBase);
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i zero = _mm512_setzero_si512();
    __m512i previousQ = zero;  // lane 7: of the column below the block
    __m512i previousX = zero;
    __mmask8 previousCarry = 0;  // bit 7: the carry out of the column below the block
    __m512i highest = zero;
    const size_t stopBlocks = std::max<size_t>(1, kStopInterval / (8 * vn));
    size_t untilStop = 0;  // a count down, not a division a block
    for (size_t b = 0; b < blocks; ++b) {
        if (untilStop-- == 0) {
            checkStop();
            untilStop = stopBlocks - 1;
        }
        const Limb* column = column0 + 8 * b;
        __m512i sumQ = zero;
        __m512i sumR = zero;
        if constexpr (Rows > 0) {
            __m512i sum = zero;
#pragma GCC unroll 16
            for (size_t i = 0; i < Rows; ++i)
                sum = _mm512_add_epi64(sum, rowProduct(column - i, factors[i]));
            splitLanes(sum, sumQ, sumR);
        } else {
            for (size_t i0 = 0; i0 < vn; i0 += kRowBlock) {
                const size_t end = std::min(vn, i0 + kRowBlock);
                __m512i sum = zero;
                for (size_t i = i0; i < end; ++i)
                    sum = _mm512_add_epi64(sum, rowProduct(column - i, factors[i]));
                __m512i q, r;
                splitLanes(sum, q, r);
                sumQ = _mm512_add_epi64(sumQ, q);
                sumR = _mm512_add_epi64(sumR, r);
            }
        }
        __m512i high, low;
        splitLanes(_mm512_add_epi64(sumR, _mm512_alignr_epi64(sumQ, previousQ, 7)), high, low);
        __m512i limb = _mm512_add_epi64(low, _mm512_alignr_epi64(high, previousX, 7));
        const __mmask8 carry = _mm512_cmpge_epu64_mask(limb, base);
        limb = _mm512_mask_sub_epi64(limb, carry, limb, base);
        const __mmask8 carryIn = static_cast<__mmask8>((carry << 1) | (previousCarry >> 7));
        limb = _mm512_mask_add_epi64(limb, carryIn, limb, one);
        highest = _mm512_max_epu64(highest, limb);
        const size_t left = length - 8 * b;
        const __mmask8 keep = left >= 8 ? __mmask8{0xff} : static_cast<__mmask8>((1u << left) - 1);
        _mm512_mask_cvtepi64_storeu_epi32(rp + 8 * b, keep, limb);
        previousQ = sumQ;
        previousX = high;
        previousCarry = carry;
    }
    if (_mm512_cmpeq_epu64_mask(highest, base))
        settle(rp, length);
}

// The kernel for each count of rows up to kRowBlock, unrolled for it (0:
// the one for any count above).
template <size_t... R>
constexpr std::array<ShortKernel, sizeof...(R)> rowKernelsAvx512(std::index_sequence<R...>) {
    return {mulShortRowsAvx512<R>...};
}

void mulShortAvx512(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1 && vn <= kShortOperandLimbs && productApart(rp, up, un, vp, vn));
    static constexpr auto unrolled = rowKernelsAvx512(std::make_index_sequence<kRowBlock + 1>());
    unrolled[vn <= kRowBlock ? vn : 0](rp, up, un, vp, vn);
}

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

}  // namespace vantorel::detail

#endif  // __x86_64__
