// Internal to the arithmetic: adding, subtracting and comparing whole limb
// arrays, the one set of these that every routine above the kernels uses
// (the transforms' pieces, Newton's division), each looking at the stop flag
// every kStopInterval limbs; and the rows that long division adds and
// subtracts, a multiple of one limb at a time.
#include <algorithm>
#include <cassert>

#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

using Wide = std::uint64_t;

void addInto(Limb* rp, [[maybe_unused]] size_t rn, const Limb* up, size_t un) {
    assert(un <= rn && !overlaps(rp, rn, up, un));
    Limb carry = 0;
    size_t k = 0;
    while (k < un) {
        checkStop();
        for (const size_t end = std::min(un, k + kStopInterval); k < end; ++k) {
            const Limb sum = rp[k] + up[k] + carry;
            carry = sum >= kBase;
            rp[k] = sum - carry * kBase;
        }
    }
    for (; carry; ++k) {
        assert(k < rn);
        const Limb sum = rp[k] + carry;
        carry = sum >= kBase;
        rp[k] = sum - carry * kBase;
    }
}

Limb settleCarrying(Limb* rp, size_t n) {
    Limb carry = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k % kStopInterval == 0)
            checkStop();
        const Limb sum = rp[k] + carry;
        assert(sum < 2 * kBase);
        carry = sum >= kBase;
        rp[k] = sum - carry * kBase;
    }
    return carry;
}

void settle(Limb* rp, size_t n) {
    [[maybe_unused]] const Limb carry = settleCarrying(rp, n);
    assert(carry == 0);
}

// One step of either: up[i] f + the carry from below < 10^18 + 10^9 splits
// into the limb taken (or added) and the next carry, at most 10^9 - 1; a
// borrow (or carry) of 0 or 1 runs beside it. The limb returned is at most
// 10^9 - 1 (the value's own bound: up f < 10^(9n) (10^9 - 1)).
Limb addMulByLimb(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && !overlaps(rp, n, up, n));
    Wide carry = 0;
    Limb plus = 0;
    for (size_t i = 0; i < n; ++i) {
        const Wide product = Wide{up[i]} * f + carry;
        carry = product / kBase;
        const Limb sum = static_cast<Limb>(product - carry * kBase) + rp[i] + plus;  // < 2 * 10^9
        plus = sum >= kBase;
        rp[i] = sum - plus * kBase;
    }
    return static_cast<Limb>(carry) + plus;
}

Limb subMulByLimb(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && !overlaps(rp, n, up, n));
    Wide carry = 0;
    std::int64_t borrow = 0;
    for (size_t i = 0; i < n; ++i) {
        const Wide product = Wide{up[i]} * f + carry;
        carry = product / kBase;
        // Signed, so that the borrow is the sign bit and the correction a
        // conditional move.
        std::int64_t limb = std::int64_t{rp[i]} - static_cast<std::int64_t>(product - carry * kBase) - borrow;
        borrow = limb < 0;
        if (borrow)
            limb += kBase;
        rp[i] = static_cast<Limb>(limb);
    }
    return static_cast<Limb>(carry + static_cast<Wide>(borrow));
}

void subInto(Limb* rp, [[maybe_unused]] size_t rn, const Limb* up, size_t un) {
    assert(un <= rn && !overlaps(rp, rn, up, un));
    Limb borrow = 0;
    size_t k = 0;
    while (k < un) {
        checkStop();
        for (const size_t end = std::min(un, k + kStopInterval); k < end; ++k) {
            const Limb take = up[k] + borrow;  // <= 10^9
            borrow = rp[k] < take;
            rp[k] = rp[k] + borrow * kBase - take;
        }
    }
    for (; borrow; ++k) {
        assert(k < rn);  // else up was the larger
        borrow = rp[k] == 0;
        rp[k] = rp[k] + borrow * kBase - 1;
    }
}

void subFrom(Limb* rp, const Limb* up, size_t n) {
    assert(!overlaps(rp, n, up, n));
    Limb borrow = 0;
    for (size_t k = 0; k < n;) {
        checkStop();
        for (const size_t end = std::min(n, k + kStopInterval); k < end; ++k) {
            const Limb take = rp[k] + borrow;
            borrow = up[k] < take;
            rp[k] = up[k] + borrow * kBase - take;
        }
    }
    assert(borrow == 0);  // else rp was the larger
}

int compare(std::span<const Limb> u, std::span<const Limb> v) {
    assert((u.empty() || u.back() != 0) && (v.empty() || v.back() != 0));
    if (u.size() != v.size())
        return u.size() < v.size() ? -1 : 1;
    for (size_t i = u.size(); i-- > 0;) {
        if (i % kStopInterval == 0)
            checkStop();
        if (u[i] != v[i])
            return u[i] < v[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace vantorel::detail
