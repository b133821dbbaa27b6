// The limb engine's fast algorithms against long multiplication, on both
// sides of every switch-over, at the transforms' coefficient bound, and for
// sizes too large for a slow check, against products known in closed form.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "arithmetic/limbs.h"
#include "arithmetic/ntt.h"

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

TEST(Transforms, APreparedFactorKeepsGivingTheSameProducts) {
    std::mt19937_64 random(11);
    ntt::PreparedFactor factor(limbs(150, Shape::Random, random));
    // The running value grows across transform lengths, as a power's does.
    std::vector<Limb> value = limbs(150, Shape::Random, random);
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<Limb> product(value.size() + factor.limbs().size());
        factor.multiply(product.data(), value.data(), value.size());
        ASSERT_EQ(product, schoolbook(value, factor.limbs())) << "pass " << pass;
        normalise(product);
        value = product;
    }
}

}  // namespace
}  // namespace vantorel::detail
