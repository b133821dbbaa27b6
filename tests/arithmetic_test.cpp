// The known cases of each text routine, row by row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "decimal.h"

namespace vantorel {
namespace {

TEST(StripPoint, RemovesThePointAndCountsTheDecimals) {
    struct Case {
        std::string before, after;
        std::int32_t count;
    };
    const Case cases[] = {
        {"12.340", "12340", 3}, {".5", "5", 1}, {"5.", "5", 0}, {"007", "007", 0},
        {"0.0", "00", 1},       {".", "", 0},   {"", "", 0},    {"1.2.3", "123", 3},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        EXPECT_EQ(StripPoint(text), c.count) << c.before;
        EXPECT_EQ(text, c.after) << c.before;
    }
}

TEST(PlacePoint, GivesTheTrimmedForm) {
    struct Case {
        std::string digits;
        std::int32_t n;
        std::string result;
    };
    const Case cases[] = {
        {"12340", 3, "12.34"}, {"1050", 2, "10.5"}, {"05", 1, ".5"},   {"25", 2, ".25"},
        {"30", 1, "3."},       {"1200", 2, "12."},  {"100", 0, "100"}, {"007", 0, "7"},
        {"0", 0, ""},          {"", 0, ""},         {"00", 1, "."},    {"1", 2, ".01"},
        {"0", 2, "."},         {"", 3, "."},        {"1000", 3, "1."}, {"0100", 4, ".01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePoint(c.digits, c.n), c.result) << c.digits << " n=" << c.n;
}

TEST(PlacePoint, PassesOtherCharactersThrough) {
    EXPECT_EQ(PlacePoint("0x10", 1), "x1.");
    EXPECT_EQ(PlacePoint("-5", 0), "-5");
}

// One table for the two digit-string routines, with an operator column.
TEST(DigitStrings, AddAndSubtract) {
    struct Case {
        char op;
        std::string a, b, result;
    };
    const Case cases[] = {
        {'+', "99", "1", "100"},
        {'+', "5", "5", "10"},
        {'+', "0005", "7", "0012"},
        {'+', "0", "0", "0"},
        {'+', "123", "", "123"},
        {'+', "", "", ""},
        {'+', "1", "9999999999", "10000000000"},
        {'-', "105", "104", "1"},
        {'-', "100", "1", "99"},
        {'-', "1000", "1", "999"},
        {'-', "15", "15", "0"},
        {'-', "50", "05", "45"},
        {'-', "7", "05", "2"},
        {'-', "5", "7", "0"},
        {'-', "9", "10", "0"},
        {'-', "005", "70", "0"},
        {'-', "5", "", "5"},
        {'-', "", "5", "0"},
        {'-', "", "", ""},
        {'-', "0070", "5", "65"},
        {'-', "10000000000", "1", "9999999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.op == '+' ? AddDigits(c.a, c.b) : SubtractDigits(c.a, c.b), c.result)
            << c.a << ' ' << c.op << ' ' << c.b;
        if (c.op == '+') {
            EXPECT_EQ(AddDigits(c.b, c.a), c.result) << "order: " << c.b << " + " << c.a;
        }
    }
}

TEST(NumberTexts, AddSubtractMultiply) {
    struct Case {
        char op;
        std::string a, b, result;
    };
    const Case cases[] = {
        {'+', "1.5", "2.25", "3.75"},
        {'+', "123", "877", "1000"},
        {'+', "9.99", "0.01", "10."},
        {'+', "1.5", "1.5", "3."},
        {'+', "0.05", "0.05", ".1"},
        {'+', ".5", "5.", "5.5"},
        {'+', "007", "1", "8"},
        {'+', "0", "0", ""},
        {'+', "0.0", "0", "."},
        {'+', ".", ".", ""},

        {'-', "5", "3", "2"},
        {'-', "1000", "999", "1"},
        {'-', "10.5", "0.25", "10.25"},
        {'-', "10", "0.5", "9.5"},
        {'-', "1", "0.5", ".5"},
        {'-', "1.05", "1.04", ".01"},
        {'-', "1.25", "1.2", ".05"},
        {'-', ".7", "0.5", ".2"},
        {'-', "2.50", "0.5", "2."},
        {'-', "007", "5", "2"},
        {'-', "5", "5", ""},
        {'-', "3", "5", ""},
        {'-', "9", "10", ""},
        {'-', "1.5", "1.5", "."},
        {'-', "1.05", "1.05", "."},
        {'-', "3.5", "5", "."},
        {'-', ".", ".", ""},

        {'*', "12", "12", "144"},
        {'*', "123456789", "987654321", "121932631112635269"},
        {'*', "0.5", "0.5", ".25"},
        {'*', ".1", ".1", ".01"},
        {'*', "0.001", "0.001", ".000001"},
        {'*', "1.25", "0.04", ".05"},
        {'*', "1.5", "2", "3."},
        {'*', "2.50", "4", "10."},
        {'*', "007", "3", "21"},
        {'*', "0", "5", ""},
        {'*', "9", "0", ""},
        {'*', "0.0", "5", "."},
        {'*', ".", "0.5", "."},
        {'*', "", "7", ""},
        {'*', "5.5", ".", "."},
        {'*', "999999999", "999999999", "999999998000000001"},
    };
    for (const Case& c : cases) {
        std::string a = c.a;
        std::string b = c.b;
        const std::string result = c.op == '+'   ? AddNumbers(a, b)
                                   : c.op == '-' ? SubtractNumbers(a, b)
                                                 : MultiplyNumbers(a, b);
        EXPECT_EQ(result, c.result) << '"' << c.a << "\" " << c.op << " \"" << c.b << '"';
    }
}

TEST(MultiplyNumbers, LeavesTheOperandsWithoutTheirPoints) {
    std::string a = "12.5";
    std::string b = ".5";
    EXPECT_EQ(MultiplyNumbers(a, b), "6.25");
    EXPECT_EQ(a, "125");
    EXPECT_EQ(b, "5");
}

// The division beneath DivideNumbers, which takes the count of decimals as a
// number: its two faults, and the last count that fits the long division's
// 32-bit pass number (the dividend's digits + decimals + 1).
TEST(DivideToDecimals, AnswersFaultsAsValues) {
    struct Case {
        std::string a, b;
        std::int64_t decimals;
        std::string text;
        DivisionFault fault;
    };
    const std::int64_t kMax = 2147483647;
    const Case cases[] = {
        {"7", "0", 2, "", DivisionFault::ByZero},
        {"7", ".", 2, "", DivisionFault::ByZero},
        {"7", "0.00", kMax, "", DivisionFault::ByZero},
        {"1", "3", kMax - 1, "", DivisionFault::TooManyDecimals},
        {"123", "3", kMax - 3, "", DivisionFault::TooManyDecimals},
        {"1", "3", kMax + 1, "", DivisionFault::TooManyDecimals},
        {"1", "3", -1, "", DivisionFault::TooManyDecimals},
        {"0012.50", "0.5", 2, "25.00", DivisionFault::None},
        {"1", "3", 0, "0.", DivisionFault::None},
    };
    for (const Case& c : cases) {
        const Quotient q = DivideToDecimals(PrepareDivision(c.a, c.b), c.decimals);
        EXPECT_EQ(q.text, c.text) << c.a << " / " << c.b << " to " << c.decimals;
        EXPECT_EQ(q.fault, c.fault) << c.a << " / " << c.b << " to " << c.decimals;
    }
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

// The digits of a text modulo m by Horner's rule, points skipped.
std::uint64_t residue(const std::string& text, std::uint64_t m) {
    std::uint64_t r = 0;
    for (const char c : text)
        if (c != '.')
            r = (r * 10 + static_cast<std::uint64_t>(c - '0')) % m;
    return r;
}

// A base long enough for the transforms, its passes checked from its digits
// alone. The base is S / 10^5001 for S = 99...91 (5002 digits), so after k
// passes the value is S^(k+1) / 10^((k+1) 5001): the text has that many
// decimals, ends in 1 as S does, and its digits are S^(k+1) modulo any m.
// Zeros after the base's last digit change none of it.
TEST(RepeatedProduct, PassesOfALongBaseByTheirResidues) {
    const std::string s = std::string(5001, '9') + "1";
    const std::string base = "9." + s.substr(1);
    for (const std::string& text : {base, base + "000"}) {
        RepeatedProduct power(text);
        for (size_t pass = 1; pass <= 3; ++pass) {
            power.multiplyOnce();
            const std::string got = power.text();
            const size_t decimals = (pass + 1) * 5001;
            ASSERT_GT(got.size(), decimals + 1) << "pass " << pass;
            EXPECT_EQ(got.find('.'), got.size() - decimals - 1) << "pass " << pass;
            EXPECT_NE(got.front(), '0') << "pass " << pass;
            EXPECT_EQ(got.back(), '1') << "pass " << pass;
            for (const std::uint64_t m : {std::uint64_t{1'000'000'007}, std::uint64_t{2'147'483'647}}) {
                std::uint64_t expected = 1;
                for (size_t k = 0; k <= pass; ++k)
                    expected = expected * residue(s, m) % m;
                EXPECT_EQ(residue(got, m), expected) << "pass " << pass << " mod " << m;
            }
        }
    }
}

std::string powerText(const std::string& base, int exponent) {
    RepeatedProduct power(base);
    for (int pass = 1; pass < exponent; ++pass)
        power.multiplyOnce();
    return power.text();
}

// 9999 passes over a base with d decimals count up to 9999 d decimals when
// every pass keeps them: 214,769 decimals fit 32 bits, 214,770 do not. Each
// pass's text is trimmed, though, so a base whose trimmed powers are short
// never comes near: zero is "." and 1.000...0 is "1." with any count of
// zeros, and 0.5000...0 gives the text of 0.5. The zeros cost nothing.
TEST(RepeatedProduct, DecimalsFollowTheTrimmedText) {
    const std::string zeros(214'770, '0');
    const std::string fewerZeros(214'769, '0');
    EXPECT_EQ(powerText("." + zeros, 9999), ".");
    EXPECT_EQ(powerText("0." + zeros, 9999), ".");
    EXPECT_EQ(powerText("1." + zeros, 9999), "1.");
    EXPECT_EQ(powerText("0.5" + fewerZeros, 9999), powerText("0.5", 9999));
    EXPECT_EQ(powerText("0.5" + zeros, 9999), powerText("0.5", 9999));
    EXPECT_EQ(powerText("1" + zeros, 3), "1" + zeros + zeros + zeros);
    // A base whose powers keep every decimal: 10^-214770 to the 9999th.
    EXPECT_THROW(powerText("." + fewerZeros + "1", 9999), ArithmeticOverflow);
    // Counted as the text method counts: the first pass multiplies the base's
    // own text, with all its decimals.
    EXPECT_EQ(powerText("2.5" + zeros, 2), "6.25");
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

// Results too long for the slow reference, against values known in full or
// by their ends and length (from an independent big-integer computation).
TEST(LargeResults, KnownValues) {
    struct Power {
        const char* base;
        int exponent;
        size_t length;
        const char* head;
        const char* tail;
    };
    const Power powers[] = {
        {"123456789", 9999, 80908, "114355410058202023034874395094", "070389303911535272947379290109"},
        {"7", 9999, 8451, "136553269382062995753888031333", "264170828758935601930400857143"},
    };
    for (const Power& p : powers) {
        RepeatedProduct power(p.base);
        for (int pass = 1; pass < p.exponent; ++pass)
            power.multiplyOnce();
        const std::string text = power.text();
        EXPECT_EQ(text.size(), p.length) << p.base;
        EXPECT_EQ(text.substr(0, 30), p.head) << p.base;
        EXPECT_EQ(text.substr(text.size() - 30), p.tail) << p.base;
    }

    // (10^n - 1)^2 = 10^2n - 2 * 10^n + 1, through the transforms.
    const size_t n = 1'000'000;
    std::string a(n, '9');
    std::string b = a;
    const std::string square = MultiplyNumbers(a, b);
    EXPECT_EQ(square, std::string(n - 1, '9') + "8" + std::string(n - 1, '0') + "1");

    // And back: the square divided by 10^n - 1 gives it again, with zeros for decimals.
    EXPECT_EQ(DivideToDecimals(PrepareDivision(square, std::string(n, '9')), 3).text, std::string(n, '9') + ".000");
}

}  // namespace
}  // namespace vantorel
