// Internal to the arithmetic: the multiplication kernels on limbs, by one
// limb and by long multiplication in a column array (lazy limbs are
// lazy_kernels.cpp);
// mulSchoolbook chooses among them and the short-operand kernels of
// short_kernels.cpp. The product dispatcher above them and the transforms is
// product.cpp.
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cassert>

#include "kernels.h"
#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

using Wide = std::uint64_t;

// Each product up[i] * f (< 10^18) splits into its high and low limb on its
// own; what links one step to the next is only the previous high limb and a
// carry of 0 or 1 (low + high + carry < 2 * 10^9 + 1 fits a limb), so the
// divisions run side by side instead of one after the other through the carry.
//
// mulByLimbFrom does limbs [from, n), given the high limb and the carry that
// limb from - 1 passed on.
static Limb mulByLimbFrom(Limb* rp, const Limb* up, size_t from, size_t n, Limb f, Limb high, Limb carry) {
    for (size_t i = from; i < n; ++i) {
        const Wide t = Wide{up[i]} * f;
        const Limb h = static_cast<Limb>(t / kBase);
        const Limb sum = static_cast<Limb>(t - Wide{h} * kBase) + high + carry;
        carry = sum >= kBase;
        rp[i] = sum - carry * kBase;
        high = h;
    }
    return high + carry;  // high <= (10^9 - 1)^2 / 10^9 < 10^9 - 1
}

Limb mulByLimbPortable(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    return mulByLimbFrom(rp, up, 0, n, f, 0, 0);
}

#if defined(__x86_64__)
// Eight limbs a step. Per lane: t = u * f exactly in 64 bits; the quotient by
// 10^9 estimated in doubles as t / 10^9 - 10^-6 (the conversion, the constant
// and the rounding are off by less than 3 * 10^-7 in all below 10^9, so the
// truncation is the quotient or one less, and 0 where it is 0), then
// corrected by the remainder's size. Each lane adds the
// high limb of the lane below and that lane's carry of 0 or 1; a sum that
// still reaches 10^9 (the lane was 10^9 - 1 before its carry: rare) is left
// as 10^9 and settled by one plain pass at the end.
//
// (GCC 12 warns of the intrinsics' own undefined pass-through operands.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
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
        const __m512i u = _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + i)));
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif  // __x86_64__

Limb mulByLimb(Limb* rp, const Limb* up, size_t n, Limb f) { return kernels().mulByLimb(rp, up, n, f); }

namespace {

// out[j + t] += up[j] * v[t] for rows t below `rows` (at most 8): the bulk of
// long multiplication, in wide vectors where the processor has them. Eight
// rows a pass (or four) read and write each column once for eight products.
// Both factors are limbs, so that the compiler multiplies 32 by 32 bits into
// 64 (one instruction for two or more lanes on SSE2, AVX2 and NEON) rather
// than 64 by 64.
template <size_t R>
[[gnu::always_inline]] inline void addFullRows(Wide* out, const Limb* up, size_t un, const Limb* v) {
    Limb f[R];
    for (size_t t = 0; t < R; ++t)
        f[t] = v[t];
    // The first R - 1 columns and the last R - 1 have fewer rows.
    for (size_t j = 0; j < R - 1; ++j)
        for (size_t t = 0; t <= j; ++t)
            out[j] += Wide{up[j - t]} * f[t];
    for (size_t j = R - 1; j < un; ++j) {
        Wide sum = out[j];
        for (size_t t = 0; t < R; ++t)
            sum += Wide{up[j - t]} * f[t];
        out[j] = sum;
    }
    for (size_t j = un; j < un + R - 1; ++j)
        for (size_t t = j - un + 1; t < R; ++t)
            out[j] += Wide{up[j - t]} * f[t];
}
[[gnu::always_inline]] inline void addRowsBody(Wide* out, const Limb* up, size_t un, const Limb* v, size_t rows) {
    if (rows == 8 && un >= 8) {
        addFullRows<8>(out, up, un, v);
        return;
    }
    if (rows >= 4 && un >= 4) {
        addFullRows<4>(out, up, un, v);
        out += 4;
        v += 4;
        rows -= 4;
    }
    for (size_t t = 0; t < rows; ++t)
        for (size_t j = 0; j < un; ++j)
            out[j + t] += Wide{up[j]} * v[t];
}

}  // namespace

