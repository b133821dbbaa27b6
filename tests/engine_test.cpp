// The limb engine's fast algorithms against long multiplication, on both
// sides of every switch-over, at the transforms' coefficient bound, and for
// sizes too large for a slow check, against products known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cpu.h"
#include "limbs.h"
#include "ntt.h"
#if defined(__x86_64__)
#include "lanes_avx2.h"
#endif

namespace vantorel::detail {
namespace {

enum class Shape { Random, Nines, Sparse };

std::vector<Limb> limbs(size_t n, Shape shape, std::mt19937_64& random) {
    std::vector<Limb> result(n);
    for (Limb& limb : result) {
        switch (shape) {
        case Shape::Random: limb = static_cast<Limb>(random() % kBase); break;
        case Shape::Nines: limb = kBase - 1; break;
        case Shape::Sparse: limb = random() % 4 == 0 ? static_cast<Limb>(random() % kBase) : 0; break;
        }
    }
    if (!result.empty() && result.back() == 0)
        result.back() = 1;
    return result;
}

std::string show(const std::vector<Limb>& v) {
    std::string text;
    for (size_t k = 0; k < std::min<size_t>(v.size(), 4); ++k)
        text += std::to_string(v[k]) + ",";
    return text + "... (" + std::to_string(v.size()) + " limbs)";
}

std::vector<Limb> schoolbook(const std::vector<Limb>& u, const std::vector<Limb>& v) {
    std::vector<Limb> product(u.size() + v.size());
    mulSchoolbook(product.data(), u.data(), u.size(), v.data(), v.size());
    return product;
}

// Multiplying by one limb: each kernel against the plain carry chain. The
// ripple operand (5, 4, 4, ... times 10^9 - 1) makes every limb sum to
// 10^9 - 1 before the carry from below arrives, so a carry runs through all.
TEST(MulByLimb, KernelsAgreeWithThePlainCarryChain) {
    std::mt19937_64 random(7);
    using Kernel = Limb (*)(Limb*, const Limb*, size_t, Limb);
    std::vector<std::pair<const char*, Kernel>> kernels = {{"portable", mulByLimbPortable}};
#if defined(__x86_64__)
    if (hasAvx512())
        kernels.emplace_back("avx512", mulByLimbAvx512);
#endif
    const Limb factors[] = {0, 1, 2, 7, 123456789, kBase - 1, static_cast<Limb>(random() % kBase)};
    std::vector<size_t> sizes;
    for (size_t n = 0; n <= 40; ++n)
        sizes.push_back(n);
    sizes.insert(sizes.end(), {1000, 4099});
    for (size_t n : sizes) {
        for (int shape = 0; shape < 4; ++shape) {
            std::vector<Limb> u = shape < 3 ? limbs(n, static_cast<Shape>(shape), random) : std::vector<Limb>(n, 4);
            if (shape == 3 && n > 0)
                u[0] = 5;
            for (Limb f : factors) {
                std::vector<Limb> expected(n);
                std::uint64_t carry = 0;
                for (size_t i = 0; i < n; ++i) {
                    const std::uint64_t t = std::uint64_t{u[i]} * f + carry;
                    expected[i] = static_cast<Limb>(t % kBase);
                    carry = t / kBase;
                }
                for (const auto& [name, kernel] : kernels) {
                    std::vector<Limb> product(n);
                    const Limb out = kernel(product.data(), u.data(), n, f);
                    ASSERT_EQ(product, expected) << name << " n=" << n << " shape " << shape << " f=" << f;
                    ASSERT_EQ(out, carry) << name << " n=" << n << " shape " << shape << " f=" << f;
                    std::vector<Limb> inPlace = u;  // rp == up
                    kernel(inPlace.data(), inPlace.data(), n, f);
                    ASSERT_EQ(inPlace, expected) << name << " in place, n=" << n;
                }
            }
        }
    }
}

// The register kernels for short operands against the column array, for every
// operand length it takes (both sides of each block of rows), products that
// end inside and at the edge of a block of eight columns, and the all-nines
// operands whose columns reach the kernel's bounds.
TEST(MulShort, RegisterKernelsAgreeWithTheColumns) {
    using Kernel = void (*)(Limb*, const Limb*, size_t, const Limb*, size_t);
    std::vector<std::pair<const char*, Kernel>> kernels;
#if defined(__x86_64__)
    if (hasAvx512())
        kernels.emplace_back("avx512", mulShortAvx512);
    if (hasAvx2())
        kernels.emplace_back("avx2", mulShortAvx2);
#endif
    if (kernels.empty())
        GTEST_SKIP() << "the processor has neither AVX-512 nor AVX2";
    std::mt19937_64 random(64);
    for (size_t vn = 1; vn <= kShortOperandLimbs; ++vn) {
        for (const size_t un : {vn, vn + 1, vn + 7, vn + 8, size_t{1000}, size_t{5000}}) {
            for (const Shape shape : {Shape::Random, Shape::Nines, Shape::Sparse}) {
                const std::vector<Limb> u = limbs(un, shape, random);
                const std::vector<Limb> v = limbs(vn, shape, random);
                std::vector<Limb> expected(un + vn);
                mulColumns(expected.data(), u.data(), un, v.data(), vn);
                for (const auto& [name, kernel] : kernels) {
                    std::vector<Limb> product(un + vn + 8, 7);
                    kernel(product.data(), u.data(), un, v.data(), vn);
                    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), product.begin()))
                        << name << ": " << show(u) << " x " << show(v);
                    ASSERT_EQ(product[un + vn], 7u) << name << " wrote past the product, " << un << " x " << vn;
                }
            }
        }
    }
}

