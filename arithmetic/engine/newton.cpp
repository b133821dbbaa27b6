// Internal to the arithmetic: division by a long divisor through Newton's
// iteration for its reciprocal, on the fast product.
//
// Numbers are normalised limb arrays (limbs.h), added, subtracted and
// compared with the engine's primitives (primitives.cpp). With beta = 10^9, the
// reciprocal Y ~ beta^(t + k) / T of a t-limb divisor is refined from k/2 to
// k limbs by Y = Y0 + Y0 (beta^(t+k) - T Y0) / beta^(t+k), which doubles the
// correct limbs (Newton's iteration for 1/T; see Brent and Zimmermann,
// "Modern Computer Arithmetic", 3.4.1). The quotient it gives is then made
// exact by comparing with the remainder, so the iteration's rounding can cost
// time, never correctness.
#include <algorithm>
#include <cassert>
#include <utility>

#include "limbs.h"
#include "ntt.h"
#include "stop.h"

namespace vantorel::detail {

namespace {

using Number = std::vector<Limb>;
using Digits = std::span<const Limb>;  // a normalised number held elsewhere

// a += b.
void add(Number& a, Digits b) {
    a.resize(std::max(a.size(), b.size()) + 1, 0);
    addInto(a.data(), a.size(), b.data(), b.size());
    normalise(a);
}

// a -= b, for a >= b.
void subtract(Number& a, Digits b) {
    subInto(a.data(), a.size(), b.data(), b.size());
    normalise(a);
}

// a = b - a, for b >= a, in a's place.
void subtractFrom(Number& a, Digits b) {
    a.resize(b.size(), 0);
    subFrom(a.data(), b.data(), b.size());
    normalise(a);
}

// a * beta^limbs.
Number shiftUp(const Number& a, size_t limbs) {
    if (a.empty())
        return {};
    Number result(limbs, 0);
    result.insert(result.end(), a.begin(), a.end());
    return result;
}

// floor(a / beta^limbs), as a view into a.
Digits shiftDown(Digits a, size_t limbs) { return limbs >= a.size() ? Digits() : a.subspan(limbs); }

Number power(size_t limbs) {  // beta^limbs
    Number result(limbs + 1, 0);
    result.back() = 1;
    return result;
}

const Number kOne{1};

// Y ~ beta^(t + k) / T for T of t limbs, accurate to a few units of its last
// limb.
Number reciprocal(Digits divisor, size_t k) {
    // Only the top k + 2 limbs of T matter: the limbs below them move
    // beta^(t + k) / T by less than a unit.
    if (divisor.size() > k + 2)
        return reciprocal(shiftDown(divisor, divisor.size() - (k + 2)), k);
    const size_t t = divisor.size();
    if (k <= kNewtonBaseLimbs)
        return divide(power(t + k), divisor);
    // From yh ~ beta^(t + h) / T and its error E = beta^(t + h) - T yh (about
    // t limbs): y = yh beta^(k - h) + yh E / beta^(t + 2h - k).
    const size_t h = k / 2 + 1;
    const Number yh = reciprocal(divisor, h);
    Number y = shiftUp(yh, k - h);
    Number error = multiply(divisor, yh);
    const Number unit = power(t + h);
    const bool under = compare(error, unit) <= 0;  // E >= 0
    if (under)
        subtractFrom(error, unit);
    else
        subtract(error, unit);
    // yh < beta^(h + 1), so E's limbs below `cut` move the correction by less
    // than a unit: they are left out of the product.
    const size_t shift = t + 2 * h - k;
    const size_t cut = shift > h + 1 ? shift - h - 1 : 0;
    const Number scaled = multiply(yh, shiftDown(error, cut));
    const Digits high = shiftDown(scaled, shift - cut);
    if (under) {
        add(y, high);
    } else {
        Number correction(high.begin(), high.end());
        add(correction, kOne);
        if (compare(correction, y) < 0)
            subtract(y, correction);
    }
    return y;
}

}  // namespace

bool divideByNewton(size_t divisorLimbs, size_t quotientLimbs) {
    return divisorLimbs >= kNewtonDivisorLimbs && quotientLimbs >= newtonQuotientFrom(divisorLimbs);
}

namespace {

// floor(x / d) and its remainder by long division.
std::pair<Number, Number> divideByLimbs(Digits x, Digits d) {
    Number q = divide(x, d);
    Number remainder = multiply(q, d);
    subtractFrom(remainder, x);
    return {std::move(q), std::move(remainder)};
}

}  // namespace

// The remainder is made in the place of the product it is made from.
std::pair<Number, Number> divideByReciprocal(Digits x, Digits d, size_t dropped, const Number& y, size_t k) {
    const Digits top = shiftDown(d, dropped);
    Number q;
    {
        // y < beta^(k + 1): the dividend's limbs below t - 1 (t those of
        // top) move x y / beta^(t + k) by less than a unit.
        const size_t cut = top.size() - 1;
        const Number scaled = multiply(shiftDown(x, dropped + cut), y);
        const Digits quotient = shiftDown(scaled, top.size() + k - cut);
        q.assign(quotient.begin(), quotient.end());
    }

    // Make q exact: x - q d must lie in [0, d).
    Number product = multiply(q, d);
    int steps = 0;
    while (compare(product, x) > 0) {
        subtract(q, kOne);
        subtract(product, d);
        if (++steps > kNewtonMaxCorrections)
            return divideByLimbs(x, d);
    }
    Number& remainder = product;
    subtractFrom(remainder, x);
    while (compare(remainder, d) >= 0) {
        add(q, kOne);
        subtract(remainder, d);
        if (++steps > kNewtonMaxCorrections)
            return divideByLimbs(x, d);
    }
    return {std::move(q), std::move(remainder)};
}

// A quotient longer than the divisor is made in blocks of equal length, at
// most the divisor's, from the top: each block the quotient of the remainder
// so far (below d) followed by the dividend's next limbs, all of them from
// one reciprocal of the block's length. Against one reciprocal as long as the
// whole quotient, that is a third less work for a quotient twice the
// divisor's length (the products of a reciprocal cost more than the blocks'),
// and the longest transforms are half as long: half the memory.
// Memory: the operands are read where they are; a block and the remainder
// are copies of a divisor's length.
std::vector<Limb> divideNewton(std::span<const Limb> n, std::span<const Limb> d) {
    assert(!d.empty() && d.back() != 0 && (n.empty() || n.back() != 0));
    if (n.size() < d.size())
        return {};
    const size_t m = d.size();
    const size_t quotientLimbs = n.size() - m + 1;
    const size_t blocks = (quotientLimbs + m - 1) / m;
    const size_t b = (quotientLimbs + blocks - 1) / blocks;
    // The dividend is taken times beta^pad, so that the blocks fill the
    // quotient exactly; the pad's quotient limbs (fewer than `blocks`) are
    // dropped at the end.
    const size_t pad = blocks * b - quotientLimbs;
    const size_t k = b + 1;  // a block's limbs and a guard
    // Only the divisor's top k limbs matter to a k-limb reciprocal.
    const size_t dropped = m > k ? m - k : 0;
    const Digits top = shiftDown(d, dropped);
    // A block's products are the longest: their tables of roots serve the
    // reciprocal's products too.
    ntt::prepareRoots(std::max(2 * k + 1, b + m));
    const Number y = reciprocal(top, k);

    // The dividend's limb i (of n beta^pad) is n[i - pad], 0 below pad.
    const auto limbAt = [&](size_t i) { return i < pad ? Limb{0} : n[i - pad]; };
    Number quotient(blocks * b, 0);
    Number remainder(n.end() - static_cast<std::ptrdiff_t>(m - 1), n.end());  // the top m - 1 limbs: below d
    normalise(remainder);
    for (size_t high = blocks * b; high > 0; high -= b) {
        checkStop();
        const size_t low = high - b;
        Number x(b);
        for (size_t i = low; i < high; ++i)
            x[i - low] = limbAt(i);
        x.insert(x.end(), remainder.begin(), remainder.end());
        normalise(x);
        auto [q, r] = divideByReciprocal(x, d, dropped, y, k);
        assert(q.size() <= b);
        std::copy(q.begin(), q.end(), quotient.begin() + static_cast<std::ptrdiff_t>(low));
        remainder = std::move(r);
    }
    quotient.erase(quotient.begin(), quotient.begin() + static_cast<std::ptrdiff_t>(pad));
    normalise(quotient);
    return quotient;
}

}  // namespace vantorel::detail
