// The limb engine's kernels against the plain loops they stand for: by one
// limb, by a short operand, lazy limbs, the primitives on whole arrays and
// rows, conversions, and the contracts the checking build enforces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cpu.h"
#include "engine_support.h"
#include "limbs.h"
#if defined(__x86_64__)
#include "lanes_avx2.h"
#endif

namespace vantorel::detail {
namespace {

using namespace test_support;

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

#if defined(__x86_64__)
// The lazy kernels of each kind this processor runs, by name: AVX-512, with
// IFMA, and AVX2.
template <typename Kernel>
void addVectorKernels(std::vector<std::pair<const char*, Kernel>>& kernels, Kernel avx512, Kernel ifma, Kernel avx2) {
    if (hasAvx512())
        kernels.emplace_back("avx512", avx512);
    if (hasAvx512Ifma())
        kernels.emplace_back("avx512 ifma", ifma);
    if (hasAvx2())
        kernels.emplace_back("avx2", avx2);
}
#endif

// Lazy limbs against 128-bit arithmetic, from limbs at the top of the range a
// pass by f allows (all of 2^32, or tightened limbs for the largest factors)
// and from normalised ones; each limb out is within lazyLimbAfter's bound,
// and settled they are the normalised product.
TEST(MulByLimbLazy, KeepsTheValueAndItsBound) {
    std::mt19937_64 random(32);
    using Kernel = Limb (*)(Limb*, const Limb*, size_t, Limb);
    std::vector<std::pair<const char*, Kernel>> kernels = {{"portable", mulByLimbLazyPortable}};
#if defined(__x86_64__)
    addVectorKernels<Kernel>(kernels, mulByLimbLazyAvx512, mulByLimbLazyIfma, mulByLimbLazyAvx2);
#endif
    for (const size_t n : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{17}, size_t{1000}}) {
        for (const Limb f : {Limb{1}, Limb{7}, Limb{123456789}, Limb{500'000'000}, Limb{500'000'001}, Limb{750'000'000},
                             Limb{800'000'000}, kBase - 1}) {
            const std::uint64_t most = lazyLimbAfter(0xFFFF'FFFF, f) <= 0xFFFF'FFFF ? 0xFFFF'FFFF : kTightLazyMax;
            // Limbs at the top of their range, normalised ones, and small ones
            // between zeros (quotients of 0 below remainders of 0).
            for (const int shape : {0, 1, 2}) {
                const bool full = shape == 1;
                std::vector<Limb> u(n);
                for (size_t i = 0; i < n; ++i)
                    u[i] = full         ? static_cast<Limb>(most - random() % 3)
                           : shape == 0 ? static_cast<Limb>(random() % kBase)
                           : i % 2      ? 0
                                        : static_cast<Limb>(random() % 1000);
                for (const auto& [name, kernel] : kernels) {
                    std::vector<Limb> lazy = u;
                    const Limb top = kernel(lazy.data(), lazy.data(), n, f);
                    lazy.push_back(top);
                    ASSERT_LE(*std::max_element(lazy.begin(), lazy.end()), lazyLimbAfter(full ? most : kBase - 1, f))
                        << name << " n=" << n << " f=" << f << " shape " << shape;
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

// Tightening keeps the value of limbs anywhere below 2^32 and leaves each at
// most kTightLazyMax.
TEST(TightenLazy, KeepsTheValueAndLeavesRoomForAPass) {
    std::mt19937_64 random(9);
    using Kernel = Limb (*)(Limb*, size_t);
    std::vector<std::pair<const char*, Kernel>> kernels = {{"portable", tightenLazyPortable}};
#if defined(__x86_64__)
    addVectorKernels<Kernel>(kernels, tightenLazyAvx512, tightenLazyIfma, tightenLazyAvx2);
#endif
    for (const size_t n : {size_t{1}, size_t{2}, size_t{17}, size_t{1000}}) {
        // Anywhere below 2^32, at its top, and just past multiples of 10^9
        // (where an estimate of the multiple one short shows).
        for (const int shape : {0, 1, 2}) {
            std::vector<Limb> u(n);
            for (Limb& limb : u)
                limb = shape == 0   ? static_cast<Limb>(random())
                       : shape == 1 ? ~Limb{0} - static_cast<Limb>(random() % 3)
                                    : static_cast<Limb>(random() % 5 * kBase + random() % 3);
            std::vector<Limb> settled = u;
            settleLazy(settled);
            for (const auto& [name, kernel] : kernels) {
                std::vector<Limb> tight = u;
                tight.push_back(kernel(tight.data(), n));
                EXPECT_LE(*std::max_element(tight.begin(), tight.end()), kTightLazyMax)
                    << name << " n=" << n << " shape " << shape;
                settleLazy(tight);
                EXPECT_EQ(tight, settled) << name << " n=" << n << " shape " << shape;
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
        for (const Limb f : {Limb{1}, Limb{7}, Limb{123456789}, Limb{750'000'000}, kBase - 1}) {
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

// The rows long division adds and subtracts, a multiple of one limb: against
// a product by one limb added as a whole array, with carries and borrows that
// run through every limb (nines), and back again.
TEST(Primitives, RowsAddAndSubtractAMultipleOfOneLimb) {
    std::mt19937_64 random(5);
    for (const Shape shape : {Shape::Random, Shape::Nines, Shape::Sparse}) {
        for (const size_t n : {size_t{1}, size_t{2}, size_t{9}, size_t{100}}) {
            for (const Limb f : {Limb{0}, Limb{1}, Limb{2}, kBase - 1, static_cast<Limb>(random() % kBase)}) {
                const std::vector<Limb> r = limbs(n, shape, random);
                const std::vector<Limb> u = limbs(n, shape, random);
                std::vector<Limb> expected(n + 1);
                expected[n] = mulByLimbPortable(expected.data(), u.data(), n, f);
                addInto(expected.data(), n + 1, r.data(), n);

                std::vector<Limb> row = r;
                const Limb carry = addMulByLimb(row.data(), u.data(), n, f);
                row.push_back(carry);
                ASSERT_EQ(row, expected) << show(r) << " + " << show(u) << " * " << f;
                row.pop_back();
                // The low limbs less the same multiple: r again, borrowing
                // from above just what was carried there.
                EXPECT_EQ(subMulByLimb(row.data(), u.data(), n, f), carry) << show(r) << " * " << f;
                EXPECT_EQ(row, r) << show(u) << " * " << f;
            }
        }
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
    std::vector<Limb> values = {0,     1,        9,         10,        99,        100,      9999,
                                10000, 99999999, 100000000, 123456789, 909090909, kBase - 1};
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

}  // namespace
}  // namespace vantorel::detail