#if defined(__x86_64__)
// The exact split of lanes below 2^38 rests on one constant: every multiple of
// 10^9 in range and its neighbours, the top of the range and random lanes.
[[gnu::target("avx2,fma")]] static void splitSmall(const std::uint64_t* x, std::uint64_t* q, std::uint64_t* r) {
    __m256i quotient, remainder;
    splitSmallLanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x)), quotient, remainder);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), quotient);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(r), remainder);
}

TEST(LanesAvx2, SmallLanesSplitExactly) {
    if (!hasAvx2())
        GTEST_SKIP() << "the processor lacks AVX2";
    constexpr std::uint64_t kTop = (std::uint64_t{1} << 38) - 1;
    std::vector<std::uint64_t> lanes = {0, 1, kTop, kTop - 1};
    for (std::uint64_t k = 1; k * kBase <= kTop; ++k)
        lanes.insert(lanes.end(), {k * kBase - 1, k * kBase, k * kBase + 1});
    std::mt19937_64 random(38);
    for (int k = 0; k < 4000; ++k)
        lanes.push_back(random() & kTop);
    while (lanes.size() % 4 != 0)
        lanes.push_back(kTop);
    for (size_t k = 0; k < lanes.size(); k += 4) {
        std::uint64_t q[4], r[4];
        splitSmall(lanes.data() + k, q, r);
        for (size_t l = 0; l < 4; ++l) {
            ASSERT_EQ(q[l], lanes[k + l] / kBase) << lanes[k + l];
            ASSERT_EQ(r[l], lanes[k + l] % kBase) << lanes[k + l];
        }
    }
}
#endif

// Lazy limbs against 128-bit arithmetic, from limbs at the top of their range
// (the bound that keeps them lazy) and from normalised ones, with the largest
// factor they take; settled, they are the normalised product.
TEST(MulByLimbLazy, KeepsTheValueAndItsBound) {
    std::mt19937_64 random(32);
    using Kernel = Limb (*)(Limb*, const Limb*, size_t, Limb);
    std::vector<std::pair<const char*, Kernel>> kernels = {{"portable", mulByLimbLazyPortable}};
#if defined(__x86_64__)
    if (hasAvx512())
        kernels.emplace_back("avx512", mulByLimbLazyAvx512);
    if (hasAvx512Ifma())
        kernels.emplace_back("avx512 ifma", mulByLimbLazyIfma);
    if (hasAvx2())
        kernels.emplace_back("avx2", mulByLimbLazyAvx2);
#endif
    for (const size_t n : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{17}, size_t{1000}}) {
        for (const Limb f : {Limb{1}, Limb{7}, Limb{123456789}, Limb{500'000'000}, Limb{500'000'001}, kLazyFactorMax}) {
            // Limbs at the top of their range, normalised ones, and small ones
            // between zeros (quotients of 0 below remainders of 0).
            for (const int shape : {0, 1, 2}) {
                const bool full = shape == 1;
                std::vector<Limb> u(n);
                for (size_t i = 0; i < n; ++i)
                    u[i] = full        ? ~Limb{0} - static_cast<Limb>(random() % 3)
                           : shape == 0 ? static_cast<Limb>(random() % kBase)
                           : i % 2      ? 0
                                        : static_cast<Limb>(random() % 1000);
                for (const auto& [name, kernel] : kernels) {
                    std::vector<Limb> lazy = u;
                    const Limb top = kernel(lazy.data(), lazy.data(), n, f);
                    lazy.push_back(top);
                    // Both sides as sum limb[i] 10^(9i), compared limb by limb once settled.
                    std::vector<Limb> expected = u;
                    expected.push_back(0);
                    unsigned __int128 carry = 0;
                    for (Limb& limb : expected) {
                        const unsigned __int128 t = static_cast<unsigned __int128>(limb) * f + carry;
                        limb = static_cast<Limb>(t % kBase);
                        carry = t / kBase;
                    }
                    while (carry) {
                        expected.push_back(static_cast<Limb>(carry % kBase));
                        carry /= kBase;
                    }
                    normalise(expected);
                    settleLazy(lazy);
                    ASSERT_EQ(lazy, expected) << name << " n=" << n << " f=" << f << " shape " << shape;
                }
            }
        }
    }
}

