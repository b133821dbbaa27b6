// Writing numbers with fractions, as the host runtime does it: apart from
// numbers.cpp because the floating-point conversions need the maths library.
#include <charconv>

#include "runtime.h"

namespace vantorel::runtime {

namespace {

std::string shortest(auto value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

std::string writeNumber(double value) { return shortest(value); }
std::string writeNumber(float value) { return shortest(value); }

}  // namespace vantorel::runtime
