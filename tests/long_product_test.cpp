// A product longer than one set of transforms at its real size: operands of
// 37,800,000 digits each, 75,600,000 together, past the 2^23 limbs the
// transforms take at once. Checked by the residues of the operands and of
// the product, and for all nines in closed form. It takes a few seconds and
// a few hundred MiB, once, in the build as shipped (the sanitizers' build
// would take minutes; the arm64 run under QEMU leaves it out).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine_support.h"
#include "limbs.h"
#include "ntt.h"

namespace vantorel::detail {
namespace {

using namespace test_support;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(LongProduct, PastOneSetOfTransformsAtItsRealSize) {
    if (kSanitized)
        GTEST_SKIP() << "minutes under the sanitizers: the build as shipped runs this";
    const size_t n = 4'200'000;
    static_assert(2 * 4'200'000 - 1 > ntt::kMaxLength, "the product must be longer than one set of transforms");
    std::mt19937_64 random(29);
    const std::vector<Limb> u = limbs(n, Shape::Random, random);
    const std::vector<Limb> v = limbs(n, Shape::Random, random);
    std::vector<Limb> product(2 * n);
    multiplyInto(product.data(), u.data(), n, v.data(), n);
    EXPECT_EQ(Residues(product), Residues(u).times(Residues(v)));

    const std::vector<Limb> nines(n, kBase - 1);
    multiplyInto(product.data(), u.data(), n, nines.data(), n);
    EXPECT_TRUE(product == timesNines(u, n)) << show(u) << " x " << n << " limbs of nines";
}

}  // namespace
}  // namespace vantorel::detail
