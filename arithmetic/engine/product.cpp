// Internal to the arithmetic: which method multiplies two limb arrays, by
// their sizes: long multiplication, transforms, or transforms in pieces.
#include <algorithm>
#include <cassert>
#include <vector>

#include "kernels.h"
#include "engine.h"
#include "limbs.h"
#include "ntt.h"
#include "stop.h"

namespace vantorel::detail {

size_t nttThreshold() { return kernels().nttThreshold; }

size_t nttThresholdUnbalanced() { return kernels().nttThresholdUnbalanced; }

bool byTransforms(size_t un, size_t vn) {
    return vn >= (un >= kUnbalancedProduct * vn ? nttThresholdUnbalanced() : nttThreshold());
}

void multiplyInto(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1 && productApart(rp, up, un, vp, vn));
    checkStop();
    if (un < vn) {
        std::swap(up, vp);
        std::swap(un, vn);
    }
    if (!byTransforms(un, vn)) {
        mulSchoolbook(rp, up, un, vp, vn);
        return;
    }
    const size_t maxLength = ntt::maxLength();
    if (un >= kUnbalancedProduct * vn && vn <= maxLength / kPieceTransforms / 2) {
        // Far longer than the other: the short one's transforms made once,
        // for pieces of the long one fitted to it.
        ntt::PreparedFactor factor(std::vector<Limb>(vp, vp + vn));
        factor.multiply(rp, up, un);
        return;
    }
    if (un + vn - 1 <= maxLength) {
        // A product a little longer than a power of two pads its transforms
        // to nearly twice its length. Two products of half that transform
        // length then do less work (2 (n/2) log(n/2) < n log n) in half the
        // memory: cut the longer operand in two where they suffice.
        const size_t n = ntt::transformLength(un + vn - 1);
        const size_t half = n / 2;
        if (n >= kPiecesFromTransform && half > vn && 2 * (half - vn + 1) >= un) {
            multiplyInPieces(rp, up, un, vp, vn, half - vn + 1);
            return;
        }
        ntt::multiply(rp, up, un, vp, vn);
        return;
    }
    // Longer than one set of transforms takes.
    multiplyInPieces(rp, up, un, vp, vn, maxLength / 2);
}

void multiplyInPieces(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn, size_t piece) {
    assert(un >= 1 && vn >= 1 && piece >= 1 && productApart(rp, up, un, vp, vn));
    std::fill(rp, rp + un + vn, 0);
    std::vector<Limb> partial;
    for (size_t offset = 0; offset < un; offset += piece) {
        const size_t length = std::min(piece, un - offset);
        partial.resize(length + vn);
        multiplyInto(partial.data(), up + offset, length, vp, vn);
        addInto(rp + offset, un + vn - offset, partial.data(), partial.size());
    }
}

std::vector<Limb> multiply(std::span<const Limb> u, std::span<const Limb> v) {
    if (u.empty() || v.empty())
        return {};
    std::vector<Limb> product(u.size() + v.size());
    multiplyInto(product.data(), u.data(), u.size(), v.data(), v.size());
    normalise(product);
    return product;
}

}  // namespace vantorel::detail

namespace vantorel::engine {

std::string productDigits(std::string_view a, std::string_view b) {
    return detail::toDigits(detail::multiply(detail::toLimbs(a), detail::toLimbs(b)));
}

}  // namespace vantorel::engine
