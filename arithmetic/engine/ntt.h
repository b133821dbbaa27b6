// Internal to the arithmetic: multiplication of long limb arrays by
// number-theoretic transforms.
//
// The limbs (base 10^9) are the coefficients of two polynomials; their
// product's coefficients are computed exactly modulo three primes below 2^30
// and put together by Chinese remaindering. A coefficient is a sum of at most
// min(un, vn) products below 10^18, so with at most 2^22 terms it stays below
// 4.2 * 10^24, under the primes' product (about 1.5 * 10^25): the
// remaindering is exact for every length the transforms take.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "limbs.h"

namespace vantorel::detail::ntt {

// An allocator whose new elements are left as they are, not zeroed: each
// array of residues is written whole before it is read, and a pass of zeros
// over it would cost a tenth of a transform.
template <typename T>
struct LeftAsTheyAre : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = LeftAsTheyAre<U>;
    };
    LeftAsTheyAre() = default;
    template <typename U>
    LeftAsTheyAre(const LeftAsTheyAre<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
// Residues modulo one of the primes: a transform, a table of roots.
using Residues = std::vector<std::uint32_t, LeftAsTheyAre<std::uint32_t>>;

// The longest product, in limbs, one set of transforms computes.
inline constexpr size_t kMaxLength = size_t{1} << 23;
// Transforms are of lengths 2^k up to kLongestPowerOfTwo and 3 * 2^k up to
// kLongestTransform: the primes have roots of unity of order 3 * 2^22.
inline constexpr size_t kLongestPowerOfTwo = size_t{1} << 22;
inline constexpr size_t kLongestTransform = 3 * kLongestPowerOfTwo;

// The longest product that the methods above the transforms (product.cpp,
// PreparedFactor) give one set of them: kMaxLength, unless a test lowers it
// with a MaxLengthForTesting, so that the paths for longer products run on
// operands of a few thousand limbs.
size_t maxLength();
class MaxLengthForTesting {
public:
    explicit MaxLengthForTesting(size_t length);
    ~MaxLengthForTesting();
    MaxLengthForTesting(const MaxLengthForTesting&) = delete;
    MaxLengthForTesting& operator=(const MaxLengthForTesting&) = delete;

private:
    size_t m_previous;
};

// While one lives, the transforms run the scalar family's passes (one
// residue a vector, the family of processors without a vector family of
// their own), so that a test runs them on any processor.
class ScalarPassesForTesting {
public:
    ScalarPassesForTesting();
    ~ScalarPassesForTesting();
    ScalarPassesForTesting(const ScalarPassesForTesting&) = delete;
    ScalarPassesForTesting& operator=(const ScalarPassesForTesting&) = delete;
};

// The transform length for a product of this many coefficients: the least
// 2^k or 3 * 2^k that holds them, so that the padding is under half the
// product (under all of it with powers of two alone). A length 3m costs
// about as much as its pass into three and three of length m.
constexpr size_t transformLength(size_t productLength) {
    const size_t length = std::max<size_t>(productLength, 2);
    const size_t power = std::bit_ceil(length);
    const size_t thirds = 3 * std::bit_ceil((length + 2) / 3);
    return power <= kLongestPowerOfTwo ? std::min(power, thirds) : thirds;
}
static_assert(transformLength(kMaxLength) <= kLongestTransform);
// The longest transform length below `length`, 0 where there is none.
constexpr size_t transformLengthBelow(size_t length) {
    if (length <= 2)
        return 0;
    const size_t power = std::min(std::bit_floor(length - 1), kLongestPowerOfTwo);
    const size_t thirds = length > 3 ? 3 * std::bit_floor((length - 1) / 3) : 0;
    return std::max(power, std::min(thirds, kLongestTransform));
}
// Whether n is a length transforms take.
constexpr bool isTransformLength(size_t n) {
    return n >= 2 && n <= kLongestTransform && (std::has_single_bit(n) || (n % 3 == 0 && std::has_single_bit(n / 3)));
}

// How multiply transforms a product of un by vn limbs: over n coefficients,
// and where that is shorter than the product (un + vn - 1 = n + wrapped),
// cyclically, its top `wrapped` coefficients added to its lowest, which a
// product of the operands' lowest `wrapped` limbs gives apart, so that they
// can be taken back out. A product a little past a transform length is then
// a transform of that length and a far shorter one, instead of one of the
// next length, up to half as long again: chosen where the two do less work
// (kWrappedWork).
struct ProductPlan {
    size_t n;
    size_t wrapped;
};
ProductPlan productPlan(size_t un, size_t vn);

// rp[0, un + vn) = up * vp. Requires un, vn >= 1 and un + vn - 1 <= kMaxLength;
// rp overlaps neither operand.
void multiply(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn);
// The same by a plan of one's own (for tests and measurements): a transform
// length n at least un and vn, and wrapped = un + vn - 1 - n where n is
// shorter than the product, else 0.
void multiply(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn, const ProductPlan& plan);

// Makes the tables of roots for the transforms of a product of this many
// coefficients, where they are kept (up to kCachedRoots entries), so that a
// calculation whose products grow towards a known length (Newton's division)
// makes each table once instead of once for every length on the way.
void prepareRoots(size_t productLength);

// A factor whose transforms are kept, for multiplying many numbers by it: the
// power multiplies its running value by the same base once per pass, and a
// long operand is multiplied by a far shorter one in pieces. The piece length
// P is the transform length for kPieceTransforms times the factor's length
// n. A product whose own transform length (transformLength(un + n - 1))
// is above P, where P is at most kMaxLength, is cut into pieces of P - n + 1
// limbs of the longer operand (3 to 5 times the factor: 1,112 limbs give
// transforms of 6,144 and pieces of 5,033, 4.53 times), so that the factor's transforms are made once
// for all pieces and all passes, and each transform stays short; any other
// product is one set of transforms. The transforms of each length are made on
// first use and kept until a product needs another length.
class PreparedFactor {
public:
    // (pieceTransforms other than kPieceTransforms: for measuring.)
    explicit PreparedFactor(std::vector<Limb> limbs, size_t pieceTransforms = kPieceTransforms);
    const std::vector<Limb>& limbs() const { return m_limbs; }
    // rp[0, un + size) = up * factor. Requires un >= 1; rp overlaps neither.
    // A product of one set of transforms (un + size - 1 <= kPieceTransforms *
    // size, or a factor too long for pieces) requires un + size - 1 <=
    // maxLength().
    void multiply(Limb* rp, const Limb* up, size_t un);
    // Whether multiply takes an operand of un limbs.
    bool takes(size_t un) const { return un + m_limbs.size() - 1 <= maxLength() || m_pieceLength <= maxLength(); }

private:
    // rp[0, un + size) = up * factor with transforms of length n.
    void multiplyOnce(Limb* rp, const Limb* up, size_t un, size_t n);

    std::vector<Limb> m_limbs;
    size_t m_pieceLength;  // the transform length of a piece
    size_t m_length = 0;   // the transform length kept
    Residues m_transforms[3];
};

}  // namespace vantorel::detail::ntt
