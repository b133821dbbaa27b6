/*
 * Parses a stored number and fits a rectangle into an area, with no state shared between the two.
 */
#include "placement.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantorel::placement {

double readValue(const std::string& text, double defaultTwips) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return defaultTwips;
    const size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
    const char* end = text.data() + last + 1;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // "12px" stops short of end, and "inf" parses but is not finite; both give the default.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return defaultTwips;
    return value;
}

Rect fitInto(Rect outer, const Rect& area) {
    outer.width = std::min(outer.width, area.width);
    outer.height = std::min(outer.height, area.height);
    // The size is cut first because clamp needs low <= high: in an area from 0 to 1920, width 800
    // moves left 1500 to 1120.
    outer.left = std::clamp(outer.left, area.left, area.left + area.width - outer.width);
    outer.top = std::clamp(outer.top, area.top, area.top + area.height - outer.height);
    return outer;
}

}  // namespace vantorel::placement