#if defined(__x86_64__)
[[gnu::target("avx512f")]] void addRowsAvx512(Wide* out, const Limb* up, size_t un, const Limb* v, size_t rows) {
    addRowsBody(out, up, un, v, rows);
}
[[gnu::target("avx2")]] void addRowsAvx2(Wide* out, const Limb* up, size_t un, const Limb* v, size_t rows) {
    addRowsBody(out, up, un, v, rows);
}
#endif
void addRowsPlain(Wide* out, const Limb* up, size_t un, const Limb* v, size_t rows) {
    addRowsBody(out, up, un, v, rows);
}

namespace {

void addRows(Wide* out, const Limb* up, size_t un, const Limb* v, size_t rows) {
    assert(rows >= 1 && rows <= 8);
    kernels().addRows(out, up, un, v, rows);
}

// row[0, span) += the columns' sums times 10^(9k), carried into limbs; the
// columns are `count` <= span, and the sum fits span limbs. A carry handed
// from column to column makes each column wait for the division of the one
// below, so the columns are cut into four runs carried side by side, each
// from a carry of 0: the chains' divisions overlap. Each run's carry out is
// then added at the start of the run above (normalised limbs by then, so
// that it stops within a few of them but for a run of 999999999s).
// Each sum: 16 (10^9 - 1)^2 + a limb + a carry below 1.7 * 10^10 < 2^64.
void carryColumns(Limb* row, const Wide* columns, size_t count, size_t span) {
    assert(count <= span);
    constexpr size_t kChains = 4;
    const size_t run = count >= 64 ? count / kChains : 0;
    Wide carries[kChains] = {};
    for (size_t i = 0; i < run; ++i) {
        for (size_t c = 0; c < kChains; ++c) {
            const size_t k = c * run + i;
            const Wide sum = columns[k] + row[k] + carries[c];
            carries[c] = sum / kBase;
            row[k] = static_cast<Limb>(sum - carries[c] * kBase);
        }
    }
    // The top run goes on through the rest of the columns and above them.
    Wide carry = carries[kChains - 1];
    for (size_t k = kChains * run; k < span && (k < count || carry); ++k) {
        const Wide sum = (k < count ? columns[k] : 0) + row[k] + carry;
        carry = sum / kBase;
        row[k] = static_cast<Limb>(sum - carry * kBase);
    }
    assert(carry == 0);
    for (size_t c = 0; c + 1 < kChains && run; ++c) {
        carry = carries[c];
        for (size_t k = (c + 1) * run; carry; ++k) {
            assert(k < span);
            const Wide sum = row[k] + carry;
            carry = sum / kBase;
            row[k] = static_cast<Limb>(sum - carry * kBase);
        }
    }
}

}  // namespace

void mulSchoolbook(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1 && productApart(rp, up, un, vp, vn));
    if (vn == 1) {
        rp[un] = mulByLimb(rp, up, un, vp[0]);
        return;
    }
    if (vn <= kShortOperandLimbs && kernels().mulShort) {
        kernels().mulShort(rp, up, un, vp, vn);
        return;
    }
    mulColumns(rp, up, un, vp, vn);
}

void mulColumns(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1 && productApart(rp, up, un, vp, vn));
    std::fill(rp, rp + un + vn, 0);
    // Rows are summed kRowBlock at a time in 64-bit columns and carried once:
    // 16 (10^9 - 1)^2 + 10^9 + a carry below 1.7 * 10^10 stays under 2^64.
    thread_local std::vector<Wide> columns;  // kept: a power multiplies once a pass
    if (columns.size() < un + kRowBlock)
        columns.resize(un + kRowBlock);
    for (size_t i0 = 0; i0 < vn; i0 += kRowBlock) {
        const size_t rows = std::min(kRowBlock, vn - i0);
        std::fill(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(un + rows), 0);
        checkStop();
        for (size_t r = 0; r < rows; r += 8) {
            if (un >= kStopInterval / 32)
                checkStop();  // eight rows of this length are a millisecond or more
            addRows(columns.data() + r, up, un, vp + i0 + r, std::min<size_t>(8, rows - r));
        }
        carryColumns(rp + i0, columns.data(), un + rows, un + vn - i0);
    }
}

}  // namespace vantorel::detail
