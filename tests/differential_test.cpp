// The arithmetic routines against the plain digit-by-digit ones of
// reference.h, on many random operands from a fixed seed.
//
// The operands aim where a limb engine hides its faults: lengths on both sides
// of multiples of 9 digits (one limb) and of 18 (where division leaves its
// one-word divisor), long runs of 9s and 0s that carry and borrow through
// whole limbs, leading zeros, the point first, last, in the middle or alone,
// empty texts where a routine takes them, and lengths far apart.
//
// A failure lists how many cases disagreed, the shortest of them and the first
// few, each written as a call that can be pasted into a test. The seed is
// printed at the start; set VANTOREL_DIFFERENTIAL_SEED to run with another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arithmetic/decimal.h"
#include "reference.h"
#include "runtime/scripted_runtime.h"

namespace vantorel {
namespace {

namespace ref = vantorel::reference;
using runtime::ScriptedRuntime;

std::uint64_t Seed() {
    static const std::uint64_t seed = [] {
        if (const char* text = std::getenv("VANTOREL_DIFFERENTIAL_SEED"))
            return static_cast<std::uint64_t>(std::strtoull(text, nullptr, 0));
        return std::uint64_t{20240611};
    }();
    return seed;
}

class SeedBanner : public ::testing::Environment {
public:
    void SetUp() override {
        std::printf("Random operands from seed %llu (VANTOREL_DIFFERENTIAL_SEED)\n",
                    static_cast<unsigned long long>(Seed()));
    }
};
[[maybe_unused]] ::testing::Environment* const kSeedBanner =
    ::testing::AddGlobalTestEnvironment(new SeedBanner);

// A text as a C++ string literal, bytes outside printable ASCII escaped.
std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X\"\"", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The routine's answer, or what it threw, so that one bad case does not end
// the run.
std::string Guarded(const std::function<std::string()>& routine) {
    try {
        return routine();
    } catch (const std::exception& error) {
        return std::string("<threw: ") + error.what() + ">";
    }
}

// The cases where a routine and the reference disagree. Keeps the shortest
// (by total operand length) and the first few for the report.
class Mismatches {
public:
    void add(const std::string& call, const std::string& got, const std::string& expected,
             std::size_t size) {
        const std::string line =
            call + "\n    gave     " + Quote(got) + "\n    expected " + Quote(expected);
        if (m_count < kListed)
            m_first += line + "\n";
        if (m_count == 0 || size < m_shortestSize) {
            m_shortest = line;
            m_shortestSize = size;
        }
        ++m_count;
    }
    int count() const { return m_count; }
    std::string report() const {
        return "seed " + std::to_string(Seed()) + ", " + std::to_string(m_count) +
               " cases disagree.\nShortest:\n" + m_shortest + "\nFirst ones:\n" + m_first;
    }

private:
    static constexpr int kListed = 5;
    int m_count = 0;
    std::string m_first;
    std::string m_shortest;
    std::size_t m_shortestSize = 0;
};

std::string Call(std::string_view routine, std::string_view a) {
    return std::string(routine) + "(" + Quote(a) + ")";
}
std::string Call(std::string_view routine, std::string_view a, std::string_view b) {
    return std::string(routine) + "(" + Quote(a) + ", " + Quote(b) + ")";
}

// Random operands shaped after the places where faults hide.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool oneIn(int n) { return below(n) == 0; }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

    // 0 to 320 digits, crowded on both sides of multiples of 9 and of 18;
    // 0 to 4 when tiny.
    int length(bool tiny = false) {
        if (tiny)
            return below(5);
        switch (below(5)) {
        case 0:
            return below(13);
        case 1:
            return 9 * (1 + below(35)) + below(5) - 2;
        case 2:
            return 18 * (1 + below(3)) + below(5) - 2;
        default:
            return below(321);
        }
    }

    char digit() { return static_cast<char>('0' + below(10)); }

