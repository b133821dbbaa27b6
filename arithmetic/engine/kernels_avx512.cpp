// Internal to the engine: the AVX-512 family's own kernels, put in its table
// by kernels.cpp: the product by one limb, the column array's rows, the
// product by a short operand with its columns summed in registers, and lazy
// limbs with their tightening (limbs.h has each one's contract). Its
// transforms are ntt_avx512.cpp.
#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <cassert>
#include <utility>

#include "kernel_support.h"
#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

// (GCC 12 warns, up to the matching pop at the end, of the intrinsics' own
// undefined pass-through operands and, in the short operand's kernel, of
// the factors' registers, filled for the vn rows only, not seeing that no
// other is read.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Eight limbs from `limbs`, one a 64-bit lane.
[[gnu::target("avx512f,avx512dq")]] static inline __m512i widened(const Limb* limbs) {
    return _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(limbs)));
}

// Eight limbs a step. Per lane: t = u * f exactly in 64 bits; the quotient by
// 10^9 estimated in doubles as t / 10^9 - 10^-6 (the conversion, the constant
// and the rounding are off by less than 3 * 10^-7 in all below 10^9, so the
// truncation is the quotient or one less, and 0 where it is 0), then
// corrected by the remainder's size. Each lane adds the
// high limb of the lane below and that lane's carry of 0 or 1; a sum that
// still reaches 10^9 (the lane was 10^9 - 1 before its carry: rare) is left
// as 10^9 and settled by one plain pass at the end.
[[gnu::target("avx512f,avx512dq")]] Limb mulByLimbAvx512(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    const __m512i factor = _mm512_set1_epi64(f);
    const __m512i base = _mm512_set1_epi64(kBase);
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512d inverse = _mm512_set1_pd(1e-9);
    const __m512d bias = _mm512_set1_pd(1e-6);
    __m512i previousHigh = zero;  // lane 7: the high limb below the block
    __mmask8 previousCarry = 0;   // bit 7: the carry out of the limb below the block
    __mmask8 unsettled = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512i u = widened(up + i);
        const __m512i t = _mm512_mul_epu32(u, factor);
        __m512i q = _mm512_cvttpd_epi64(_mm512_fmsub_pd(_mm512_cvtepu64_pd(t), inverse, bias));
        __m512i r = _mm512_sub_epi64(t, _mm512_mul_epu32(q, base));
        const __mmask8 over = _mm512_cmpge_epi64_mask(r, base);
        r = _mm512_mask_sub_epi64(r, over, r, base);
        q = _mm512_mask_add_epi64(q, over, q, one);
        // Lane k gets the high limb of lane k - 1 (lane 0: of the block below).
        __m512i sum = _mm512_add_epi64(r, _mm512_alignr_epi64(q, previousHigh, 7));
        const __mmask8 carry = _mm512_cmpge_epi64_mask(sum, base);
        sum = _mm512_mask_sub_epi64(sum, carry, sum, base);
        const __mmask8 carryIn = static_cast<__mmask8>((carry << 1) | (previousCarry >> 7));
        sum = _mm512_mask_add_epi64(sum, carryIn, sum, one);
        unsettled |= _mm512_cmpeq_epi64_mask(sum, base);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i), _mm512_cvtepi64_epi32(sum));
        previousHigh = q;
        previousCarry = carry;
    }
    Limb high = 0;
    Limb carry = 0;
    if (i > 0) {
        alignas(64) std::uint64_t lanes[8];
        _mm512_store_si512(lanes, previousHigh);
        high = static_cast<Limb>(lanes[7]);
        carry = (previousCarry >> 7) & 1;
    }
    Limb out = mulByLimbFrom(rp, up, i, n, f, high, carry);
    if (unsettled)
        out += settleCarrying(rp, n);
    return out;
}

[[gnu::target("avx512f")]] void addRowsAvx512(Wide* out, const Limb* up, size_t un, const Limb* v, size_t rows) {
    addRowsBody(out, up, un, v, rows);
}

// With AVX-512 the quotient of a split is estimated in doubles as x / 10^9 -
// 10^-5 (AVX2 has its own estimates, lanes_avx2.h): the
// conversion, the constant and the rounding are off by less than 6 * 10^-6
// in all for x < 2^64 (quotients below 1.9 * 10^10), so its truncation is q
// or q - 1 (0 where q is 0), and one step corrects it. The remainder of the
// estimate is below 2^32, so the low 32 bits of the estimate's multiple of
// 10^9 give it.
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
    return _mm512_mul_epu32(widened(limbs), factor);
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
    // Row i of a block reads the limbs row i - 8 read in the block before:
    // rows from 8 on take them widened from there (a widening load costs a
    // shuffle, and shuffles are the busy port here). Before the first block,
    // the limbs below column0 (zeros, vn - 1 of them in the padding).
    constexpr size_t kKept = Rows > 8 ? Rows - 8 : 0;
    [[maybe_unused]] __m512i kept[kKept > 0 ? kKept : 1];
    for (size_t j = 0; j < kKept; ++j)
        kept[j] = widened(column0 - 8 - j);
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
            constexpr size_t kFresh = Rows < 8 ? Rows : 8;
            __m512i fresh[kFresh];
            __m512i sum = zero;
