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
// Operands are expected to have passed CheckNumber; no routine here validates
// its input.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine.h"
#include "runtime.h"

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

// dividend / divisor cut off (not rounded) after a number of decimals that it
// asks for in an input box (at least 2; a count that is not whole is rounded
// up). Returns the empty text after a message when the divisor is zero or the
// count is too large to compute.
std::string DivideNumbers(std::string dividend, std::string divisor, runtime::Runtime& rt);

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

// "1" when text is a usable operand, else "0" after telling the user why.
std::string CheckNumber(std::string_view text, runtime::Runtime& rt);

// The texts the routines above show.
namespace text {
inline constexpr const char* kBadCharacters = "Error: Numbers have to be like this: 12345.789";
inline constexpr const char* kTwoPoints = "Error: Decimals have only one '.'";
inline constexpr const char* kEmptyOperand = "Error: Insert values in Field1 and Field2";
inline constexpr const char* kDecimalsPrompt = "Give in the size of decimal numbers you want?";
inline constexpr const char* kDecimalsTitle = "Divide";
inline constexpr const char* kBadDecimals =
    "Error: Give in a number like 50 for fifty decimals after the point!";
inline constexpr const char* kDivisionByZero = "Error: Division by zero is not defined";
}  // namespace text

}  // namespace vantorel
