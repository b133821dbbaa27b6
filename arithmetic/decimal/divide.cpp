// Division, cut off after a number of decimals the user asks for.
//
// With the decimals of both operands made equal and leading zeros removed,
// dividend A and divisor B are whole numbers, and the quotient with d decimals
// is floor(A * 10^d / B): the digits that long division brings down one by one
// from A followed by d zeros.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "decimal.h"
#include "text_detail.h"
#include "limbs.h"
#include "stop.h"

namespace vantorel {

namespace {

using detail::Limb;

constexpr std::uint64_t kPow10[] = {1,         10,         100,         1000,        10000,
                                    100000,    1000000,    10000000,    100000000,   1000000000};

using detail::digitValue;
using detail::kShortDivisorDigits;

// Turns the digits of a quotient with the given count of decimals into its
// text: integer digits without leading zeros ("0" when there are none), ".",
// and exactly `decimals` decimals.
std::string formatQuotient(std::string digits, size_t decimals) {
    if (digits.size() < decimals) {
        std::string padded;
        detail::appendStoppable(padded, decimals - digits.size(), '0');
        detail::appendStoppable(padded, digits);
        digits.swap(padded);
    }
    // In place, each part moved a block at a time: the integer digits to the
    // front, the decimals to just after the point.
    const size_t intLength = digits.size() - decimals;
    const size_t lead = std::min(detail::findFirstNotStoppable(std::string_view(digits).substr(0, intLength), '0'),
                                 intLength);
    const size_t intKept = std::max<size_t>(intLength - lead, 1);  // "0" when there are none
    const size_t length = intKept + 1 + decimals;
    if (length > digits.size())
        detail::appendStoppable(digits, length - digits.size(), '0');
    // The integer digits first: they move towards the front, into no place
    // the decimals still hold.
    detail::moveStoppable(digits.data(), lead, 0, intLength - lead);
    detail::moveStoppable(digits.data(), intLength, intKept + 1, decimals);
    if (lead == intLength)
        digits[0] = '0';
    digits[intKept] = '.';
    digits.resize(length);
    return digits;
}

// floor(A * 10^decimals / divisor) for a divisor below 10^18, as the
// A.size() + decimals digits of long division (leading zeros included).
// Acc holds remainder * 10^9 + 999999999 for any remainder below the divisor.
template <typename Acc>
std::string divideShort(std::string_view a, std::uint64_t divisor, size_t decimals) {
    const size_t total = a.size() + decimals;
    std::string digits;
    detail::reserveStoppable(digits, total + 2);  // room for the point and a "0" in front
    detail::appendStoppable(digits, total, '0');
    Acc remainder = 0;
    size_t chunk = total % detail::kLimbDigits;
    if (chunk == 0)
        chunk = detail::kLimbDigits;
    for (size_t pos = 0; pos < total; pos += chunk, chunk = detail::kLimbDigits) {
        if (pos % detail::kStopInterval < chunk)
            detail::checkStop();
        Limb value = 0;
        if (chunk == detail::kLimbDigits && pos + chunk <= a.size()) {
            value = detail::readNineDigits(a.data() + pos);
        } else {
            for (size_t k = pos; k < pos + chunk && k < a.size(); ++k)
                value = value * 10 + digitValue(a[k]);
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
    return formatQuotient(std::move(digits), decimals);
}

// The operands' texts are let go once they are limbs: the division's
// products are the peak of its memory.
std::string divideByLongDivisor(std::string a, std::string b, size_t decimals) {
    const std::vector<Limb> numerator = detail::toLimbs(a, decimals);  // A * 10^decimals
    const std::vector<Limb> divisor = detail::toLimbs(b);
    a = std::string();
    b = std::string();
    const bool longQuotient = numerator.size() >= divisor.size() + detail::newtonThreshold();
    const std::vector<Limb> quotient = divisor.size() >= detail::newtonThreshold() && longQuotient
                                           ? detail::divideNewton(numerator, divisor)
                                           : detail::divide(numerator, divisor);
    return formatQuotient(detail::toDigits(quotient), decimals);
}

std::string quotientText(std::string a, std::string b, size_t decimals) {
    if (b.size() > kShortDivisorDigits)
        return divideByLongDivisor(std::move(a), std::move(b), decimals);
    std::uint64_t divisor = 0;
    for (const char c : b)
        divisor = divisor * 10 + digitValue(c);
    if (divisor < detail::kBase)
        return divideShort<std::uint64_t>(a, divisor, decimals);
    return divideShort<unsigned __int128>(a, divisor, decimals);
}

}  // namespace

std::string DivideNumbers(std::string dividend, std::string divisor, runtime::Runtime& rt) {
    detail::alignDecimals(dividend, divisor);  // the quotient of the digits is the same
    // Whole numbers now: without their leading zeros.
    detail::dropLeadingZeros(dividend);
    detail::dropLeadingZeros(divisor);
    const std::string& a = dividend;
    const std::string& b = divisor;
    // Leading zeros are gone, so a divisor of value zero is empty.
    if (b.empty()) {
        rt.msgBox(text::kDivisionByZero, runtime::kStyleOkOnly);
        return {};
    }

    try {
        const double asked = runtime::readNumber(rt.inputBox(text::kDecimalsPrompt, text::kDecimalsTitle));
        const double count = asked < 2 ? 2 : asked;
        // Long division appends round(count + 1) zeros to the dividend (a half
        // to the even neighbour) and takes one decimal per pass while the pass
        // number is below its length + count + 1, i.e. ceil(count) decimals.
        // Both the count of zeros and the pass number are 32-bit signed.
        constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
        const double zeros = runtime::roundHalfEven(count + 1);
        const double decimals = std::ceil(count);
        if (!(zeros <= kLimit) || !(static_cast<double>(a.size()) + decimals + 1 <= kLimit))
            throw ArithmeticOverflow();
        return quotientText(std::move(dividend), std::move(divisor), static_cast<size_t>(decimals));
    } catch (const std::overflow_error&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    rt.msgBox(text::kBadDecimals, runtime::kStyleOkOnly);
    return {};
}

}  // namespace vantorel
