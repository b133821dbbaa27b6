// Internal to the arithmetic: what the text routines share.
#pragma once

#include <cstdint>
#include <string>

namespace vantorel::detail {

// Takes the points out of two number texts and gives the one with fewer
// decimals zeros at its end, so that both are digit strings with the same
// count of decimals; returns that count (number_text.cpp). Addition,
// subtraction and division all start here.
std::int32_t alignDecimals(std::string& a, std::string& b);

// Removes the leading zeros of a digit string in place (a text of millions
// of digits is not copied).
void dropLeadingZeros(std::string& digits);

}  // namespace vantorel::detail
