// The transforms and Newton's division against long multiplication and long
// division: on both sides of every switch-over, at the transforms' coefficient
// bound, for sizes too large for a slow check against products known in
// closed form or by their residues, and on the paths taken only by products
// longer than one set of transforms or by a reciprocal far off, reached with
// the limit lowered or the reciprocal spoiled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cpu.h"
#include "engine.h"
#include "engine_support.h"
#include "limbs.h"
#include "ntt.h"
#include "ntt_field.h"

namespace vantorel::detail {
namespace {

using namespace test_support;

TEST(Transforms, AgreeWithLongMultiplication) {
    std::mt19937_64 random(20261213);
    const size_t sizes[] = {1, 2, 3, 31, 99, 100, 101, 128, 129, 255, 256, 257, 600, 1000};
    for (const Shape shape : {Shape::Random, Shape::Nines, Shape::Sparse}) {
        for (const size_t un : sizes) {
            for (const size_t vn : {size_t{1}, size_t{7}, size_t{100}, un, un / 2 + 1}) {
                const std::vector<Limb> u = limbs(un, shape, random);
                const std::vector<Limb> v = limbs(vn, shape, random);
                std::vector<Limb> fast(un + vn);
                ntt::multiply(fast.data(), u.data(), un, v.data(), vn);
                ASSERT_EQ(fast, schoolbook(u, v)) << show(u) << " x " << show(v);
                std::vector<Limb> chosen(un + vn);
                multiplyInto(chosen.data(), u.data(), un, v.data(), vn);
                ASSERT_EQ(chosen, fast) << show(u) << " x " << show(v);
            }
        }
    }
}

// Every transform length from 2 to 3 * 2^17, 2^k and 3 * 2^k, each filled
// to the last coefficient: below two vectors (one lane), the levels inside
// two vectors, whole blocks with an odd and an even count of levels, one or
// two levels over the whole array above a block, and the pass into thirds
// before them. All nines in full; random limbs up to 1,536 against long
// multiplication, above by residues.
void CheckEveryLength() {
    std::mt19937_64 random(20261214);
    std::vector<size_t> lengths;
    for (size_t power = 1; power <= size_t{1} << 17; power *= 2)
        lengths.insert(lengths.end(), {2 * power, 3 * power});
    for (const size_t n : lengths) {
        const size_t un = n / 2 + 1, vn = n - un + 1;  // un + vn - 1 = n coefficients
        ASSERT_EQ(ntt::transformLength(un + vn - 1), n);
        ASSERT_GT(ntt::transformLength(un + vn), n);
        for (const Shape shape : {Shape::Random, Shape::Nines}) {
            const std::vector<Limb> u = limbs(un, shape, random);
            const std::vector<Limb> v = limbs(vn, shape, random);
            std::vector<Limb> product(un + vn);
            ntt::multiply(product.data(), u.data(), un, v.data(), vn);
            if (shape == Shape::Nines)
                ASSERT_EQ(product, timesNines(u, vn)) << "n = " << n;
            else if (n <= 1536)
                ASSERT_EQ(product, schoolbook(u, v)) << "n = " << n << ": " << show(u) << " x " << show(v);
            else
                ASSERT_EQ(Residues(product), Residues(u).times(Residues(v))) << "n = " << n;
        }
    }
}

TEST(Transforms, EveryLengthGivesTheProduct) { CheckEveryLength(); }

// The scalar family (processors without a vector family of their own) on
// this one.
TEST(Transforms, EveryLengthGivesTheProductWithOneResidueAVector) {
    const ntt::ScalarPassesForTesting scalar;
    CheckEveryLength();
}

// A product a little past a transform length is transformed over that
// length, its top coefficients wrapped onto its lowest and taken back out:
// one coefficient past, a few, hundreds, over 2^k and over 3 * 2^k, the
// shortest products by transforms among them, the most whose lowest
// coefficients are summed directly (kDirectWrapped) and one more, and one checked by residues
// whose lowest coefficients need transforms of 3 * 2^k themselves. All nines (the largest coefficients, wrapped onto
// each other), random and sparse limbs.
void CheckWrappedProducts() {
    std::mt19937_64 random(20261215);
    struct Case {
        size_t un, vn;
    };
    const Case cases[] = {{129, 129},   {150, 150},   {4097, 4097}, {2100, 2100},   {3000, 5200},    {2080, 2081},
                          {2081, 2081}, {4000, 5000}, {6200, 6200}, {12438, 12438}, {140000, 140000}};
    for (const Case& c : cases) {
        const ntt::ProductPlan plan = ntt::productPlan(c.un, c.vn);
        ASSERT_GT(plan.wrapped, 0u) << c.un << " x " << c.vn;
        ASSERT_EQ(plan.n + plan.wrapped, c.un + c.vn - 1);
        if (c.un == 2080) {
            ASSERT_EQ(plan.wrapped, kDirectWrapped);
        }
        for (const Shape shape : {Shape::Nines, Shape::Random, Shape::Sparse}) {
            const std::vector<Limb> u = limbs(c.un, shape, random);
            const std::vector<Limb> v = limbs(c.vn, shape, random);
            std::vector<Limb> product(c.un + c.vn);
            ntt::multiply(product.data(), u.data(), c.un, v.data(), c.vn);
            if (shape == Shape::Nines)
                ASSERT_EQ(product, timesNines(u, c.vn)) << c.un << " x " << c.vn;
            else if (c.un <= 12438)
                ASSERT_EQ(product, schoolbook(u, v)) << show(u) << " x " << show(v);
            else
                ASSERT_EQ(Residues(product), Residues(u).times(Residues(v))) << show(u) << " x " << show(v);
        }
    }
}

TEST(Transforms, WrappedProductsAreTakenBackOut) { CheckWrappedProducts(); }

TEST(Transforms, WrappedProductsAreTakenBackOutWithOneResidueAVector) {
    const ntt::ScalarPassesForTesting scalar;
    CheckWrappedProducts();
}

// The carrying into limbs of every family this processor runs, against the
// coefficients x_k = a + P1 y2 + P1 P2 y3 summed in 128-bit arithmetic: from
// random residues, and from coefficients whose limbs reach 10^9 only with
// the 1 carried from below (x = 10^9, then nines: a limb left unsettled)
// at every lane of a step and in the tail.
TEST(Transforms, CarryingSettlesEveryLimb) {
    using ntt::u32;
    std::vector<std::pair<const char*, ntt::TransformFamily>> families = {{"scalar", ntt::scalarFamily()}};
#if defined(__x86_64__) || defined(__aarch64__)
    families.emplace_back("128-bit", ntt::vector128Family());
#endif
#if defined(__x86_64__)
    if (hasAvx2())
        families.emplace_back("avx2", ntt::avx2Family());
    if (hasAvx512())
        families.emplace_back("avx512", ntt::avx512Family());
#endif
    std::mt19937_64 random(7);
    const auto check = [&](const std::vector<unsigned __int128>& x, const char* what) {
        const size_t count = x.size();
        std::vector<u32> r1(count), y2(count), y3(count);
        for (size_t k = 0; k < count; ++k) {
            y3[k] = static_cast<u32>(x[k] / ntt::kP1P2);
            y2[k] = static_cast<u32>(x[k] % ntt::kP1P2 / ntt::kP1);
            r1[k] = static_cast<u32>(x[k] % ntt::kP1);
        }
        std::vector<Limb> expected(count + 1);
        unsigned __int128 carry = 0;
        for (size_t k = 0; k < count; ++k) {
            carry += x[k];
            expected[k] = static_cast<Limb>(carry % kBase);
            carry /= kBase;
        }
        ASSERT_LT(carry, kBase);
        expected[count] = static_cast<Limb>(carry);
        for (const auto& [name, family] : families) {
            std::vector<Limb> limbs(count + 1);
            family.carry(limbs.data(), r1.data(), y2.data(), y3.data(), count);
            ASSERT_EQ(limbs, expected) << name << ", " << what << ", " << count << " coefficients";
        }
    };
    for (const size_t count : {1, 3, 4, 5, 8, 13, 1000}) {
        std::vector<unsigned __int128> x(count);
        for (auto& coefficient : x)
            coefficient = static_cast<unsigned __int128>(random() % ntt::kP3) * ntt::kP1P2 + random() % ntt::kP1P2;
        x.back() %= ntt::kP1P2;  // the sum fits count + 1 limbs
        check(x, "random");
    }
    for (size_t k = 0; k + 3 <= 16; ++k) {
        std::vector<unsigned __int128> x(16, 0);
        x[k] = kBase;
        for (size_t nine = k + 1; nine < std::min<size_t>(k + 4, 16); ++nine)
            x[nine] = kBase - 1;
        check(x, ("10^9 then nines from " + std::to_string(k)).c_str());
    }
}

// (10^(9n) - 1)^2 = 10^(18n) - 2 * 10^(9n) + 1: the largest coefficients a
// product of n limbs can have, checked without a slow multiplication.
TEST(Transforms, AllNinesAtTheCoefficientBound) {
    for (const size_t n : {size_t{1} << 12, (size_t{1} << 18) + 3}) {
        const std::vector<Limb> nines(n, kBase - 1);
        std::vector<Limb> product(2 * n);
        multiplyInto(product.data(), nines.data(), n, nines.data(), n);
        std::vector<Limb> expected(2 * n, 0);
        expected[0] = 1;
        expected[n] = kBase - 2;
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(n) + 1, expected.end(), kBase - 1);
        ASSERT_EQ(product, expected) << n;
    }
}

TEST(Transforms, PiecesAddUpToTheWholeProduct) {
    std::mt19937_64 random(7);
    const std::vector<Limb> u = limbs(1000, Shape::Random, random);
    const std::vector<Limb> v = limbs(300, Shape::Nines, random);
    for (const size_t piece : {size_t{1}, size_t{150}, size_t{333}, size_t{999}}) {
        std::vector<Limb> product(u.size() + v.size());
        multiplyInPieces(product.data(), u.data(), u.size(), v.data(), v.size(), piece);
        ASSERT_EQ(product, schoolbook(u, v)) << "pieces of " << piece;
    }
}

// A product a little past a power of two is cut into two products of half
// the transform length; on both sides of that choice, and with a table of
// roots made for one product (longer than those kept). By all nines the
// product is known in full; by a random operand, by its residues.
TEST(Transforms, HalfLengthPiecesGiveTheProduct) {
    std::mt19937_64 random(13);
    struct Case {
        size_t un, vn;
        const char* what;
    };
    const Case cases[] = {
        {2'200, 2'200, "cut in two at 2^13, the shortest"},
        {3'000, 1'000, "2^12: not cut"},
        {80'000, 60'000, "cut in two at 2^18"},
        {142'147, 60'000, "two pieces too short: one transform of 2^18"},
        {131'000, 131'000, "balanced just under 2^18: one transform"},
        {140'000, 140'000, "2^19 cut into two of 2^18"},
    };
    for (const Case& c : cases) {
        const std::vector<Limb> u = limbs(c.un, Shape::Random, random);
        std::vector<Limb> product(c.un + c.vn);
        const std::vector<Limb> nines = limbs(c.vn, Shape::Nines, random);
        multiplyInto(product.data(), u.data(), c.un, nines.data(), c.vn);
        ASSERT_EQ(product, timesNines(u, c.vn)) << c.what << ", by nines";
        const std::vector<Limb> v = limbs(c.vn, Shape::Random, random);
        multiplyInto(product.data(), u.data(), c.un, v.data(), c.vn);
        ASSERT_EQ(Residues(product), Residues(u).times(Residues(v))) << c.what << ", " << show(u) << " x " << show(v);
    }
}

// A product by a far shorter operand goes through that operand's transforms
// once, in pieces of the longer one: at the switch, past it, and with all
// nines, whose coefficients carry through every piece's edge.
TEST(Transforms, UnbalancedProductsAgreeWithLongMultiplication) {
    std::mt19937_64 random(13);
    const size_t vn = nttThreshold();
    for (const size_t un : {kUnbalancedProduct * vn - 1, kUnbalancedProduct * vn, 20 * vn + 7}) {
        for (const Shape shape : {Shape::Random, Shape::Nines}) {
            const std::vector<Limb> u = limbs(un, shape, random);
            const std::vector<Limb> v = limbs(vn, shape, random);
            std::vector<Limb> product(un + vn);
            multiplyInto(product.data(), u.data(), un, v.data(), vn);
            ASSERT_EQ(product, schoolbook(u, v)) << un << " x " << vn << " limbs";
        }
    }
}

TEST(Transforms, APreparedFactorKeepsGivingTheSameProducts) {
    std::mt19937_64 random(11);
    ntt::PreparedFactor factor(limbs(150, Shape::Random, random));
    // The running value grows across transform lengths, as a power's does,
    // and past three times the factor, where it is cut into pieces (the last
    // one shorter) that share one transform length.
    std::vector<Limb> value = limbs(150, Shape::Random, random);
    for (int pass = 0; pass < 14; ++pass) {
        std::vector<Limb> product(value.size() + factor.limbs().size());
        factor.multiply(product.data(), value.data(), value.size());
        ASSERT_EQ(product, schoolbook(value, factor.limbs())) << "pass " << pass;
        normalise(product);
        value = product;
    }
}

// Products longer than one set of transforms, with that limit lowered to
// 2^12 limbs: cut into pieces of half the limit, balanced or not, and with
// all nines, whose carries run through every piece's edge.
TEST(Transforms, ProductsLongerThanOneSetOfTransformsGoInPieces) {
    std::mt19937_64 random(17);
    const ntt::MaxLengthForTesting limit(size_t{1} << 12);
    struct Case {
        size_t un, vn;
        const char* what;
    };
    const Case cases[] = {
        {2'100, 2'100, "balanced, just past the limit"},
        {5'000, 3'000, "both longer than a piece"},
        {9'000, 600, "unbalanced, too long for a prepared factor"},
    };
    for (const Case& c : cases) {
        for (const Shape shape : {Shape::Random, Shape::Nines}) {
            const std::vector<Limb> u = limbs(c.un, shape, random);
            const std::vector<Limb> v = limbs(c.vn, shape, random);
            std::vector<Limb> product(c.un + c.vn);
            multiplyInto(product.data(), u.data(), c.un, v.data(), c.vn);
            ASSERT_EQ(product, schoolbook(u, v)) << c.what << ", " << show(u) << " x " << show(v);
        }
    }
}

// A power whose base's transforms cannot take the running value once it has
// grown past the (lowered) limit: those passes are the plain product, and
// every pass gives what the products one by one give.
TEST(Transforms, APowerGoesOnWhenItsPreparedTransformsCannotTakeTheValue) {
    std::mt19937_64 random(19);
    std::string base(1'200 * kLimbDigits, '0');
    for (char& digit : base)
        digit = static_cast<char>('0' + random() % 10);
    base.front() = '7';
    std::vector<std::string> expected{base};
    for (int pass = 1; pass <= 5; ++pass)
        expected.push_back(engine::productDigits(expected.back(), base));

    const ntt::MaxLengthForTesting limit(size_t{1} << 12);
    engine::PowerValue power(base);
    for (int pass = 1; pass <= 5; ++pass) {
        power.multiplyOnce();
        ASSERT_EQ(power.digits(), expected[static_cast<size_t>(pass)]) << "pass " << pass;
    }
}

}  // namespace
}  // namespace vantorel::detail

namespace vantorel::detail {
namespace {

using namespace test_support;

// Newton's division against long division, with remainders at both ends of
// their range and divisors that make the reciprocal's rounding matter.
TEST(NewtonDivision, AgreesWithLongDivision) {
    std::mt19937_64 random(99);
    struct Size {
        size_t numerator, divisor;
    };
    const Size sizes[] = {{130, 64},    {200, 65},    {400, 66},    {1000, 300}, {900, 300},
                          {1300, 1000}, {2100, 1000}, {3001, 1500}, {1500, 1499}};
    for (const Shape shape : {Shape::Random, Shape::Nines, Shape::Sparse}) {
        for (const Size size : sizes) {
            const std::vector<Limb> d = limbs(size.divisor, shape, random);
            const std::vector<Limb> q = limbs(size.numerator - size.divisor, Shape::Random, random);
            // n = q d + r for r = 0, 1 and d - 1.
            std::vector<Limb> qd(q.size() + d.size());
            multiplyInto(qd.data(), q.data(), q.size(), d.data(), d.size());
            normalise(qd);
            std::vector<std::vector<Limb>> numerators = {qd, limbs(size.numerator, shape, random)};
            std::vector<Limb> plusOne = qd;
            for (size_t i = 0; i < plusOne.size() && ++plusOne[i] == kBase; ++i)
                plusOne[i] = 0;
            numerators.push_back(plusOne);
            std::vector<Limb> minusOne = qd;
            for (size_t i = 0; i < minusOne.size() && minusOne[i]-- == 0; ++i)
                minusOne[i] = kBase - 1;
            normalise(minusOne);
            numerators.push_back(minusOne);
            for (const auto& n : numerators)
                ASSERT_EQ(divideNewton(n, d), divide(n, d)) << show(n) << " / " << show(d);
        }
    }
    // A divisor that is a power of the base, and one just below.
    std::vector<Limb> power(1200, 0);
    power.back() = 1;
    std::vector<Limb> below(1199, kBase - 1);
    const std::vector<Limb> n = limbs(3000, Shape::Random, random);
    EXPECT_EQ(divideNewton(n, power), divide(n, power));
    EXPECT_EQ(divideNewton(n, below), divide(n, below));
}

// One block of Newton's division from a reciprocal so far off that the
// quotient would need more than kNewtonMaxCorrections units of correction,
// in either direction: long division gives it instead.
TEST(NewtonDivision, AReciprocalFarOffGivesWayToLongDivision) {
    std::mt19937_64 random(23);
    const size_t k = 60;
    const std::vector<Limb> d = limbs(100, Shape::Random, random);
    const std::vector<Limb> x = limbs(d.size() + k - 2, Shape::Random, random);  // a quotient of k - 2 limbs
    std::vector<Limb> power(d.size() + k + 1, 0);
    power.back() = 1;
    const std::vector<Limb> y = divide(power, d);  // beta^(t + k) / d, exact to a unit
    std::vector<Limb> twice(y.size() + 1);
    twice[y.size()] = mulByLimb(twice.data(), y.data(), y.size(), 2);
    normalise(twice);
    std::vector<Limb> expectedRemainder = multiply(divide(x, d), d);
    expectedRemainder.resize(x.size(), 0);
    subFrom(expectedRemainder.data(), x.data(), x.size());
    normalise(expectedRemainder);

    struct Case {
        const char* what;
        std::vector<Limb> reciprocal;
    };
    const Case cases[] = {
        {"close: a few corrections", y},
        {"twice too large: the quotient far above", twice},
        {"zero: the quotient far below", {}},
    };
    for (const Case& c : cases) {
        const auto [q, r] = divideByReciprocal(x, d, 0, c.reciprocal, k);
        EXPECT_EQ(q, divide(x, d)) << c.what;
        EXPECT_EQ(r, expectedRemainder) << c.what;
    }
}

}  // namespace
}  // namespace vantorel::detail
