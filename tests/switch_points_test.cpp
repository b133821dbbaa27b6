// The arithmetic routines against the reference at the sizes where the limb
// engine changes its method, beyond the few hundred digits of the random
// rounds in differential_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "decimal.h"
#include "differential_support.h"
#include "limbs.h"
#include "reference.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

namespace ref = vantorel::reference;
using namespace testing_support;
using runtime::ScriptedRuntime;

// Random operands at and around every size where the engine of the kernel
// family in use changes its method (the test runs once per family), up to a
// few thousand limbs of nine digits:
// - products: the register kernel's blocks of rows (kRowBlock) and its end
//   (kShortOperandLimbs), the transforms (nttThreshold(), and
//   nttThresholdUnbalanced() against a far longer operand), a short operand's
//   transforms made once for pieces of a long one (kUnbalancedProduct times
//   longer, pieces beyond kPieceTransforms times the short one), and two
//   transforms of half the length (from kPiecesFromTransform);
// - quotients: divisors of one word (kShortDivisorDigits), of one limb and
//   longer by long division, and Newton's division (at each of the bounds of
//   divideByNewton(), reciprocals beyond kNewtonBaseLimbs by Newton steps),
//   with dividends on or next to a multiple of the divisor;
// - powers: one-limb bases kept in lazy limbs (up to 750,000,000) or not,
//   and bases at the same switches, for enough passes that the running value
//   becomes many times longer than its base.
// The digits have the shapes of the random rounds above (runs of 9s and 0s),
// all of them significant, and a third of the operands have a point. Products and powers
// are checked against the reference's product in columns, quotients by
// q x divisor <= dividend x 10^decimals < (q + 1) x divisor with the same
// product, and the quotient's form.
//
// Under AddressSanitizer the columns' product is slower: there the cases
// above a few hundred million digit pairs are left out (the build as
// shipped runs them all).
TEST(Differential, AcrossEverySwitchPoint) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kMostDigitPairs = 3e8;
#else
    constexpr double kMostDigitPairs = 3e9;
