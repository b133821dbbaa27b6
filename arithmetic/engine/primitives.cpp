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

// Bounds: up[i] f + rp[i] + carry <= (10^9 - 1)^2 + 2 (10^9 - 1) < 10^18, so
// the carry stays below 10^9; in subMulByLimb up[i] f + carry < 10^18 and the
// carry (the high part and a borrow of one) is at most 10^9.
Limb addMulByLimb(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && !overlaps(rp, n, up, n));
    Wide carry = 0;
    for (size_t i = 0; i < n; ++i) {
        const Wide sum = Wide{up[i]} * f + rp[i] + carry;
        carry = sum / kBase;
        rp[i] = static_cast<Limb>(sum - carry * kBase);
    }
    return static_cast<Limb>(carry);
}

Limb subMulByLimb(Limb* rp, const Limb* up, size_t n, Limb f) {
    assert(f < kBase && !overlaps(rp, n, up, n));
    Wide carry = 0;
    for (size_t i = 0; i < n; ++i) {
        const Wide product = Wide{up[i]} * f + carry;
        const Wide high = product / kBase;
        const auto low = static_cast<Limb>(product - high * kBase);
        const Limb borrow = rp[i] < low;
        rp[i] = rp[i] + borrow * kBase - low;
        carry = high + borrow;
    }
    return static_cast<Limb>(carry);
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
