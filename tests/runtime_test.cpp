// Number reading and writing as the host runtime does it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime.h"

namespace vantorel::runtime {
namespace {

// Number texts are read into doubles, doubles are rounded to whole numbers and numbers are written
// back as text, each checked against exact results. Reading takes the longest number at the start
// and ignores blanks, so "5 0 decimals" is 50: the d has no exponent digits after it. A number too
// small for a double becomes 0, while one too large throws.
TEST(ReadNumber, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"50", 50},
        {"  50  ", 50},
        {"1 0", 10},
        {"5 0 decimals", 50},
        {"-1", -1},
        {"+3", 3},
        {"- 4", -4},
        {"2.5", 2.5},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"1E+2", 100},
        {"2d1", 20},
        {"1e", 1},
        {"1e+", 1},
        {"3x", 3},
        {"", 0},
        {"abc", 0},
        {".", 0},
        {"-", 0},
        {"\t7\n", 7},
        {"99999999999", 99999999999.0},
        {"1e-400", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadNumber, BeyondADoubleIsAnOverflow) {
    EXPECT_THROW(readNumber("1e400"), NumberOverflow);
    EXPECT_THROW(readNumber(std::string(400, '9')), NumberOverflow);
}

TEST(RoundHalfEven, RoundsAsTheCLibraryDoes) {
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2. The value just below 0.5
    // catches rounding done by adding 0.5, where the sum itself would round up to 1.
    const double values[] = {0.5,        1.5,          2.5,
                             -0.5,       -2.5,         0.49999999999999994,
                             2.4999999,  7.0,          -0.0,
                             1e15 + 0.5, 0x1p52 - 0.5, 0x1p52 + 1,
                             1e300,      2147483647.5, std::numeric_limits<double>::infinity()};
    for (const double value : values) {
        const double rounded = roundHalfEven(value);
        EXPECT_EQ(rounded, std::nearbyint(value)) << value;
        // -0.5 rounds to -0.0, which compares equal to 0.0, so the sign needs its own check.
        EXPECT_EQ(std::signbit(rounded), std::signbit(std::nearbyint(value))) << value;
    }
    // NaN equals nothing, itself included, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(WriteNumber, PlainAndWithASignPosition) {
    EXPECT_EQ(writeNumber(1000.0f), "1000");
    EXPECT_EQ(writeNumber(1234.5f), "1234.5");
    EXPECT_EQ(writeNumber(-7.0), "-7");
    // A number that is not negative gets a blank where the minus would stand, zero included.
    EXPECT_EQ(writeNumberSigned(7), " 7");
    EXPECT_EQ(writeNumberSigned(0), " 0");
    EXPECT_EQ(writeNumberSigned(-7), "-7");
}

}  // namespace
}  // namespace vantorel::runtime
