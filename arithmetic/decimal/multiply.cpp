#include <limits>

#include "decimal.h"

namespace vantorel {

std::string MultiplyNumbers(std::string& a, std::string& b) {
    const std::int64_t decimals = std::int64_t{StripPoint(a)} + StripPoint(b);
    if (decimals > std::numeric_limits<std::int32_t>::max())
        throw ArithmeticOverflow();
    // The product's digits depend only on the operands' values, and so does
    // its trimmed form: leading zeros of either operand play no part.
    return PlacePoint(engine::productDigits(a, b), static_cast<std::int32_t>(decimals));
}

}  // namespace vantorel
