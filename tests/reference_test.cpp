// The reference routines checked on their own, row by row, before the fast
// ones are checked against them (differential_test.cpp): known results, each
// worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "differential_support.h"
#include "reference.h"

namespace vantorel {
namespace {

namespace ref = vantorel::reference;
using namespace testing_support;

// Tables of operands and known results are run through the reference routines, and a row that
// fails reports its operands while the remaining rows still run. The product routines change the
// texts they are given, so each call works on fresh copies. Division takes its count of decimals
// through ReadNumber, so its rows depend on that routine too. One test uses random operands
// instead, comparing the two product routines with each other.
TEST(ReferenceSelfCheck, StripPointAndPlacePoint) {
    const struct {
        const char* before;
        const char* after;
        std::int32_t count;
    } strips[] = {{"12.340", "12340", 3}, {".5", "5", 1},   {"5.", "5", 0},
                  {"007", "007", 0},      {"0.0", "00", 1}, {".", "", 0}};
    for (const auto& row : strips) {
        // StripPoint edits the text in place, so both the count and what is left are checked. "5."
        // and "007" both give 0, and leading zeros stay.
        std::string text = row.before;
        EXPECT_EQ(ref::StripPoint(text), row.count) << row.before;
        EXPECT_EQ(text, row.after) << row.before;
    }

    // A count above 0 keeps the point even when no decimals are left: "30" with 1 gives "3." and
    // "00" with 1 gives ".", while "0" with 0 gives "". Too few digits are filled with zeros, so
    // "1" with 2 gives ".01".
    const struct {
        const char* digits;
        std::int32_t n;
        const char* result;
    } places[] = {{"12340", 3, "12.34"}, {"05", 1, ".5"}, {"30", 1, "3."}, {"1200", 2, "12."},
                  {"100", 0, "100"},     {"007", 0, "7"}, {"0", 0, ""},    {"", 0, ""},
                  {"00", 1, "."},        {"1", 2, ".01"}, {"0", 2, "."}};
    for (const auto& row : places)
        EXPECT_EQ(ref::PlacePoint(row.digits, row.n), row.result) << row.digits << " " << row.n;
}

TEST(ReferenceSelfCheck, AddAndSubtract) {
    enum class Op { AddDigits, AddNumbers, SubtractDigits, SubtractNumbers };
    // Zero has several spellings here. SubtractDigits gives "0", the number routines give "" when
    // neither operand has decimals ("3" less "5") and "." when one has ("3.5" less "5"). AddDigits
    // keeps leading zeros, as in "0012".
    const struct {
        Op op;
        const char* a;
        const char* b;
        const char* result;
    } rows[] = {
        {Op::AddDigits, "99", "1", "100"},
        {Op::AddDigits, "0005", "7", "0012"},
        {Op::AddDigits, "123", "", "123"},
        {Op::AddDigits, "", "", ""},
        {Op::AddNumbers, "9.99", "0.01", "10."},
        {Op::AddNumbers, "0.05", "0.05", ".1"},
        {Op::AddNumbers, ".5", "5.", "5.5"},
        {Op::AddNumbers, "0.0", "0", "."},
        {Op::AddNumbers, ".", ".", ""},
        {Op::SubtractDigits, "1000", "1", "999"},
        {Op::SubtractDigits, "7", "05", "2"},
        {Op::SubtractDigits, "9", "10", "0"},
        {Op::SubtractDigits, "005", "70", "0"},
        {Op::SubtractDigits, "", "5", "0"},
        {Op::SubtractDigits, "", "", ""},
        {Op::SubtractNumbers, "1.05", "1.04", ".01"},
        {Op::SubtractNumbers, "2.50", "0.5", "2."},
        {Op::SubtractNumbers, "3", "5", ""},
        {Op::SubtractNumbers, "3.5", "5", "."},
        {Op::SubtractNumbers, ".", ".", ""},
    };
    for (const auto& row : rows) {
        switch (row.op) {
        case Op::AddDigits:
            EXPECT_EQ(ref::AddDigits(row.a, row.b), row.result) << Call("AddDigits", row.a, row.b);
            break;
        case Op::AddNumbers:
            EXPECT_EQ(ref::AddNumbers(row.a, row.b), row.result) << Call("AddNumbers", row.a, row.b);
            break;
        case Op::SubtractDigits:
            EXPECT_EQ(ref::SubtractDigits(row.a, row.b), row.result) << Call("SubtractDigits", row.a, row.b);
            break;
        case Op::SubtractNumbers:
            EXPECT_EQ(ref::SubtractNumbers(row.a, row.b), row.result) << Call("SubtractNumbers", row.a, row.b);
            break;
        }
    }
}

// The decimals of both operands add up before trimming: 1.25 times 0.04 is 125 times 4 with four
// decimals, 0.0500, written ".05".
TEST(ReferenceSelfCheck, Multiply) {
    const struct {
        const char* a;
        const char* b;
        const char* result;
    } rows[] = {{"123456789", "987654321", "121932631112635269"},
                {"0.001", "0.001", ".000001"},
                {"1.25", "0.04", ".05"},
                {"2.50", "4", "10."},
                {"007", "3", "21"},
                {"9", "0", ""},
                {"0.0", "5", "."},
                {".", "0.5", "."}};
    for (const auto& row : rows) {
        std::string a = row.a;
        std::string b = row.b;
        EXPECT_EQ(ref::MultiplyNumbers(a, b), row.result) << Call("MultiplyNumbers", row.a, row.b);
        // The first product took the points out of a and b. Without fresh copies the columns would
        // multiply "125" by "004" and give 500 instead of .05.
        a = row.a;
        b = row.b;
        EXPECT_EQ(ref::MultiplyNumbersInColumns(a, b), row.result) << Call("MultiplyNumbersInColumns", row.a, row.b);
    }
    // Callers see their operands changed: "12.5" comes back as "125", and a lone point as an empty
    // text.
    std::string a = "12.5";
    std::string b = ".";
    ref::MultiplyNumbers(a, b);
    EXPECT_EQ(a, "125");
    EXPECT_EQ(b, "");
}

// The columns' product, which checks the engine where the rows are too slow,
// gives the rows' text on random operands of every shape they can reach.
TEST(ReferenceSelfCheck, ColumnsGiveTheRowsProduct) {
    Operands random(Seed() + 100);
    Mismatches mismatches;
    for (int round = 0; round < 3000; ++round) {
        const auto [a, b] = random.numberTexts(true);
        std::string rowsA = a, rowsB = b, columnsA = a, columnsB = b;
        const std::string rows = ref::MultiplyNumbers(rowsA, rowsB);
        const std::string columns = ref::MultiplyNumbersInColumns(columnsA, columnsB);
        // The operands left behind must agree as well as the products, since both routines strip
        // the points from their arguments.
        if (columns != rows || columnsA != rowsA || columnsB != rowsB)
            mismatches.add(Call("MultiplyNumbersInColumns", a, b), columns, rows, a.size() + b.size());
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

// Quotients are cut off, not rounded, so 5 / 3 gives 1.66. Unlike the other results they keep
// their closing zeros and a leading 0: 10 / 4 to five decimals is 2.50000, and zero is 0.00.
TEST(ReferenceSelfCheck, Divide) {
    const struct {
        const char* a;
        const char* b;
        // The answer as typed. "-1" and "abc" (read as 0) are below 2 and give two decimals, "2.5"
        // gives three, "3.5" four, and " 1 0" is read as 10.
        const char* answer;
        const char* result;
    } rows[] = {{"9", "4", "2", "2.25"},
                {"22", "7", "10", "3.1428571428"},
                {"2", "3", "2", "0.66"},
                {"12345678901234567890", "3", "2", "4115226300411522630.00"},
                {"10", "4", "5", "2.50000"},
                {"0", "5", "2", "0.00"},
                {"123.456", "0.12", "4", "1028.8000"},
                {"1", "0.003", "2", "333.33"},
                {"007", "0.5", "3", "14.000"},
                {".", "7", "2", "0.00"},
                {"5", "3", "2", "1.66"},
                {"1", "3", "-1", "0.33"},
                {"1", "3", "abc", "0.33"},
                {"1", "3", "2.5", "0.333"},
                {"1", "3", "3.5", "0.3333"},
                {"1", "3", " 1 0", "0.3333333333"}};
    for (const auto& row : rows)
        EXPECT_EQ(ref::DivideNumbers(row.a, row.b, ref::ReadNumber(row.answer)), row.result)
            << Call("DivideNumbers", row.a, row.b) << " answering " << Quote(row.answer);
}

TEST(ReferenceSelfCheck, ReadNumber) {
    // Values are compared exactly, so "1E-1" must give the same double as the literal 0.1. An
    // exponent letter without digits ends the number: "1e" is 1.
    const std::pair<const char*, double> rows[] = {
        {"2", 2}, {" 1 0", 10}, {"2.5", 2.5}, {".5", 0.5},   {"-1", -1}, {"+3", 3}, {"abc", 0},
        {"", 0},  {"1e1", 10},  {"1d2", 100}, {"1E-1", 0.1}, {"1e", 1},  {"7x", 7}, {"2.0000001", 2.0000001},
        {".", 0},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(ref::ReadNumber(text), value) << Quote(text);
}

TEST(ReferenceSelfCheck, CheckNumber) {
    const char* const kBadCharacters = "Error: Numbers have to be like this: 12345.789";
    const char* const kTwoPoints = "Error: Decimals have only one '.'";
    // An exponent is refused here although ReadNumber accepts one. "x.1.2" breaks both rules and
    // must give both messages, bad characters first.
    const struct {
        const char* text;
        const char* result;
        std::vector<std::string> messages;
    } rows[] = {{"12345.789", "1", {}},
                {".", "1", {}},
                {"", "0", {"Error: Insert values in Field1 and Field2"}},
                {"1e5", "0", {kBadCharacters}},
                {"abc", "0", {kBadCharacters}},
                {"1.2.3", "0", {kTwoPoints}},
                {"x.1.2", "0", {kBadCharacters, kTwoPoints}}};
    for (const auto& row : rows) {
        // CheckNumber appends, so a list shared between rows would still hold the messages of
        // earlier ones.
        std::vector<std::string> messages;
        EXPECT_EQ(ref::CheckNumber(row.text, messages), row.result) << Quote(row.text);
        EXPECT_EQ(messages, row.messages) << Quote(row.text);
    }
}

// --- The routines against the reference ---------------------------------------


}  // namespace
}  // namespace vantorel