#endif
    using detail::kPiecesFromTransform;
    using detail::kPieceTransforms;
    using detail::kRowBlock;
    using detail::kShortDivisorDigits;
    using detail::kShortOperandLimbs;
    using detail::kUnbalancedProduct;
    const int ntt = static_cast<int>(detail::nttThreshold());
    const int nttUnbalanced = static_cast<int>(detail::nttThresholdUnbalanced());
    const int newtonDivisor = static_cast<int>(detail::kNewtonDivisorLimbs);
    const int newtonQuotient = static_cast<int>(detail::kNewtonQuotientLimbs);
    const int newtonWork = static_cast<int>(detail::kNewtonWork);
    // The shortest quotient that a divisor of m limbs divides by Newton's
    // division (from kNewtonDivisorLimbs limbs on; below, as at that bound).
    const auto newtonFrom = [&](int m) {
        return static_cast<int>(detail::newtonQuotientFrom(static_cast<size_t>(std::max(m, newtonDivisor))));
    };
    Operands random(Seed() + 7);
    Mismatches mismatches;
    int skipped = 0;

    // A number text of about `digits` digits (give or take a few) that are
    // all significant: no leading zeros, and mostly none at the end, which
    // the engine would drop before choosing its method. A third of them have
    // a point.
    const auto operand = [&random](int digits) {
        std::string text = random.digits(std::max(1, digits + random.below(9) - 4));
        if (text.front() == '0')
            text.front() = static_cast<char>('1' + random.below(9));
        if (text.back() == '0' && !random.oneIn(4))
            text.back() = static_cast<char>('1' + random.below(9));
        if (random.oneIn(3))
            text.insert(text.begin() + random.below(static_cast<int>(text.size()) + 1), '.');
        return text;
    };
    const auto around = [&random](int limbs, int spread) {
        return std::max(1, limbs - spread + random.below(2 * spread + 1));
    };

    // Products, as limbs of the longer and the shorter operand.
    std::vector<std::pair<int, int>> products;
    for (int k = 0; k < 6; ++k) {
        products.emplace_back(around(static_cast<int>(kRowBlock), 1) + random.below(40),
                              around(static_cast<int>(kRowBlock), 1));
        products.emplace_back(around(static_cast<int>(kShortOperandLimbs), 1) + random.below(200),
                              around(static_cast<int>(kShortOperandLimbs), 1));
        products.emplace_back(around(ntt, 1) + random.below(300), around(ntt, 1));
        // About kUnbalancedProduct times longer, and far longer: pieces.
        const int shortLimbs = around(ntt, 1) + random.below(40);
        products.emplace_back(static_cast<int>(kUnbalancedProduct) * shortLimbs + random.below(3) - 1, shortLimbs);
        products.emplace_back(static_cast<int>(kUnbalancedProduct * kPieceTransforms) * shortLimbs +
                                  random.below(shortLimbs),
                              shortLimbs);
        // At the threshold against a far longer operand, on both sides of
        // kUnbalancedProduct times longer.
        const int unbalancedLimbs = around(nttUnbalanced, 1);
        products.emplace_back(static_cast<int>(kUnbalancedProduct) * unbalancedLimbs + random.below(5) - 2,
                              unbalancedLimbs);
        // A product just longer than half of kPiecesFromTransform, whose
        // transforms the longer operand's two halves replace.
        // (The shorter one more than an eighth of the longer: not the
        // pieces above.)
        const int half = static_cast<int>(kPiecesFromTransform / 2);
        const int shorter = std::max(ntt, half / 8) + random.below(half / 4);
        products.emplace_back(half + 1 - shorter + random.below(half / 4), shorter);
    }
    for (const auto& [longer, shorter] : products) {
        std::string a = operand(9 * longer);
        std::string b = operand(9 * shorter);
        if (random.oneIn(2))
            std::swap(a, b);
        if (static_cast<double>(a.size()) * static_cast<double>(b.size()) > kMostDigitPairs) {
            ++skipped;
            continue;
        }
        const std::string call = Call("MultiplyNumbers", a, b);
        std::string referenceA = a, referenceB = b;
        const std::string expected = ref::MultiplyNumbersInColumns(referenceA, referenceB);
        std::string copyA = a, copyB = b;
        const std::string product = Guarded([&] { return MultiplyNumbers(copyA, copyB); });
        if (product != expected)
            mismatches.add(call, product, expected, a.size() + b.size());
    }

    // Quotients, as digits of the divisor and limbs of the quotient.
    std::vector<std::pair<int, int>> quotients;
    for (int k = 0; k < 6; ++k) {
        const int word = static_cast<int>(kShortDivisorDigits);
        quotients.emplace_back(word - 2 + random.below(5), 20 + random.below(400));
        // Where Newton's division takes over: at the divisor's bound, at the
        // quotient's bound for the divisor's length, and at the shortest
        // quotient of a long divisor; long division below the divisor's
        // bound with quotients of any length; both well inside Newton's.
        const int atDivisor = around(newtonDivisor, 1);
        quotients.emplace_back(9 * atDivisor, around(newtonFrom(atDivisor), 2));
        const int m = newtonDivisor + random.below(8 * newtonDivisor);
        quotients.emplace_back(9 * m, around(newtonFrom(m), 1));
        quotients.emplace_back(9 * (newtonWork / newtonQuotient + random.below(300)), around(newtonQuotient, 1));
        quotients.emplace_back(9 * (2 + random.below(newtonDivisor - 2)), 20 + random.below(2000));
        quotients.emplace_back(9 * (newtonDivisor + random.below(300)), newtonQuotient + random.below(600));
    }
    const auto plainDigits = [](std::string text) {
        ref::StripPoint(text);
        return ref::PlacePoint(text, 0);  // no leading zeros; zero as ""
    };
    const auto below = [](const std::string& x, const std::string& y) {  // both without leading zeros
        return x.size() < y.size() || (x.size() == y.size() && x < y);
    };
    for (const auto& [divisorDigits, quotientLimbs] : quotients) {
        std::string divisor = operand(divisorDigits);
        const int decimals = random.oneIn(2) ? 2 + random.below(20) : 9 * (1 + random.below(4));
        std::string dividend;
        const int dividendDigits = std::max(1, divisorDigits + 9 * quotientLimbs - decimals);
        if (random.oneIn(2)) {
            // On or next to a multiple of the divisor (with its low digits
            // zeroed, half the time), where a trial digit comes out one too
            // large and the remainder has to be put right.
            std::string multiple = random.digits(std::max(1, dividendDigits - divisorDigits));
            std::string factor = plainDigits(divisor);
            if (random.oneIn(2) && !factor.empty())
                std::fill(factor.end() - 1 - random.below(static_cast<int>(factor.size())), factor.end(), '0');
            if (static_cast<double>(multiple.size()) * static_cast<double>(factor.size()) > kMostDigitPairs) {
                ++skipped;
                continue;
            }
            dividend = plainDigits(ref::MultiplyNumbersInColumns(multiple, factor));
            if (random.oneIn(2))
                dividend = ref::AddDigits(dividend, random.digits(1 + random.below(3)));
            else if (!dividend.empty())
                dividend = ref::SubtractDigits(dividend, random.digits(1 + random.below(3)));
            if (dividend.empty())
                dividend = "0";
            divisor = plainDigits(divisor);
        } else {
            dividend = operand(dividendDigits);
        }
        // The quotient q must satisfy q x B <= N < (q + 1) x B for the
        // whole numbers N = dividend x 10^(decimals + d), B = divisor x 10^d.
        std::string wholeDividend = dividend;
        std::string wholeDivisor = divisor;
        const std::int32_t dA = ref::StripPoint(wholeDividend);
        const std::int32_t dB = ref::StripPoint(wholeDivisor);
        wholeDividend.append(static_cast<size_t>(std::max(dA, dB) - dA + decimals), '0');
        wholeDivisor.append(static_cast<size_t>(std::max(dA, dB) - dB), '0');
        wholeDividend = plainDigits(wholeDividend);
        wholeDivisor = plainDigits(wholeDivisor);
        const double pairs = static_cast<double>(wholeDivisor.size()) *
                             static_cast<double>(std::max<std::size_t>(
                                 1, wholeDividend.size() - std::min(wholeDividend.size(), wholeDivisor.size()) + 1));
        if (pairs > kMostDigitPairs) {
            ++skipped;
            continue;
        }

        ScriptedRuntime rt;
        rt.answer(std::to_string(decimals));
        const std::string quotient = Guarded([&] { return DivideNumbers(dividend, divisor, rt); });
        const std::string call = Call("DivideNumbers", dividend, divisor) + " answering " +
                                 Quote(std::to_string(decimals));
        const std::size_t size = dividend.size() + divisor.size();
        const size_t point = quotient.find('.');
        const bool formed = point != std::string::npos && point > 0 &&
                            quotient.size() - point - 1 == static_cast<size_t>(decimals) &&
                            (point == 1 || quotient[0] != '0') &&
                            quotient.find_first_not_of("0123456789", point + 1) == std::string::npos &&
                            quotient.find_first_not_of("0123456789") == point;
        if (!formed) {
            mismatches.add(call, quotient, "integer digits, \".\" and " + std::to_string(decimals) + " decimals", size);
            continue;
        }
        std::string q = plainDigits(quotient);
        std::string b = wholeDivisor;
        const std::string product = plainDigits(ref::MultiplyNumbersInColumns(q, b));
        const std::string next = plainDigits(ref::AddDigits(product, wholeDivisor));
        if (below(wholeDividend, product) || !below(wholeDividend, next))
            mismatches.add(call, quotient, "q with q x divisor <= dividend < (q + 1) x divisor", size);
    }

    // Powers: the base's limbs, and passes enough to take the running value
    // well past kUnbalancedProduct times the base.
    std::vector<std::string> bases = {"749999999", "750000000",  "750000001", "800000001",  "999999999", "7.5",
                                      ".75",       "75000000.0", "123456789", "1000000000", "1",         "2"};
    for (const int limbs : {around(static_cast<int>(kRowBlock), 1), around(static_cast<int>(kShortOperandLimbs), 1),
                            around(ntt, 1), around(ntt, 1) + random.below(ntt / 2)})
        bases.push_back(operand(9 * limbs));
    for (const std::string& base : bases) {
        const bool oneLimb = base.size() <= 10;
        const int passes = oneLimb ? 40 : static_cast<int>(kUnbalancedProduct) + 2 + random.below(4);
        const double pairs = static_cast<double>(base.size()) * static_cast<double>(base.size()) * passes *
                             (passes + 1) / 2;
        if (pairs > kMostDigitPairs) {
            ++skipped;
            continue;
        }
        CheckPasses<RepeatedProduct>(base, passes, ref::MultiplyNumbersInColumns, mismatches);
    }
    if (skipped > 0)
        std::printf("%d of the largest cases left out in this build\n", skipped);
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
}

}  // namespace
}  // namespace vantorel
