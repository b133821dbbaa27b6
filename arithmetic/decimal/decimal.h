// Exact arithmetic on non-negative decimal numbers held as text.
//
// A number text holds the digits "0" to "9" and at most one "." anywhere
// (".5", "12.", "007", "." alone). A digit string holds digits only; with a
// count of decimals n it stands for its value divided by 10^n.
//
// Results of addition, subtraction and multiplication come in trimmed form:
// no leading zeros, no zeros after the last non-zero decimal, the point kept
// at either end (".25", "3."), and zero as the empty text (computed without
// decimals) or "." alone (computed with decimals). A quotient has its own form:
// integer digits ("0" when there are none), ".", and exactly the decimals asked
// for ("0.33", "4.00").
//
// Operands are expected to be number texts (FindOperandFaults finds none); no
// other routine here validates its input. Nothing here talks to the user:
// faults a user can cause come back as values or as the exceptions named
// below (and memory that cannot be had as std::bad_alloc or
// std::length_error, a stop as Canceled), and the commands
// (calculator/commands) say what they mean.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine.h"

namespace vantorel {

// A count of decimals or a length that does not fit 32 bits signed.
class ArithmeticOverflow : public std::overflow_error {
public:
    ArithmeticOverflow() : std::overflow_error("Overflow") {}
};

// Removes every "." from text and returns the number of characters that stood
// after the first one (0 when there is none, or it is the last character).
std::int32_t StripPoint(std::string& text);

// digits / 10^n in trimmed form. Characters other than digits pass through.
std::string PlacePoint(std::string_view digits, std::int32_t n);

// Sum of two digit strings, as long as the longer one, or one digit longer on
// a carry out; not trimmed ("0005" + "7" = "0012", "" + "" = "").
std::string AddDigits(std::string_view a, std::string_view b);

// Sum of two number texts, in trimmed form.
std::string AddNumbers(std::string a, std::string b);

// minuend - subtrahend without leading zeros; "0" when the difference is zero
// or would be negative; "" for two empty texts.
std::string SubtractDigits(std::string_view minuend, std::string_view subtrahend);

// minuend - subtrahend of two number texts in trimmed form; a difference that
// would be negative is zero.
std::string SubtractNumbers(std::string minuend, std::string subtrahend);

// Product of two number texts in trimmed form. Like StripPoint, it leaves both
// operands without their points. Throws ArithmeticOverflow when the sum of the
// two counts of decimals does not fit 32 bits signed.
std::string MultiplyNumbers(std::string& a, std::string& b);

// A division's operands as whole numbers with the same quotient: the points
// taken out, the one with fewer decimals given zeros, the leading zeros
// removed. A divisor of value zero is the empty text.
struct DivisionOperands {
    std::string dividend;
    std::string divisor;
};
DivisionOperands PrepareDivision(std::string dividend, std::string divisor);

// Why a division gives no quotient.
enum class DivisionFault {
    None,
    ByZero,           // the divisor's value is zero
    TooManyDecimals,  // the dividend's integer digits and the decimals, plus one, pass 32 bits signed
};

struct Quotient {
    std::string text;  // empty on a fault
    DivisionFault fault = DivisionFault::None;
};

// dividend / divisor cut off (not rounded) after `decimals` decimals, in the
// quotient's form ("0.33", "4.00").
Quotient DivideToDecimals(DivisionOperands operands, std::int64_t decimals);

// The running value of a power: it starts as the base and each pass
// multiplies it by the base once, giving after k passes what k calls of
// MultiplyNumbers(value, base) give, text for text. The value stays in the
// engine's form between passes and whatever depends only on the base is
// prepared once.
class RepeatedProduct {
public:
    explicit RepeatedProduct(std::string base);
    ~RepeatedProduct();
    RepeatedProduct(const RepeatedProduct&) = delete;
    RepeatedProduct& operator=(const RepeatedProduct&) = delete;

    // One pass. Canceled by a stop leaves the value as it was before the pass.
    void multiplyOnce();
    // The value in trimmed form. Throws ArithmeticOverflow when its count of
    // decimals does not fit 32 bits signed.
    std::string text() const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

// What makes a text unusable as an operand: each check runs whatever the
// others found.
struct OperandFaults {
    bool badCharacters = false;  // a character other than "0" to "9" and "."
    bool twoPoints = false;      // more than one "."
    bool empty = false;          // no character at all
    bool usable() const { return !badCharacters && !twoPoints && !empty; }
};
OperandFaults FindOperandFaults(std::string_view text);

}  // namespace vantorel
