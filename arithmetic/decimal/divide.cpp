// Division, cut off after a given number of decimals.
//
// With the decimals of both operands made equal and leading zeros removed,
// dividend A and divisor B are whole numbers, and the quotient with d decimals
// is floor(A * 10^d / B): the digits that long division brings down one by one
// from A followed by d zeros.
#include <algorithm>
#include <limits>
#include <utility>

#include "decimal.h"
#include "text_detail.h"
#include "text_passes.h"

namespace vantorel {

namespace {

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

}  // namespace

DivisionOperands PrepareDivision(std::string dividend, std::string divisor) {
    detail::alignDecimals(dividend, divisor);  // the quotient of the digits is the same
    // Whole numbers now: without their leading zeros.
    detail::dropLeadingZeros(dividend);
    detail::dropLeadingZeros(divisor);
    return {std::move(dividend), std::move(divisor)};
}

Quotient DivideToDecimals(DivisionOperands operands, std::int64_t decimals) {
    // Leading zeros are gone, so a divisor of value zero is empty.
    if (operands.divisor.empty())
        return {{}, DivisionFault::ByZero};
    // Long division takes one digit per pass while the pass number is below
    // the dividend's length + decimals + 1, and the pass number is 32-bit
    // signed.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    if (decimals < 0 || decimals > kLimit ||
        static_cast<std::int64_t>(operands.dividend.size()) + decimals + 1 > kLimit)
        return {{}, DivisionFault::TooManyDecimals};
    const auto count = static_cast<size_t>(decimals);
    std::string digits = engine::quotientDigits(std::move(operands.dividend), std::move(operands.divisor), count);
    return {formatQuotient(std::move(digits), count), DivisionFault::None};
}

}  // namespace vantorel
