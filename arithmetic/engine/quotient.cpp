// Quotients of digit strings: floor(A * 10^decimals / B), the digits that
// long division brings down one by one from A followed by `decimals` zeros.
// A divisor of up to kShortDivisorDigits digits is divided in one pass over
// the digits; a longer one as limbs, by long division or Newton's.
#include <utility>

#include "engine.h"
#include "limbs.h"
#include "stop.h"

namespace vantorel::engine {

namespace {

using detail::Limb;

constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Whether Acc holds remainder * 10^9 + 999999999 for any remainder below a
// divisor below divisorBelow.
template <typename Acc>
constexpr bool holdsAStep(std::uint64_t divisorBelow) {
    return (static_cast<unsigned __int128>(divisorBelow) - 1) * detail::kBase + (detail::kBase - 1) <=
           static_cast<unsigned __int128>(static_cast<Acc>(-1));
}
static_assert(holdsAStep<std::uint64_t>(detail::kBase), "a divisor below 10^9 divides in 64 bits");
// (The 128-bit accumulator's bound is beside kShortDivisorDigits.)

// floor(A * 10^decimals / divisor) for a divisor below 10^18, as the
// A.size() + decimals digits of long division (leading zeros included).
// Acc holds remainder * 10^9 + 999999999 for any remainder below the divisor.
template <typename Acc>
std::string divideShort(std::string_view a, std::uint64_t divisor, size_t decimals) {
    const size_t total = a.size() + decimals;
    // Room for the point and a "0" in front, for the text above.
    std::string digits = detail::zeroDigits(total, total + 2);
    Acc remainder = 0;
    size_t chunk = total % detail::kLimbDigits;
    if (chunk == 0)
        chunk = detail::kLimbDigits;
    for (size_t pos = 0; pos < total; pos += chunk, chunk = detail::kLimbDigits) {
        if (pos % kStopInterval < chunk)
            detail::checkStop();
        Limb value = 0;
        if (chunk == detail::kLimbDigits && pos + chunk <= a.size()) {
            value = detail::readNineDigits(a.data() + pos);
        } else {
            for (size_t k = pos; k < pos + chunk && k < a.size(); ++k)
                value = value * 10 + detail::digitValue(a[k]);
            if (pos + chunk > a.size() && pos < a.size())
                value *= static_cast<Limb>(kPow10[pos + chunk - a.size()]);  // the zeros brought down
        }
        const Acc current = remainder * kPow10[chunk] + value;
        auto q = static_cast<std::uint64_t>(current / divisor);  // < 10^chunk
        remainder = current % divisor;
        if (chunk == detail::kLimbDigits) {
            detail::writeNineDigits(digits.data() + pos, static_cast<Limb>(q));
        } else {
            for (size_t k = pos + chunk; k-- > pos; q /= 10)
                digits[k] = static_cast<char>('0' + q % 10);
        }
    }
    return digits;
}

// The operands' texts are let go once they are limbs: the division's
// products are the peak of its memory.
std::string divideByLongDivisor(std::string a, std::string b, size_t decimals) {
    const std::vector<Limb> numerator = detail::toLimbs(a, decimals);  // A * 10^decimals
    const std::vector<Limb> divisor = detail::toLimbs(b);
    a = std::string();
    b = std::string();
    const size_t quotientLimbs = numerator.size() >= divisor.size() ? numerator.size() - divisor.size() + 1 : 0;
    const std::vector<Limb> quotient = detail::divideByNewton(divisor.size(), quotientLimbs)
                                           ? detail::divideNewton(numerator, divisor)
                                           : detail::divide(numerator, divisor);
    return detail::toDigits(quotient);
}

}  // namespace

std::string quotientDigits(std::string a, std::string b, size_t decimals) {
    if (b.size() > detail::kShortDivisorDigits)
        return divideByLongDivisor(std::move(a), std::move(b), decimals);
    std::uint64_t divisor = 0;
    for (const char c : b)
        divisor = divisor * 10 + detail::digitValue(c);
    if (divisor < detail::kBase)
        return divideShort<std::uint64_t>(a, divisor, decimals);
    return divideShort<unsigned __int128>(a, divisor, decimals);
}

}  // namespace vantorel::engine
