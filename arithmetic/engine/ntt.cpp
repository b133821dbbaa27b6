// Internal to the arithmetic: three-prime number-theoretic transforms (the
// arithmetic modulo each prime in ntt_field.h, the passes written once over a
// family's lanes in ntt_passes.h). This file chooses the family, runs the
// transforms of a product and puts the residues together.
#include "ntt.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <vector>

#include "kernels.h"
#include "ntt_field.h"
#include "stop.h"
#include "tuning.h"

namespace vantorel::detail::ntt {

namespace {

// ScalarPassesForTesting's family while one lives.
constinit std::atomic<const TransformFamily*> familyForTesting = nullptr;

// The processor's family (kernels.h).
const TransformFamily& family() {
    const TransformFamily* forced = familyForTesting.load(std::memory_order_relaxed);
    return forced ? *forced : *kernels().transforms;
}

// The passes over prime P.
template <u32 P>
const PrimePasses& passes() {
    static_assert(P == kP1 || P == kP2 || P == kP3);
    return family().primes[P == kP1 ? 0 : P == kP2 ? 1 : 2];
}

// The inverse transforms run with the forward roots, which needs no table of
// their own (half the tables' memory, and on fresh memory half their page
// faults). A transform with w where one with w^-1 belongs gives coefficient k
// at (n - k) mod n; so each factor goes in mirrored the same way, limb i at
// (n - i) mod n, and the product comes out in order: the transforms of the
// mirrored factors are the factors' own read at -k, and so is their product.

// The limbs times `factor`, mirrored and zero-padded to n; room for
// `capacity` residues.
template <u32 P>
Residues filled(const Limb* up, size_t un, size_t n, u32 factor, size_t capacity) {
    assert(un >= 1 && un <= n && isTransformLength(n));
    // Filled a block at a time: on fresh memory the fill is no small part of
    // a transform. Limb 0 goes to 0, limbs un - 1 down to 1 to [n - un + 1, n).
    Residues a;
    a.reserve(std::max(n, capacity));
    const size_t top = n - un + 1;
    for (size_t at = 0; at < n; at += kStopInterval) {
        checkStop();
        const size_t end = std::min(n, at + kStopInterval);
        a.resize(end);  // not zeroed: written whole below
        if (at == 0)
            passes<P>().scale(a.data(), up + 1, 1, factor);
        const size_t zerosFrom = std::max<size_t>(at, 1), zerosTo = std::min(end, top);  // the padding
        if (zerosFrom < zerosTo)
            std::fill(a.data() + zerosFrom, a.data() + zerosTo, 0u);
        const size_t from = std::max(at, top);
        if (from < end)  // position p takes limb n - p
            passes<P>().scale(a.data() + from, up + (n - from) + 1, end - from, factor);
    }
    return a;
}

// The product's coefficients over P, from the limbs of one factor and the
// forward transform of the other (scaled by 1/n, scaledFactor): n of them,
// the cyclic product's (the coefficients from n on added to those n lower),
// with room for `capacity`.
template <u32 P>
Residues coefficients(const Limb* up, size_t un, const Residues& other, const typename Field<P>::Tables& tables,
                      size_t capacity = 0) {
    const size_t n = other.size();
    Residues a = filled<P>(up, un, n, Field<P>::montgomeryFactor(), capacity);
    passes<P>().product(a.data(), n, other.data(), tables.view());
    return a;
}

// The forward transform of a factor, scaled by 1/n for the product.
template <u32 P>
Residues transform(const Limb* vp, size_t vn, size_t n, const typename Field<P>::Tables& tables) {
    Residues a = filled<P>(vp, vn, n, Field<P>::scaledFactor(n), n);
    passes<P>().forward(a.data(), n, tables.view());
    return a;
}

// The three residues of each of the `coefficients` coefficients put together
// and carried into base-10^9 limbs: the residues mod P1 are in rp[0,
// coefficients), and rp[0, coefficients + 1) receives the product's limbs.
// The residues' memory is used for the work.
void combine(Limb* rp, size_t coefficients, Residues& r2, Residues& r3) {
    assert(r2.size() >= coefficients && r3.size() >= coefficients);
    for (size_t k = 0; k < coefficients; k += kStopInterval) {
        checkStop();
        family().garner(rp + k, r2.data() + k, r3.data() + k, std::min(kStopInterval, coefficients - k));
    }
    family().carry(rp, rp, r2.data(), r3.data(), coefficients);
}

// The residues mod P1 of the first `coefficients` coefficients, kept in the
// product's own limbs until the carrying (rp is apart from the operands), so
// that the third prime holds only its two transforms, its tables and the
// residues mod P2.
void keepFirstResidues(Limb* rp, size_t coefficients, const Residues& r1) {
    assert(r1.size() >= coefficients);
    std::copy_n(r1.data(), coefficients, rp);
}

}  // namespace

ProductPlan productPlan(size_t un, size_t vn) {
    const size_t length = un + vn - 1;
    const size_t whole = transformLength(length);
    const size_t n = transformLengthBelow(length);
    if (whole < kWrappedFrom || n < std::max(un, vn))
        return {whole, 0};
    const size_t wrapped = length - n;  // below both lengths, as n is at least either
    const size_t low = transformLength(2 * wrapped - 1);
    // A transform's work: n log2 n butterflies and a few passes over n, one
    // more for a length 3m (its pass into thirds).
    const auto work = [](size_t transform) {
        const double size = static_cast<double>(transform);
        return size * (std::log2(size) + (std::has_single_bit(transform) ? 2 : 3));
    };
    if (work(n) + work(low) > kWrappedWork * work(whole))
        return {whole, 0};
    return {n, wrapped};
}

namespace {

// The cyclic product c of length n (its coefficients from n on added to
// those n lower) put right by the product's lowest `wrapped` coefficients,
// `low`: coefficient n + k is c[k] - low[k], and coefficient k is low[k].
template <u32 P>
void unwrap(Residues& c, const Residues& low, size_t wrapped) {
    assert(low.size() >= wrapped);
    const size_t n = c.size();
    c.resize(n + wrapped);  // within the capacity reserved; written below
    for (size_t k = 0; k < wrapped; ++k) {
        if (k % kStopInterval == 0)
            checkStop();
        c[n + k] = Field<P>::sub(c[k], low[k]);
        c[k] = low[k];
    }
}

// The product's lowest `wrapped` coefficients summed directly, for a product
// wrapped by at most kDirectWrapped (its exact coefficients, reduced by each
// prime in turn): wrapped^2 / 2 products of limbs instead of three short
// products' transforms, their tables and arrays.
using LowCoefficients = std::array<unsigned __int128, kDirectWrapped>;
void sumLowestCoefficients(LowCoefficients& low, const Limb* up, const Limb* vp, size_t wrapped) {
    assert(wrapped <= kDirectWrapped);
    for (size_t k = 0; k < wrapped; ++k) {
        low[k] = 0;
        for (size_t i = 0; i <= k; ++i)
            low[k] += std::uint64_t{up[i]} * vp[k - i];
    }
}

// Each below kDirectWrapped * 10^18: its high word times 2^64 mod P, plus the
// low word's residue, stays within 64 bits.
template <u32 P>
Residues reduced(const LowCoefficients& low, size_t wrapped) {
    constexpr std::uint64_t kWordModP = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 64) % P);
    constexpr auto kHighest =
        static_cast<std::uint64_t>(static_cast<unsigned __int128>(kDirectWrapped) * (kBase - 1) * (kBase - 1) >> 64);
    static_assert(kHighest < (~std::uint64_t{0} - P) / kWordModP, "the sum below fits 64 bits");
    Residues residues(wrapped);
    for (size_t k = 0; k < wrapped; ++k) {
        const auto high = static_cast<std::uint64_t>(low[k] >> 64), word = static_cast<std::uint64_t>(low[k]);
        residues[k] = static_cast<u32>((high * kWordModP + word % P) % P);
    }
    return residues;
}

}  // namespace

