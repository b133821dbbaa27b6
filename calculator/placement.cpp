/*
 * Trims blanks from stored text and parses the rest as one number, falling back to the caller's
 * default.
 */
#include "placement.h"

#include <charconv>
#include <cmath>

namespace vantorel::placement {

double readValue(const std::string& text, double defaultTwips) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return defaultTwips;
    const size_t last = text.find_last_not_of(" \t");
    // from_chars accepts a minus sign but no plus, so " +360 " has its plus skipped.
    const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
    const char* end = text.data() + last + 1;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return defaultTwips;
    return value;
}

}  // namespace vantorel::placement
