#include <limits>

#include "decimal.h"
#include "limbs.h"

namespace vantorel {

std::string MultiplyNumbers(std::string& a, std::string& b) {
    const std::int64_t decimals = std::int64_t{StripPoint(a)} + StripPoint(b);
    if (decimals > std::numeric_limits<std::int32_t>::max())
        throw ArithmeticOverflow();
    // The product's digits depend only on the operands' values, and so does
    // its trimmed form: leading zeros of either operand play no part.
    const std::vector<detail::Limb> product = detail::multiply(detail::toLimbs(a), detail::toLimbs(b));
    return PlacePoint(detail::toDigits(product), static_cast<std::int32_t>(decimals));
}

}  // namespace vantorel
