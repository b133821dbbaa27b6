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

#include "commands.h"
#include "decimal.h"
#include "reference.h"
#include "differential_support.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

namespace ref = vantorel::reference;
using namespace testing_support;
using runtime::ScriptedRuntime;

class SeedBanner : public ::testing::Environment {
public:
    void SetUp() override {
        std::printf("Random operands from seed %llu (VANTOREL_DIFFERENTIAL_SEED)\n",
                    static_cast<unsigned long long>(Seed()));
    }
};
[[maybe_unused]] ::testing::Environment* const kSeedBanner = ::testing::AddGlobalTestEnvironment(new SeedBanner);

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
            text.insert(text.begin() + random.below(static_cast<int>(text.size()) + 1), random.pick(kOthers));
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
            digits.insert(digits.begin() + random.below(static_cast<int>(digits.size()) + 1), random.pick(kOthers));
        const int size = static_cast<int>(digits.size());
        const std::int32_t n = random.oneIn(4) ? 0 : random.below(size + 4) + (random.oneIn(8) ? 20 : 0);
        const std::string placed = Guarded([&] { return PlacePoint(digits, n); });
        const std::string expected = ref::PlacePoint(digits, n);
        if (placed != expected)
            mismatches.add("PlacePoint(" + Quote(digits) + ", " + std::to_string(n) + ")", placed, expected,
                           digits.size());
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
            mismatches.add(Call("MultiplyNumbers", a, b), product + " leaving " + productA + ", " + productB,
                           expected + " leaving " + referenceA + ", " + referenceB, a.size() + b.size());
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

// A power's passes against the text method of the power command, one
// MultiplyNumbers of the previous text by the base per pass. The bases are
// short (the reference is slow) and often end in zeros, before or after the
// point, which the running value keeps as a count. The rounds start with a
// base of each shape: zero written three ways, zeros before and after the
// point on either side of it, a point at either end.
TEST(Differential, PowerPasses) {
    Operands random(Seed() + 6);
    Mismatches mismatches;
    const auto randomBase = [&random] {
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
        return base;
    };
    const std::vector<std::string> shapes = {"2",   "1.5", "2.50",  "007.50", "0",   "0.0",    ".",    "10",     "5.",
                                             ".25", "1.3", "1.000", "100.00", "2.0", "0.0500", "1200", "120.500"};
    for (size_t round = 0; round < shapes.size() + 2000; ++round) {
        const std::string base = round < shapes.size() ? shapes[round] : randomBase();
        CheckPasses<RepeatedProduct>(base, 1 + random.below(10), ref::MultiplyNumbers, mismatches);
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

TEST(Differential, DivideNumbers) {
    Operands random(Seed() + 4);
    Mismatches mismatches;
    // Answers to the input box (9 and 18 shift the dividend by whole limbs);
    // nullptr cancels it.
    const char* const kAnswers[] = {"2", "3",   "7",    "9", "18", "2.5", "3.5", "4.5",       "0",    "-1",
                                    "",  "abc", " 1 0", "1", "12", "25",  "1e1", "2.0000001", nullptr};
    // Divisor lengths on both sides of the one-limb and one-word divisors.
    const int kDivisorLengths[] = {1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 20, 26, 27, 28, 36, 37, 45, 80};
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
                const int decimals = random.below(static_cast<int>(std::min(dividend.size(), divisor.size())) + 1);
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
                    divisor.insert(divisor.begin() + random.below(static_cast<int>(divisor.size()) + 1), '.');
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
        const std::string expected = ref::DivideNumbers(dividend, divisor, ref::ReadNumber(answer ? answer : ""));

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
        const int length = random.oneIn(10) ? 0 : random.oneIn(10) ? random.below(200) : random.below(12);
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
            plainBoxes = plainBoxes && message.style == runtime::kStyleOkOnly && message.title == rt.app().title;
        if (result != expected || rt.prompts() != expectedMessages || !plainBoxes) {
            std::string shown;
            for (const auto& prompt : rt.prompts())
                shown += " | " + prompt;
            std::string wanted;
            for (const auto& prompt : expectedMessages)
                wanted += " | " + prompt;
            mismatches.add(Call("CheckNumber", text), result + shown, expected + wanted, text.size());
        }
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

}  // namespace
}  // namespace vantorel
