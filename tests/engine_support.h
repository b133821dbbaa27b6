// What the engine's tests share: operands of a few shapes, a short way to
// show one, long multiplication to check against, and checks of a product of
// any length from its operands' residues.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "limbs.h"

namespace vantorel::detail::test_support {

enum class Shape { Random, Nines, Sparse };

inline std::vector<Limb> limbs(size_t n, Shape shape, std::mt19937_64& random) {
    std::vector<Limb> result(n);
    for (Limb& limb : result) {
        switch (shape) {
        case Shape::Random:
            limb = static_cast<Limb>(random() % kBase);
            break;
        case Shape::Nines:
            limb = kBase - 1;
            break;
        case Shape::Sparse:
            limb = random() % 4 == 0 ? static_cast<Limb>(random() % kBase) : 0;
            break;
        }
    }
    if (!result.empty() && result.back() == 0)
        result.back() = 1;
    return result;
}

inline std::string show(const std::vector<Limb>& v) {
    std::string text;
    for (size_t k = 0; k < std::min<size_t>(v.size(), 4); ++k)
        text += std::to_string(v[k]) + ",";
    return text + "... (" + std::to_string(v.size()) + " limbs)";
}

inline std::vector<Limb> schoolbook(const std::vector<Limb>& u, const std::vector<Limb>& v) {
    std::vector<Limb> product(u.size() + v.size());
    mulSchoolbook(product.data(), u.data(), u.size(), v.data(), v.size());
    return product;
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
inline std::vector<Limb> timesNines(const std::vector<Limb>& u, size_t n) {
    std::vector<Limb> result(u.size() + n);
    std::int64_t borrow = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        std::int64_t limb = (i >= n ? std::int64_t{u[i - n]} : 0) - (i < u.size() ? std::int64_t{u[i]} : 0) - borrow;
        borrow = limb < 0 ? 1 : 0;
        result[i] = static_cast<Limb>(limb + borrow * std::int64_t{kBase});
    }
    return result;
}

}  // namespace vantorel::detail::test_support
