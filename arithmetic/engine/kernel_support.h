// Internal to the engine: what the families' kernels share (the AVX-512
// family's in kernels_avx512.cpp, the AVX2 family's in kernels_avx2.cpp, the
// portable ones in mul_kernels.cpp and lazy_kernels.cpp): the portable steps
// that finish what a vector kernel's steps leave, the column array's rows
// written once for every family's vectors, and the short operand's padding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "limbs.h"

namespace vantorel::detail {

using Wide = std::uint64_t;

// Each product up[i] * f (< 10^18) splits into its high and low limb on its
// own; what links one step to the next is only the previous high limb and a
// carry of 0 or 1 (low + high + carry < 2 * 10^9 + 1 fits a limb), so the
// divisions run side by side instead of one after the other through the carry.
//
// mulByLimbFrom does limbs [from, n), given the high limb and the carry that
// limb from - 1 passed on.
inline Limb mulByLimbFrom(Limb* rp, const Limb* up, size_t from, size_t n, Limb f, Limb high, Limb carry) {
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

// Lazy limbs: each up[i] * f splits into h * 10^9 + l, and l + the h of the
// limb below is a limb again while lazyLimbAfter says so (limbs.h). No carry
// runs from limb to limb.
//
// mulByLimbLazyFrom does limbs [from, n), given the high part of limb from - 1.
inline Limb mulByLimbLazyFrom(Limb* rp, const Limb* up, size_t from, size_t n, Limb f, Limb high) {
    for (size_t i = from; i < n; ++i) {
        const Wide t = Wide{up[i]} * f;
        const Wide h = t / kBase;
        rp[i] = static_cast<Limb>(t - h * kBase) + high;
        high = static_cast<Limb>(h);
    }
    return high;
}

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

// Long multiplication by a short operand (up to kShortOperandLimbs limbs, a
// power's base most of all) with the columns of the product summed in
// registers, written out for AVX-512 and for AVX2 (mulShortAvx512,
// mulShortAvx2; mulSchoolbook in mul_kernels.cpp chooses).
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
// padded: up with vn - 1 zeros below it and zeros above, up to `size` limbs, so that
// every row of every block of columns reads inside it.
inline const Limb* padded(const Limb* up, size_t un, size_t vn, size_t size) {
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

}  // namespace vantorel::detail