// Wide lazy limbs (base 10^18, each below 2^64) through three passes, from
// limbs at the top of 2^64, normalised ones and sparse small ones, against
// the value carried in 128-bit arithmetic on nine-digit limbs.
TEST(MulByWideLazy, KeepsTheValueThroughPasses) {
    std::mt19937_64 random(18);
    for (const size_t n : {size_t{1}, size_t{2}, size_t{9}, size_t{500}}) {
        for (const Limb f : {Limb{1}, Limb{7}, Limb{123456789}, kLazyFactorMax, kBase - 1}) {
            for (const int shape : {0, 1, 2}) {
                std::vector<WideLimb> wide(n);
                for (size_t i = 0; i < n; ++i)
                    wide[i] = shape == 1   ? ~WideLimb{0} - random() % 3
                              : shape == 0 ? random() % kWideBase
                              : i % 2      ? 0
                                           : random() % 1000;
                // The same value on nine-digit limbs, each wide limb spread
                // over the two limbs it stands for and the one above.
                std::vector<unsigned __int128> expected(2 * n + 1);
                for (size_t i = 0; i < n; ++i) {
                    expected[2 * i] += wide[i] % kBase;
                    expected[2 * i + 1] += wide[i] / kBase % kBase;
                    expected[2 * i + 2] += wide[i] / kWideBase;
                }
                for (int pass = 0; pass < 3; ++pass) {
                    const WideLimb top = mulByWideLazy(wide.data(), wide.data(), wide.size(), f);
                    if (top)
                        wide.push_back(top);
                    for (auto& limb : expected)
                        limb *= f;
                }
                std::vector<Limb> settled;
                unsigned __int128 carry = 0;
                for (const auto limb : expected) {
                    carry += limb;
                    settled.push_back(static_cast<Limb>(carry % kBase));
                    carry /= kBase;
                }
                for (; carry; carry /= kBase)
                    settled.push_back(static_cast<Limb>(carry % kBase));
                normalise(settled);
                ASSERT_EQ(settleWideLazy(wide), settled) << "n=" << n << " f=" << f << " shape " << shape;
            }
        }
    }
}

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

// The checking build (tools/test's second run) keeps the kernels' asserts:
// a broken contract stops there instead of giving a wrong product.
TEST(Contracts, AreCheckedInTheCheckingBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "this build leaves asserts out (the checking build runs this)";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<Limb> product(4);
    const Limb one = 1;
    EXPECT_DEATH(mulSchoolbook(product.data(), &one, 0, &one, 1), "un >= 1");
    // A product written over its own operand.
    EXPECT_DEATH(multiplyInto(product.data(), product.data(), 2, &one, 1), "productApart");
#endif
}

