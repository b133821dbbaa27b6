// Internal to the arithmetic: division by a long divisor through Newton's
// iteration for its reciprocal, on the fast product.
//
// Numbers are normalised limb arrays (limbs.h). With beta = 10^9, the
// reciprocal Y ~ beta^(t + k) / T of a t-limb divisor is refined from k/2 to
// k limbs by Y = Y0 + Y0 (beta^(t+k) - T Y0) / beta^(t+k), which doubles the
// correct limbs (Newton's iteration for 1/T; see Brent and Zimmermann,
// "Modern Computer Arithmetic", 3.4.1). The quotient it gives is then made
// exact by comparing with the remainder, so the iteration's rounding can cost
// time, never correctness.
#include <algorithm>
#include <cassert>

#include "limbs.h"

namespace vantorel::detail {

namespace {

using Number = std::vector<Limb>;

int compare(const Number& a, const Number& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// a += b.
void add(Number& a, const Number& b) {
    if (a.size() < b.size())
        a.resize(b.size(), 0);
    Limb carry = 0;
    for (size_t i = 0; i < a.size() && (i < b.size() || carry); ++i) {
        const Limb sum = a[i] + (i < b.size() ? b[i] : 0) + carry;
        carry = sum >= kBase;
        a[i] = sum - carry * kBase;
    }
    if (carry)
        a.push_back(1);
}

// a -= b, for a >= b.
void subtract(Number& a, const Number& b) {
    assert(compare(a, b) >= 0);
    Limb borrow = 0;
    for (size_t i = 0; i < a.size() && (i < b.size() || borrow); ++i) {
        const Limb take = (i < b.size() ? b[i] : 0) + borrow;
        borrow = a[i] < take;
        a[i] = a[i] + borrow * kBase - take;
    }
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

// floor(a / beta^limbs).
Number shiftDown(const Number& a, size_t limbs) {
    return limbs >= a.size() ? Number() : Number(a.begin() + static_cast<std::ptrdiff_t>(limbs), a.end());
}

Number power(size_t limbs) {  // beta^limbs
    Number result(limbs + 1, 0);
    result.back() = 1;
    return result;
}

Number one() { return Number{1}; }

// Y ~ beta^(t + k) / T for T of t limbs, accurate to a few units of its last
// limb.
Number reciprocal(const Number& divisor, size_t k) {
    const size_t t = divisor.size();
    if (k <= kNewtonBaseLimbs)
        return divide(power(t + k), divisor);
    const size_t h = k / 2 + 1;
    const Number yh = reciprocal(divisor, h);  // ~ beta^(t + h) / T
    const Number y0 = shiftUp(yh, k - h);      // ~ beta^(t + k) / T
    const Number unit = power(t + k);
    const Number product = shiftUp(multiply(divisor, yh), k - h);  // T y0 ~ beta^(t + k)
    Number y = y0;
    if (compare(product, unit) <= 0) {
        Number error = unit;
        subtract(error, product);
        add(y, shiftDown(multiply(yh, error), t + h));
    } else {
        Number error = product;
        subtract(error, unit);
        Number correction = shiftDown(multiply(yh, error), t + h);
        add(correction, one());
        if (compare(correction, y) < 0)
            subtract(y, correction);
    }
    return y;
}

}  // namespace

std::vector<Limb> divideNewton(std::span<const Limb> numerator, std::span<const Limb> divisor) {
    const Number n(numerator.begin(), numerator.end());
    const Number d(divisor.begin(), divisor.end());
    if (n.size() < d.size())
        return {};
    const size_t m = d.size();
    const size_t k = n.size() - m + 2;  // the quotient's limbs and a guard
    // Only the divisor's top k limbs matter to a k-limb reciprocal.
    const size_t dropped = m > k ? m - k : 0;
    const Number top = shiftDown(d, dropped);
    const Number y = reciprocal(top, k);
    Number q = shiftDown(multiply(shiftDown(n, dropped), y), top.size() + k);

    // Make q exact: n - q d must lie in [0, d).
    Number product = multiply(q, d);
    int steps = 0;
    while (compare(product, n) > 0) {
        subtract(q, one());
        subtract(product, d);
        if (++steps > kNewtonMaxCorrections)
            return divide(numerator, divisor);
    }
    Number remainder = n;
    subtract(remainder, product);
    while (compare(remainder, d) >= 0) {
        add(q, one());
        subtract(remainder, d);
        if (++steps > kNewtonMaxCorrections)
            return divide(numerator, divisor);
    }
    return q;
}

}  // namespace vantorel::detail