// Memory: one prime at a time, so that at most the two transforms of the
// prime at hand, its tables of roots and the residues mod P2 are held, 3n
// words and the tables at the third prime, n the transform length (the
// residues mod P1 wait in rp). A wrapped product holds n + wrapped
// residues for the prime at hand, and makes its lowest coefficients (far
// shorter transforms) once the prime's long transforms have gone.
void multiply(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    multiply(rp, up, un, vp, vn, productPlan(un, vn));
}

void multiply(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn, const ProductPlan& plan) {
    assert(un >= 1 && vn >= 1 && un + vn - 1 <= maxLength() && productApart(rp, up, un, vp, vn));
    const size_t length = un + vn - 1;
    assert(isTransformLength(plan.n) && plan.n >= std::max(un, vn) && plan.n + plan.wrapped >= length);
    assert(plan.wrapped == 0 || plan.n + plan.wrapped == length);
    // The operands' lowest `wrapped` limbs (fewer than either has) give the
    // product's lowest coefficients.
    const size_t lowN = plan.wrapped != 0 ? transformLength(2 * plan.wrapped - 1) : 0;
    const bool direct = plan.wrapped != 0 && plan.wrapped <= kDirectWrapped;
    LowCoefficients lowest;  // its first `wrapped` where direct: no pass of zeros a product
    if (direct)
        sumLowestCoefficients(lowest, up, vp, plan.wrapped);
    if (plan.wrapped != 0 && !direct && lowN <= kCachedRoots) {
        // The short transforms' tables, kept for later products, made before
        // the long transforms' arrays. Made between them, what they keep in
        // the heap split the room those arrays leave: a 10,000,000-digit
        // product's text then took new memory above it (88 MiB at the peak
        // against 80, bench/memory.py).
        F1::tables(lowN);
        F2::tables(lowN);
        F3::tables(lowN);
    }
    const auto one = [&]<typename F>(F) {
        Residues product = [&] {
            const typename F::Tables tables = F::tables(plan.n);
            return coefficients<F::kPrime>(up, un, transform<F::kPrime>(vp, vn, plan.n, tables), tables, length);
        }();
        if (direct) {
            unwrap<F::kPrime>(product, reduced<F::kPrime>(lowest, plan.wrapped), plan.wrapped);
        } else if (plan.wrapped != 0) {  // the product's lowest coefficients, from the operands' lowest limbs
            const typename F::Tables tables = F::tables(lowN);
            unwrap<F::kPrime>(product,
                              coefficients<F::kPrime>(up, plan.wrapped,
                                                      transform<F::kPrime>(vp, plan.wrapped, lowN, tables), tables),
                              plan.wrapped);
        }
        return product;
    };
    keepFirstResidues(rp, length, one(F1{}));
    Residues r2 = one(F2{});
    Residues r3 = one(F3{});
    combine(rp, length, r2, r3);
}