#pragma GCC unroll 16
            for (size_t i = 0; i < kFresh; ++i) {
                fresh[i] = widened(column - i);
                sum = _mm512_add_epi64(sum, _mm512_mul_epu32(fresh[i], factors[i]));
            }
#pragma GCC unroll 16
            for (size_t i = kFresh; i < Rows; ++i)
                sum = _mm512_add_epi64(sum, _mm512_mul_epu32(kept[i - 8], factors[i]));
#pragma GCC unroll 16
            for (size_t j = 0; j < kKept; ++j)
                kept[j] = fresh[j];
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

// Eight limbs a step, as in mulByLimbAvx512 (above), from t = u f
// and an estimate of t / 10^9 that is the quotient or one less: the lane's limb, and its high part kept for
// the lane above.
[[gnu::target("avx512f,avx512dq")]] static inline __m512i lazyStep(__m512i t, __m512i q, __m512i& previousHigh) {
    const __m512i base = _mm512_set1_epi64(kBase);
    __m512i r = _mm512_sub_epi64(t, _mm512_mul_epu32(q, base));
    const __mmask8 over = _mm512_cmpge_epu64_mask(r, base);
    r = _mm512_mask_sub_epi64(r, over, r, base);
    q = _mm512_mask_add_epi64(q, over, q, _mm512_set1_epi64(1));
    const __m512i sum = _mm512_add_epi64(r, _mm512_alignr_epi64(q, previousHigh, 7));
    previousHigh = q;
    return sum;
}

// The limbs [i, n) left over by the eight-limb steps, one at a time.
[[gnu::target("avx512f,avx512dq")]] static Limb lazyRest(Limb* rp, const Limb* up, size_t i, size_t n, Limb f,
                                                         __m512i previousHigh) {
    Limb high = 0;
    if (i > 0) {
        alignas(64) std::uint64_t lanes[8];
        _mm512_store_si512(lanes, previousHigh);
        high = static_cast<Limb>(lanes[7]);
    }
    return mulByLimbLazyFrom(rp, up, i, n, f, high);
}

// The estimate in doubles as in mulByLimbAvx512. Here t < 2^32 * 10^9 <
// 4.3 * 10^18 < 2^62, and the estimate is off by less than 8 * 10^-7: t's
// conversion by at most 256 (2.6 * 10^-7 after the scaling), the constant
// 10^-9 by a relative 6.3 * 10^-17 (2.7 * 10^-7), the rounding of the result
// below 2^32 by 2^-22 (2.4 * 10^-7). That is below the bias of 10^-6, so the
// truncation is the quotient or one less, never one more.
static_assert(Wide{0xFFFF'FFFF} * (kBase - 1) < (Wide{1} << 62), "t < 2^62 for the estimate in doubles");
[[gnu::target("avx512f,avx512dq")]] Limb mulByLimbLazyAvx512(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    const __m512i factor = _mm512_set1_epi64(f);
    __m512i previousHigh = _mm512_setzero_si512();  // lane 7: the high part of the limb below the block
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512i u = widened(up + i);
        const __m512i t = _mm512_mul_epu32(u, factor);
        const __m512i q =
            _mm512_cvttpd_epi64(_mm512_fmsub_pd(_mm512_cvtepu64_pd(t), _mm512_set1_pd(1e-9), _mm512_set1_pd(1e-6)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i), _mm512_cvtepi64_epi32(lazyStep(t, q, previousHigh)));
    }
    return lazyRest(rp, up, i, n, f, previousHigh);
}

// The estimate from AVX-512 IFMA: with F = floor(f 2^52 / 10^9), the high
// half of u F (u < 2^32) is u f / 10^9 less under 2^-20, in one instruction
// (the power 123456789^9999 takes a sixth less time than with the doubles,
// as a whole process, medians of 20).
[[gnu::target("avx512f,avx512dq,avx512ifma")]] Limb mulByLimbLazyIfma(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    const __m512i factor = _mm512_set1_epi64(f);
    const __m512i scaled = _mm512_set1_epi64(static_cast<long long>((static_cast<unsigned __int128>(f) << 52) / kBase));
    const __m512i zero = _mm512_setzero_si512();
    __m512i previousHigh = zero;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512i u = widened(up + i);
        const __m512i t = _mm512_mul_epu32(u, factor);
        const __m512i q = _mm512_madd52hi_epu64(zero, u, scaled);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i), _mm512_cvtepi64_epi32(lazyStep(t, q, previousHigh)));
    }
    return lazyRest(rp, up, i, n, f, previousHigh);
}

// Tightening is a pass by 1 with the split corrected (l < 10^9).
Limb tightenLazyAvx512(Limb* limbs, size_t n) { return mulByLimbLazyAvx512(limbs, limbs, n, 1); }
Limb tightenLazyIfma(Limb* limbs, size_t n) { return mulByLimbLazyIfma(limbs, limbs, n, 1); }

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vantorel::detail

#endif  // __x86_64__