// The primitives on whole arrays, where a carry or a borrow runs through
// every limb: each row is a + b = sum, checked as an addition and as both
// subtractions.
TEST(Primitives, CarriesAndBorrowsRunThroughEveryLimb) {
    const Limb top = kBase - 1;
    struct Case {
        const char* what;
        std::vector<Limb> a, b, sum;
    };
    const Case cases[] = {
        {"carry through nines", {top, top, top}, {1}, {0, 0, 0, 1}},
        {"carry out of equal lengths", {top, top}, {1, top}, {0, top, 1}},
        {"no carry", {5, 7}, {4, 2}, {9, 9}},
        {"nothing added", {3, 1}, {}, {3, 1}},
        {"a longer than b, carry stops", {top, 8, 1}, {2}, {1, 9, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Limb> sum = c.a;
        sum.resize(c.sum.size(), 0);
        addInto(sum.data(), sum.size(), c.b.data(), c.b.size());
        EXPECT_EQ(sum, c.sum) << c.what;

        std::vector<Limb> difference = c.sum;
        subInto(difference.data(), difference.size(), c.b.data(), c.b.size());
        normalise(difference);
        EXPECT_EQ(difference, c.a) << c.what;

        std::vector<Limb> b = c.a;  // sum - a in a's place
        b.resize(c.sum.size(), 0);
        subFrom(b.data(), c.sum.data(), c.sum.size());
        normalise(b);
        EXPECT_EQ(b, c.b) << c.what;

        EXPECT_EQ(compare(c.sum, c.a), c.b.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(compare(c.a, c.sum), c.b.empty() ? 0 : -1) << c.what;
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

// Residues of a limb array's value, each computed from its limbs alone (no
// product of long arrays), so a product of any size can be checked against
// its operands': mod 10^9 - 1 the sum of the limbs (the base is 1 there),
// mod 10^9 + 1 their alternating sum (the base is -1), and mod the prime
// 2^61 - 1 by Horner's rule.
struct Residues {
    static constexpr std::uint64_t kBelow = kBase - 1, kAbove = kBase + 1, kPrime = (std::uint64_t{1} << 61) - 1;
    std::uint64_t below = 0, above = 0, prime = 0;
    bool operator==(const Residues&) const = default;

    explicit Residues(const std::vector<Limb>& v) {
        for (size_t i = 0; i < v.size(); ++i) {
            below = (below + v[i]) % kBelow;
            above = (above + (i % 2 == 0 ? v[i] : kAbove - v[i])) % kAbove;
        }
        for (auto limb = v.rbegin(); limb != v.rend(); ++limb)
            prime = static_cast<std::uint64_t>((static_cast<unsigned __int128>(prime) * kBase + *limb) % kPrime);
    }
    Residues times(const Residues& other) const {
        Residues product = *this;
        product.below = below * other.below % kBelow;
        product.above = above * other.above % kAbove;
        product.prime = static_cast<std::uint64_t>(static_cast<unsigned __int128>(prime) * other.prime % kPrime);
        return product;
    }
};

// u * (10^(9n) - 1) = u * 10^(9n) - u, limb by limb with a borrow: the product
// by n limbs of nines in full, without a multiplication.
std::vector<Limb> timesNines(const std::vector<Limb>& u, size_t n) {
    std::vector<Limb> result(u.size() + n);
    std::int64_t borrow = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        std::int64_t limb = (i >= n ? std::int64_t{u[i - n]} : 0) - (i < u.size() ? std::int64_t{u[i]} : 0) - borrow;
        borrow = limb < 0 ? 1 : 0;
        result[i] = static_cast<Limb>(limb + borrow * std::int64_t{kBase});
    }
    return result;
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

TEST(Conversions, DigitsTimesAPowerOfTen) {
    const std::string digits = "1234567890123456789";
    for (const size_t zeros : {size_t{0}, size_t{1}, size_t{8}, size_t{9}, size_t{10}, size_t{26}, size_t{27}}) {
        ASSERT_EQ(toLimbs(digits, zeros), toLimbs(digits + std::string(zeros, '0'))) << zeros;
        ASSERT_EQ(toDigits(toLimbs(digits, zeros)), digits + std::string(zeros, '0')) << zeros;
    }
    EXPECT_TRUE(toLimbs("000", 20).empty());
    EXPECT_TRUE(toLimbs("", 5).empty());
}

// Nine digits are written and read eight at a time in a 64-bit word: every
// place of the eight must carry, and a character that is not a digit, in any
// place, must read as 0 as it does one at a time.
TEST(Conversions, NineDigitsAtOnce) {
    std::mt19937_64 random(17);
    std::vector<Limb> values = {0, 1, 9, 10, 99, 100, 9999, 10000, 99999999, 100000000, 123456789, 909090909, kBase - 1};
    for (int k = 0; k < 2000; ++k)
        values.push_back(static_cast<Limb>(random() % kBase));
    for (const Limb value : values) {
        char text[10] = {};
        writeNineDigits(text, value);
        char expected[10];
        std::snprintf(expected, sizeof expected, "%09u", value);
        ASSERT_EQ(std::string(text, 9), std::string(expected, 9));
        ASSERT_EQ(readNineDigits(text), value) << text;
    }
    for (size_t place = 0; place < 9; ++place) {
        for (const char other : {'.', '/', ':', ' ', '\xb0', 'a'}) {
            std::string text = "987654321";
            text[place] = other;
            std::string zero = "987654321";
            zero[place] = '0';
            ASSERT_EQ(readNineDigits(text.data()), readNineDigits(zero.data())) << text;
            ASSERT_EQ(toLimbs("1" + text), toLimbs("1" + zero)) << text;
        }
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

}  // namespace
}  // namespace vantorel::detail

namespace vantorel::detail {
namespace {

// Newton's division against long division, with remainders at both ends of
// their range and divisors that make the reciprocal's rounding matter.
TEST(NewtonDivision, AgreesWithLongDivision) {
    std::mt19937_64 random(99);
    struct Size {
        size_t numerator, divisor;
    };
    const Size sizes[] = {{130, 64}, {200, 65}, {400, 66}, {1000, 300}, {900, 300}, {1300, 1000}, {2100, 1000}, {3001, 1500}, {1500, 1499}};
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

}  // namespace
}  // namespace vantorel::detail
