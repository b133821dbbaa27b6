// The two steps of a calculation that talk to the user: checking an operand
// and asking a division for its number of decimals. The arithmetic beneath
// (decimal.h) answers in values; the messages and the question are here.
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "commands.h"
#include "decimal.h"

namespace vantorel {

std::string CheckNumber(std::string_view text, runtime::Runtime& rt) {
    // Every check runs whatever the others found, and reports at most once.
    const OperandFaults faults = FindOperandFaults(text);
    if (faults.badCharacters)
        rt.msgBox(text::kBadCharacters, runtime::kStyleOkOnly);
    if (faults.twoPoints)
        rt.msgBox(text::kTwoPoints, runtime::kStyleOkOnly);
    if (faults.empty)
        rt.msgBox(text::kEmptyOperand, runtime::kStyleOkOnly);
    return faults.usable() ? "1" : "0";
}

std::string DivideNumbers(std::string dividend, std::string divisor, runtime::Runtime& rt) {
    DivisionOperands operands = PrepareDivision(std::move(dividend), std::move(divisor));
    if (operands.divisor.empty()) {
        rt.msgBox(text::kDivisionByZero, runtime::kStyleOkOnly);
        return {};
    }
    // From the question on, whatever goes wrong (an answer beyond a double,
    // a count too large to compute, memory for its zeros) ends in one message.
    try {
        const double asked = runtime::readNumber(rt.inputBox(text::kDecimalsPrompt, text::kDecimalsTitle));
        // At least two decimals; a count that is not whole gives the next
        // whole number of them.
        const double count = std::ceil(asked < 2 ? 2 : asked);
        if (count <= std::numeric_limits<std::int32_t>::max()) {
            Quotient quotient = DivideToDecimals(std::move(operands), static_cast<std::int64_t>(count));
            if (quotient.fault == DivisionFault::None)
                return std::move(quotient.text);
        }
    } catch (const std::overflow_error&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    rt.msgBox(text::kBadDecimals, runtime::kStyleOkOnly);
    return {};
}

}  // namespace vantorel