void prepareRoots(size_t productLength) {
    // The powers of two: a table serves every shorter one.
    const size_t n = std::bit_ceil(std::min(productLength, kLongestPowerOfTwo));
    if (n > kCachedRoots)
        return;
    F1::roots(n);
    F2::roots(n);
    F3::roots(n);
}

namespace {
constinit std::atomic<size_t> currentMaxLength = kMaxLength;
}

size_t maxLength() { return currentMaxLength.load(std::memory_order_relaxed); }

MaxLengthForTesting::MaxLengthForTesting(size_t length) : m_previous(maxLength()) {
    assert(length >= 2 && length <= kMaxLength);
    currentMaxLength = length;
}

MaxLengthForTesting::~MaxLengthForTesting() { currentMaxLength = m_previous; }

ScalarPassesForTesting::ScalarPassesForTesting() {
    static const TransformFamily scalar = scalarFamily();
    familyForTesting = &scalar;
}

ScalarPassesForTesting::~ScalarPassesForTesting() { familyForTesting = nullptr; }

PreparedFactor::PreparedFactor(std::vector<Limb> limbs, size_t pieceTransforms)
    : m_limbs(std::move(limbs)), m_pieceLength(transformLength(pieceTransforms * m_limbs.size())) {}

void PreparedFactor::multiply(Limb* rp, const Limb* up, size_t un) {
    const size_t vn = m_limbs.size();
    assert(un >= 1 && vn >= 1 && !overlaps(rp, un + vn, up, un));
    const size_t whole = transformLength(un + vn - 1);
    if (whole <= m_pieceLength || m_pieceLength > maxLength()) {
        assert(un + vn - 1 <= maxLength());
        multiplyOnce(rp, up, un, whole);
        return;
    }
    // Pieces of up that fill transforms of the piece length with the factor,
    // each product put in at its place: written fresh above the product so
    // far, its low vn limbs added to that product's top.
    const size_t piece = m_pieceLength - vn + 1;
    std::vector<Limb> partial(piece + vn);
    for (size_t offset = 0; offset < un; offset += piece) {
        const size_t length = std::min(piece, un - offset);
        multiplyOnce(partial.data(), up + offset, length, m_pieceLength);
        const size_t overlap = offset == 0 ? 0 : vn;
        std::copy(partial.begin() + static_cast<std::ptrdiff_t>(overlap),
                  partial.begin() + static_cast<std::ptrdiff_t>(length + vn), rp + offset + overlap);
        addInto(rp + offset, length + vn, partial.data(), overlap);
    }
}

void PreparedFactor::multiplyOnce(Limb* rp, const Limb* up, size_t un, size_t n) {
    const size_t vn = m_limbs.size();
    const bool fresh = n != m_length;
    if (fresh)
        m_length = 0;  // a stop in between leaves no transforms claimed for n
    const auto one = [&]<typename F>(F, Residues& factor) {
        const typename F::Tables tables = F::tables(n);
        if (fresh)
            factor = transform<F::kPrime>(m_limbs.data(), vn, n, tables);
        return coefficients<F::kPrime>(up, un, factor, tables);
    };
    keepFirstResidues(rp, un + vn - 1, one(F1{}, m_transforms[0]));
    Residues r2 = one(F2{}, m_transforms[1]);
    Residues r3 = one(F3{}, m_transforms[2]);
    m_length = n;
    combine(rp, un + vn - 1, r2, r3);
}

}  // namespace vantorel::detail::ntt
