// Internal to the arithmetic: adding, subtracting and comparing whole limb
// arrays, the one set of these that every routine above the kernels uses
// (the transforms' pieces, Newton's division). Each looks at the stop flag
// every kStopInterval limbs.
#include <algorithm>
#include <cassert>

#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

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

void settle(Limb* rp, size_t n) {
    Limb carry = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k % kStopInterval == 0)
            checkStop();
        const Limb sum = rp[k] + carry;
        assert(sum < 2 * kBase);
        carry = sum >= kBase;
        rp[k] = sum - carry * kBase;
    }
    assert(carry == 0);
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
