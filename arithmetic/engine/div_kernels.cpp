// Internal to the arithmetic: long division on limbs, by one limb in a pass
// and by Knuth's algorithm D. Division by long divisors through Newton's
// reciprocal is newton.cpp.
#include <cassert>

#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

using Wide = std::uint64_t;

namespace {

// qp[0, un) = floor(up / d) for a single-limb divisor, in one pass.
void divideByLimb(Limb* qp, const Limb* up, size_t un, Limb d) {
    assert(d >= 1 && d < kBase && inPlaceOrApart(qp, up, un));
    Wide remainder = 0;
    for (size_t i = un; i-- > 0;) {
        if (i % kStopInterval == 0)
            checkStop();
        const Wide current = remainder * kBase + up[i];
        qp[i] = static_cast<Limb>(current / d);
        remainder = current % d;
    }
}

// Long division (Knuth, TAOCP vol. 2, 4.3.1, algorithm D) in base 10^9.
// Requires vn >= 2, un >= vn, v normalised. qp receives un - vn + 1 limbs.
void divideKnuth(Limb* qp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(vn >= 2 && un >= vn && vp[vn - 1] != 0);
    assert(!overlaps(qp, un - vn + 1, up, un) && !overlaps(qp, un - vn + 1, vp, vn));
    // D1: scale both operands by f so that the divisor's top limb is at least
    // kBase / 2; the quotient is unchanged, and the trial quotient below is
    // then at most two above the true digit.
    const Limb f = kBase / (vp[vn - 1] + 1);
    std::vector<Limb> v(vn);
    std::vector<Limb> u(un + 1);
    [[maybe_unused]] const Limb vCarry = mulByLimb(v.data(), vp, vn, f);
    assert(vCarry == 0);
    u[un] = mulByLimb(u.data(), up, un, f);
    const Wide vTop = v[vn - 1];
    const Wide vNext = v[vn - 2];
    assert(vTop >= kBase / 2);

    for (size_t j = un - vn + 1; j-- > 0;) {
        if (j % 16 == 0)
            checkStop();  // each step is vn limbs of work
        // D3: trial quotient from the top two limbs, corrected by the third.
        // Bounds: num < 10^18, qhat * vNext <= 10^9 * 10^9, rhat * kBase + u < 2 * 10^18.
        const Wide num = Wide{u[j + vn]} * kBase + u[j + vn - 1];
        Wide qhat = num / vTop;
        Wide rhat = num % vTop;
        while (qhat >= kBase || qhat * vNext > rhat * kBase + u[j + vn - 2]) {
            --qhat;
            rhat += vTop;
            if (rhat >= kBase)
                break;
        }
        // D4: multiply and subtract.
        std::int64_t top = std::int64_t{u[j + vn]} - subMulByLimb(u.data() + j, v.data(), vn, static_cast<Limb>(qhat));
        // D6: qhat was one too large (rare): add the divisor back once.
        if (top < 0) {
            --qhat;
            top += addMulByLimb(u.data() + j, v.data(), vn, 1);
        }
        assert(top == 0);  // the remainder is below the divisor, which has vn limbs
        u[j + vn] = static_cast<Limb>(top);
        qp[j] = static_cast<Limb>(qhat);
    }
}

}  // namespace

std::vector<Limb> divide(std::span<const Limb> u, std::span<const Limb> v) {
    assert(!v.empty() && v.back() != 0);
    if (u.size() < v.size())
        return {};
    std::vector<Limb> quotient(u.size() - v.size() + 1);
    if (v.size() == 1)
        divideByLimb(quotient.data(), u.data(), u.size(), v[0]);
    else
        divideKnuth(quotient.data(), u.data(), u.size(), v.data(), v.size());
    normalise(quotient);
    return quotient;
}

}  // namespace vantorel::detail