    // A digit string of the given length in one of several shapes.
    std::string digits(int length) {
        std::string text;
        switch (below(9)) {
        case 0:
            return std::string(length, '9');
        case 1:
            return std::string(length, '0');
        case 2:  // 10...0 and 0...01
            text.assign(length, '0');
            if (length > 0)
                text[oneIn(2) ? 0 : length - 1] = '1';
            return text;
        case 3:  // runs of 9s, 0s and random digits
            while (static_cast<int>(text.size()) < length) {
                const int run = 1 + below(std::min(20, length - static_cast<int>(text.size())));
                switch (below(3)) {
                case 0:
                    text.append(run, '9');
                    break;
                case 1:
                    text.append(run, '0');
                    break;
                default:
                    for (int k = 0; k < run; ++k)
                        text += digit();
                }
            }
            return text;
        case 4:  // leading zeros
            text.assign(length, '0');
            for (int k = length > 0 ? below(length + 1) : 0; k < length; ++k)
                text[k] = digit();
            return text;
        default:
            for (int k = 0; k < length; ++k)
                text += digit();
            return text;
        }
    }

    // A number text: digits with no point, or one point first, last or
    // anywhere; now and then "." alone, and "" when allowed.
    std::string numberText(bool allowEmpty, bool tiny = false) {
        for (;;) {
            if (oneIn(60))
                return ".";
            std::string text = digits(length(tiny));
            switch (below(5)) {
            case 0:
                break;
            case 1:
                text.insert(text.begin(), '.');
                break;
            case 2:
                text += '.';
                break;
            default:
                text.insert(text.begin() + below(static_cast<int>(text.size()) + 1), '.');
            }
            if (allowEmpty || !text.empty())
                return text;
        }
    }

    // A digit string like the given one: equal, or with one digit changed.
    std::string near(std::string text) {
        if (!text.empty() && !oneIn(3))
            text[below(static_cast<int>(text.size()))] = digit();
        return text;
    }

    // Two operands, now and then one of them tiny.
    std::pair<std::string, std::string> numberTexts(bool allowEmpty) {
        const bool tinyA = oneIn(6);
        const bool tinyB = !tinyA && oneIn(5);
        return {numberText(allowEmpty, tinyA), numberText(allowEmpty, tinyB)};
    }
    std::pair<std::string, std::string> digitStrings() {
        const bool tinyA = oneIn(6);
        const bool tinyB = !tinyA && oneIn(5);
        std::string a = digits(length(tinyA));
        std::string b = oneIn(4) ? near(a) : digits(length(tinyB));
        return {a, b};
    }

private:
    std::mt19937_64 m_random;
};

bool IsZero(std::string_view numberText) {
    return numberText.find_first_not_of("0.") == std::string_view::npos;
}

// --- The reference itself, on rows worked out by hand -------------------------

TEST(ReferenceSelfCheck, StripPointAndPlacePoint) {
    const struct {
        const char* before;
        const char* after;
        std::int32_t count;
    } strips[] = {{"12.340", "12340", 3}, {".5", "5", 1},   {"5.", "5", 0},
                  {"007", "007", 0},      {"0.0", "00", 1}, {".", "", 0}};
    for (const auto& row : strips) {
        std::string text = row.before;
        EXPECT_EQ(ref::StripPoint(text), row.count) << row.before;
        EXPECT_EQ(text, row.after) << row.before;
    }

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
            EXPECT_EQ(ref::AddNumbers(row.a, row.b), row.result)
                << Call("AddNumbers", row.a, row.b);
            break;
        case Op::SubtractDigits:
            EXPECT_EQ(ref::SubtractDigits(row.a, row.b), row.result)
                << Call("SubtractDigits", row.a, row.b);
            break;
        case Op::SubtractNumbers:
            EXPECT_EQ(ref::SubtractNumbers(row.a, row.b), row.result)
                << Call("SubtractNumbers", row.a, row.b);
            break;
        }
    }
}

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
    }
    std::string a = "12.5";
    std::string b = ".";
    ref::MultiplyNumbers(a, b);
    EXPECT_EQ(a, "125");
    EXPECT_EQ(b, "");
}

