// Internal to the arithmetic: the portable multiplication kernels on limbs,
// by one limb and by long multiplication in a column array, and long
// multiplication itself: mulSchoolbook chooses between the column array and
// the family's kernel for a short operand (the families' own kernels are
// kernels_avx512.cpp and kernels_avx2.cpp; lazy limbs are lazy_kernels.cpp).
// The product dispatcher above them and the transforms is product.cpp.
#include <algorithm>
#include <cassert>

#include "kernel_support.h"
#include "kernels.h"
#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

Limb mulByLimbPortable(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && inPlaceOrApart(rp, up, n));
    return mulByLimbFrom(rp, up, 0, n, f, 0, 0);
}

Limb mulByLimb(Limb* rp, const Limb* up, size_t n, Limb f) { return kernels().mulByLimb(rp, up, n, f); }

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
