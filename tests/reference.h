// The arithmetic routines written out the plain way, for checking the fast
// ones in arithmetic/ against.
//
// Each routine here works the way it is done on paper and the way the routine
// is defined, step after step: one character at a time, each digit read as its
// value 0 to 9 and written back as one character, new digits put in front of
// the result. Nothing here is fast (whole texts are copied and shifted for
// every digit), so keep operands to a few hundred digits; the product in
// columns below is the one exception, for operands of thousands.
//
// The signatures follow arithmetic/decimal/decimal.h, except that DivideNumbers takes
// the count of decimals as already read from the user's answer and
// CheckNumber records the messages it would show instead of showing them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::reference {

// Removes every "." from text; returns the number of characters that stood
// after the first point (0 when there is none or it is the last character).
std::int32_t StripPoint(std::string& text);

// digits / 10^n in trimmed form (no leading zeros, no zeros after the last
// non-zero decimal, zero as "" or "."). Characters other than digits pass.
std::string PlacePoint(std::string_view digits, std::int32_t n);

// Column-by-column sum with a carry; as long as the longer operand, or one
// digit longer on a carry out. Not trimmed.
std::string AddDigits(std::string_view a, std::string_view b);

// Sum of two number texts in trimmed form.
std::string AddNumbers(std::string_view a, std::string_view b);

// Column-by-column difference with a borrow, without leading zeros; "0" when
// the minuend is the smaller or the difference is zero; "" for two empty texts.
std::string SubtractDigits(std::string_view minuend, std::string_view subtrahend);

// Difference of two number texts in trimmed form; zero instead of a negative.
std::string SubtractNumbers(std::string_view minuend, std::string_view subtrahend);

// Long multiplication: one row per digit of a (the multiplier), each row
// shifted and added to the running sum. Leaves a and b without their points.
std::string MultiplyNumbers(std::string& a, std::string& b);

// The same product with its rows summed in columns (digit counters, one carry
// pass), fast enough for operands of thousands of digits where the rows above
// take minutes. Checked against MultiplyNumbers on every size that one can
// reach (reference_test.cpp).
std::string MultiplyNumbersInColumns(std::string& a, std::string& b);

// Long division by trial digits 9 down to 0, cut off after the decimals asked
// for. count is the number read from the user's answer (below 2 means 2; a
// count that is not whole gives the next whole number of decimals). Not
// defined for a divisor of value zero; callers skip those.
std::string DivideNumbers(std::string a, std::string b, double count);

// The number a text starts with, blanks anywhere ignored: an optional sign,
// digits with at most one point, an optional exponent (e, E, d or D, an
// optional sign, digits); 0 when the text does not start with a number.
// Infinity for a number beyond a double.
double ReadNumber(std::string_view text);

// "1" when text is a usable operand, else "0"; appends to messages the
// prompts of the message boxes that would be shown, in order.
std::string CheckNumber(std::string_view text, std::vector<std::string>& messages);

}  // namespace vantorel::reference