TEST(ReferenceSelfCheck, Divide) {
    const struct {
        const char* a;
        const char* b;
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
    const std::pair<const char*, double> rows[] = {
        {"2", 2}, {" 1 0", 10}, {"2.5", 2.5}, {".5", 0.5}, {"-1", -1}, {"+3", 3}, {"abc", 0}, {"", 0},
        {"1e1", 10}, {"1d2", 100}, {"1E-1", 0.1}, {"1e", 1}, {"7x", 7}, {"2.0000001", 2.0000001}, {".", 0},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(ref::ReadNumber(text), value) << Quote(text);
}

TEST(ReferenceSelfCheck, CheckNumber) {
    const char* const kBadCharacters = "Error: Numbers have to be like this: 12345.789";
    const char* const kTwoPoints = "Error: Decimals have only one '.'";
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
        std::vector<std::string> messages;
        EXPECT_EQ(ref::CheckNumber(row.text, messages), row.result) << Quote(row.text);
        EXPECT_EQ(messages, row.messages) << Quote(row.text);
    }
}

// --- The routines against the reference ---------------------------------------

TEST(Differential, StripPointAndPlacePoint) {
    Operands random(Seed());
    Mismatches mismatches;
    const char kOthers[] = {'.', '.', 'x', ' ', '-', '/', ':'};
    for (int round = 0; round < 20000; ++round) {
        // StripPoint takes any text: several points and other characters too.
        std::string text = random.digits(random.length());
        for (int k = random.below(4); k > 0; --k)
            text.insert(text.begin() + random.below(static_cast<int>(text.size()) + 1), '.');
        if (random.oneIn(10))
            text.insert(text.begin() + random.below(static_cast<int>(text.size()) + 1),
                        random.pick(kOthers));
        std::string productText = text;
        std::string referenceText = text;
        const std::int32_t count = StripPoint(productText);
        const std::int32_t expectedCount = ref::StripPoint(referenceText);
        if (count != expectedCount || productText != referenceText)
            mismatches.add(Call("StripPoint", text), std::to_string(count) + " " + productText,
                           std::to_string(expectedCount) + " " + referenceText, text.size());

        // PlacePoint with counts below, at and beyond the length.
        std::string digits = random.digits(random.length());
        if (random.oneIn(20))
            digits.insert(digits.begin() + random.below(static_cast<int>(digits.size()) + 1),
                          random.pick(kOthers));
        const int size = static_cast<int>(digits.size());
        const std::int32_t n =
            random.oneIn(4) ? 0 : random.below(size + 4) + (random.oneIn(8) ? 20 : 0);
        const std::string placed = Guarded([&] { return PlacePoint(digits, n); });
        const std::string expected = ref::PlacePoint(digits, n);
        if (placed != expected)
            mismatches.add("PlacePoint(" + Quote(digits) + ", " + std::to_string(n) + ")", placed,
                           expected, digits.size());
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

TEST(Differential, AddDigitsAndSubtractDigits) {
    Operands random(Seed() + 1);
    Mismatches mismatches;
    for (int round = 0; round < 20000; ++round) {
        const auto [a, b] = random.digitStrings();
        const std::size_t size = a.size() + b.size();

        const std::string sum = Guarded([&] { return AddDigits(a, b); });
        const std::string expectedSum = ref::AddDigits(a, b);
        if (sum != expectedSum)
            mismatches.add(Call("AddDigits", a, b), sum, expectedSum, size);

        // Both ways round: the smaller minuend gives "0".
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            const std::string difference = Guarded([&] { return SubtractDigits(x, y); });
            const std::string expected = ref::SubtractDigits(x, y);
            if (difference != expected)
                mismatches.add(Call("SubtractDigits", x, y), difference, expected, size);
        }
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

TEST(Differential, AddNumbersAndSubtractNumbers) {
    Operands random(Seed() + 2);
    Mismatches mismatches;
    for (int round = 0; round < 15000; ++round) {
        auto [a, b] = random.numberTexts(true);
        if (random.oneIn(5)) {
            // Close values: long borrows and the equal-prefix comparison.
            b = random.near(a);
        }
        const std::size_t size = a.size() + b.size();

        const std::string sum = Guarded([&] { return AddNumbers(a, b); });
        const std::string expectedSum = ref::AddNumbers(a, b);
        if (sum != expectedSum)
            mismatches.add(Call("AddNumbers", a, b), sum, expectedSum, size);

        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            const std::string difference = Guarded([&] { return SubtractNumbers(x, y); });
            const std::string expected = ref::SubtractNumbers(x, y);
            if (difference != expected)
                mismatches.add(Call("SubtractNumbers", x, y), difference, expected, size);
        }
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

TEST(Differential, MultiplyNumbers) {
    Operands random(Seed() + 3);
    Mismatches mismatches;
    for (int round = 0; round < 6000; ++round) {
        const auto [a, b] = random.numberTexts(true);
        std::string productA = a;
        std::string productB = b;
        std::string referenceA = a;
        std::string referenceB = b;
        const std::string product = Guarded([&] { return MultiplyNumbers(productA, productB); });
        const std::string expected = ref::MultiplyNumbers(referenceA, referenceB);
        // The operands come back without their points.
        if (product != expected || productA != referenceA || productB != referenceB)
            mismatches.add(
                Call("MultiplyNumbers", a, b), product + " leaving " + productA + ", " + productB,
                expected + " leaving " + referenceA + ", " + referenceB, a.size() + b.size());
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

// A power's passes against the text method of the power command, one
// MultiplyNumbers of the previous text by the base per pass. The bases are
// short (the reference is slow) and often end in zeros, before or after the
// point, which the running value keeps as a count.
TEST(Differential, PowerPasses) {
    Operands random(Seed() + 6);
    Mismatches mismatches;
    for (int round = 0; round < 2000; ++round) {
        std::string base = random.numberText(false, true);
        if (random.oneIn(3)) {  // up to three limbs, with its own shape
            base = random.digits(random.below(28));
            base.insert(static_cast<size_t>(random.below(static_cast<int>(base.size()) + 1)), ".");
        }
        if (random.oneIn(2))
            base += std::string(static_cast<size_t>(random.below(12)), '0');
        if (random.oneIn(3) && base.find('.') == std::string::npos)
            base += '.' + std::string(static_cast<size_t>(random.below(6)), '0');
        if (random.oneIn(4))
            base.insert(0, static_cast<size_t>(random.below(4)), '0');
        RepeatedProduct power(base);
        std::string expected = base;
        const int passes = 1 + random.below(10);
        for (int pass = 1; pass <= passes; ++pass) {
            power.multiplyOnce();
            std::string factor = base;
            expected = ref::MultiplyNumbers(expected, factor);
            const std::string got = Guarded([&] { return power.text(); });
            if (got != expected) {
                mismatches.add("RepeatedProduct(" + Quote(base) + ") after " + std::to_string(pass) + " passes",
                               got, expected, base.size());
                break;
            }
        }
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

TEST(Differential, DivideNumbers) {
    Operands random(Seed() + 4);
    Mismatches mismatches;
    // Answers to the input box (9 and 18 shift the dividend by whole limbs);
    // nullptr cancels it.
    const char* const kAnswers[] = {"2",   "3",  "7",   "9",         "18",   "2.5",  "3.5",
                                    "4.5", "0",  "-1",  "",          "abc",  " 1 0", "1",
                                    "12",  "25", "1e1", "2.0000001", nullptr};
    // Divisor lengths on both sides of the one-limb and one-word divisors.
    const int kDivisorLengths[] = {1,  2,  3,  8,  9,  10, 11, 16, 17, 18,
                                   19, 20, 26, 27, 28, 36, 37, 45, 80};
    for (int round = 0; round < 10000; ++round) {
        std::string dividend;
        std::string divisor;
        if (random.oneIn(2)) {
            // A dividend on or just off a multiple of the divisor, where a
            // trial quotient digit tends to come out one too large. Half the
            // time the multiple is of the divisor with its low digits zeroed:
            // those are the digits a trial from the top limbs does not see, so
            // the trial overshoots and the divisor has to be added back.
            divisor = random.digits(random.pick(kDivisorLengths));
            if (IsZero(divisor))
                divisor.front() = '7';
            std::string multiplicand = divisor;
            if (random.oneIn(2)) {
                const int low = 1 + random.below(static_cast<int>(divisor.size()));
                std::fill(multiplicand.end() - low, multiplicand.end(), '0');
                if (random.oneIn(2))
                    std::fill(divisor.end() - low, divisor.end(), '9');
            }
            std::string factor = random.digits(random.length());
            dividend = ref::MultiplyNumbers(factor, multiplicand);
            switch (random.below(3)) {
            case 0:
                dividend = ref::SubtractDigits(dividend, random.digits(1 + random.below(3)));
                break;
            case 1:
                dividend = ref::AddDigits(dividend, random.digits(1 + random.below(3)));
                break;
            }
            if (dividend.empty())
                dividend = "0";
            if (random.oneIn(2)) {
                const int decimals =
                    random.below(static_cast<int>(std::min(dividend.size(), divisor.size())) + 1);
                dividend.insert(dividend.end() - decimals, '.');
                divisor.insert(divisor.end() - decimals, '.');
            }
        } else {
            dividend = random.numberText(false, random.oneIn(8));
            if (random.oneIn(2)) {
                divisor = random.numberText(false);
            } else {
                divisor = random.digits(random.pick(kDivisorLengths));
                if (random.oneIn(3))
                    divisor.insert(
                        divisor.begin() + random.below(static_cast<int>(divisor.size()) + 1), '.');
            }
        }
        if (divisor.empty() || IsZero(divisor))
            continue;  // not defined by the plain long division

        const char* answer = random.pick(kAnswers);
        ScriptedRuntime rt;
        if (answer)
            rt.answer(answer);
        else
            rt.cancelNext();
        const std::string quotient = Guarded([&] { return DivideNumbers(dividend, divisor, rt); });
        const std::string expected =
            ref::DivideNumbers(dividend, divisor, ref::ReadNumber(answer ? answer : ""));

        const std::string call = Call("DivideNumbers", dividend, divisor) + " answering " +
                                 (answer ? Quote(answer) : "Cancel");
        const std::size_t size = dividend.size() + divisor.size();
        if (quotient != expected)
            mismatches.add(call, quotient, expected, size);
        // One question, nothing else shown.
        if (rt.inputRequests().size() != 1 ||
            rt.inputRequests()[0].prompt != "Give in the size of decimal numbers you want?" ||
            rt.inputRequests()[0].title != "Divide" || !rt.messages().empty())
            mismatches.add(call, "other boxes shown", "one input box", size);
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

TEST(Differential, CheckNumber) {
    Operands random(Seed() + 5);
    Mismatches mismatches;
    // Neighbours of the digits and the point in ASCII, blanks, signs, letters,
    // a NUL and bytes of other encodings.
    const char kOthers[] = {'-',  '+',  ' ',  ',',    '/',    ':',    'e',    'E',    'a',
                            '\t', '\n', '\0', '\x7f', '\xA0', '\xB2', '\xC3', '\xD9', '\xFF'};
    for (int round = 0; round < 50000; ++round) {
        const int length = random.oneIn(10)   ? 0
                           : random.oneIn(10) ? random.below(200)
                                              : random.below(12);
        std::string text;
        for (int k = 0; k < length; ++k) {
            const int kind = random.below(100);
            text += kind < 70 ? random.digit() : kind < 82 ? '.' : random.pick(kOthers);
        }
        ScriptedRuntime rt;
        std::vector<std::string> expectedMessages;
        const std::string result = Guarded([&] { return CheckNumber(text, rt); });
        const std::string expected = ref::CheckNumber(text, expectedMessages);
        bool plainBoxes = true;
        for (const auto& message : rt.messages())
            plainBoxes = plainBoxes && message.style == runtime::kStyleOkOnly &&
                         message.title == rt.app().title;
        if (result != expected || rt.prompts() != expectedMessages || !plainBoxes) {
            std::string shown;
            for (const auto& prompt : rt.prompts())
                shown += " | " + prompt;
            std::string wanted;
            for (const auto& prompt : expectedMessages)
                wanted += " | " + prompt;
            mismatches.add(Call("CheckNumber", text), result + shown, expected + wanted,
                           text.size());
        }
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

}  // namespace
}  // namespace vantorel
