// The character widths the field's tests lay rows out with, instead of a
// font's: digits and letters 1 wide, "." half, "W" 3 wide, "\n" a line
// break; any other character (measured) 2 wide.
#pragma once

#include <array>

#include "row_layout.h"

namespace vantorel::testing_support {

inline std::array<qreal, 256> testAdvances() {
    std::array<qreal, 256> widths{};
    widths.fill(1);
    widths['.'] = 0.5;
    widths['W'] = 3;
    widths['\n'] = RowLayout::kNewline;
    return widths;
}

}  // namespace vantorel::testing_support
