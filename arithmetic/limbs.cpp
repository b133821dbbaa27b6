// Internal to the arithmetic: conversions and kernels on base-10^9 limbs.
#include "limbs.h"

#include "ntt.h"
#include "stop.h"

#include <immintrin.h>

#include <algorithm>
#include <cassert>

namespace vantorel::detail {

using Wide = std::uint64_t;

// Each product up[i] * f (< 10^18) splits into its high and low limb on its
// own; what links one step to the next is only the previous high limb and a
// carry of 0 or 1 (low + high + carry < 2 * 10^9 + 1 fits a limb), so the
// divisions run side by side instead of one after the other through the carry.
//
// mulByLimbFrom does limbs [from, n), given the high limb and the carry that
// limb from - 1 passed on.
static Limb mulByLimbFrom(Limb* rp, const Limb* up, size_t from, size_t n, Limb f, Limb high, Limb carry) {
    for (size_t i = from; i < n; ++i) {
        const Wide t = Wide{up[i]} * f;
        const Limb h = static_cast<Limb>(t / kBase);
        const Limb sum = static_cast<Limb>(t - Wide{h} * kBase) + high + carry;
        carry = sum >= kBase;
        rp[i] = sum - carry * kBase;
        high = h;
    }
    return high + carry;  // high <= (10^9 - 1)^2 / 10^9 < 10^9 - 1
}

Limb mulByLimbPortable(Limb* rp, const Limb* up, size_t n, Limb f) { return mulByLimbFrom(rp, up, 0, n, f, 0, 0); }

// Eight limbs a step. Per lane: t = u * f exactly in 64 bits; the quotient by
// 10^9 estimated in doubles (t < 2^60 converts with an error of at most 64,
// so t / 10^9 comes out within 10^-6 and its truncation is off by at most
// one), then corrected by the remainder's sign and size. Each lane adds the
// high limb of the lane below and that lane's carry of 0 or 1; a sum that
// still reaches 10^9 (the lane was 10^9 - 1 before its carry: rare) is left
// as 10^9 and settled by one plain pass at the end.
//
// (GCC 12 warns of the intrinsics' own undefined pass-through operands.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::target("avx512f,avx512dq")]] Limb mulByLimbAvx512(Limb* rp, const Limb* up, size_t n, Limb f) {
    const __m512i factor = _mm512_set1_epi64(f);
    const __m512i base = _mm512_set1_epi64(kBase);
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512d inverse = _mm512_set1_pd(1e-9);
    __m512i previousHigh = zero;  // lane 7: the high limb below the block
    __mmask8 previousCarry = 0;   // bit 7: the carry out of the limb below the block
    __mmask8 unsettled = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512i u = _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + i)));
        const __m512i t = _mm512_mul_epu32(u, factor);
        __m512i q = _mm512_cvttpd_epu64(_mm512_mul_pd(_mm512_cvtepu64_pd(t), inverse));
        __m512i r = _mm512_sub_epi64(t, _mm512_mul_epu32(q, base));
        const __mmask8 under = _mm512_cmplt_epi64_mask(r, zero);
        r = _mm512_mask_add_epi64(r, under, r, base);
        q = _mm512_mask_sub_epi64(q, under, q, one);
        const __mmask8 over = _mm512_cmpge_epi64_mask(r, base);
        r = _mm512_mask_sub_epi64(r, over, r, base);
        q = _mm512_mask_add_epi64(q, over, q, one);
        // Lane k gets the high limb of lane k - 1 (lane 0: of the block below).
        __m512i sum = _mm512_add_epi64(r, _mm512_alignr_epi64(q, previousHigh, 7));
        const __mmask8 carry = _mm512_cmpge_epi64_mask(sum, base);
        sum = _mm512_mask_sub_epi64(sum, carry, sum, base);
        const __mmask8 carryIn = static_cast<__mmask8>((carry << 1) | (previousCarry >> 7));
        sum = _mm512_mask_add_epi64(sum, carryIn, sum, one);
        unsettled |= _mm512_cmpeq_epi64_mask(sum, base);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rp + i), _mm512_cvtepi64_epi32(sum));
        previousHigh = q;
        previousCarry = carry;
    }
    Limb high = 0;
    Limb carry = 0;
    if (i > 0) {
        alignas(64) std::uint64_t lanes[8];
        _mm512_store_si512(lanes, previousHigh);
        high = static_cast<Limb>(lanes[7]);
        carry = (previousCarry >> 7) & 1;
    }
    Limb out = mulByLimbFrom(rp, up, i, n, f, high, carry);
    if (unsettled) {
        Limb settle = 0;
        for (size_t k = 0; k < n; ++k) {
            const Limb sum = rp[k] + settle;
            settle = sum >= kBase;
            rp[k] = sum - settle * kBase;
        }
        out += settle;
    }
    return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {
using MulByLimb = Limb (*)(Limb*, const Limb*, size_t, Limb);
MulByLimb chooseMulByLimb() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
        return mulByLimbAvx512;
    return mulByLimbPortable;
}
}  // namespace

Limb mulByLimb(Limb* rp, const Limb* up, size_t n, Limb f) {
    static const MulByLimb chosen = chooseMulByLimb();
    return chosen(rp, up, n, f);
}

namespace {

Limb digitValue(char c) { return c >= '0' && c <= '9' ? static_cast<Limb>(c - '0') : 0; }

// Writes exactly nine digits of value (< 10^9), with leading zeros.
void writeNine(char* out, Limb value) {
    for (int k = kLimbDigits - 1; k >= 0; --k) {
        out[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// qp[0, un) = floor(up / d) for a single-limb divisor, in one pass.
void divideByLimb(Limb* qp, const Limb* up, size_t un, Limb d) {
    Wide remainder = 0;
    for (size_t i = un; i-- > 0;) {
        if (i % kStopInterval == 0)
            checkStop();
        const Wide current = remainder * kBase + up[i];
        qp[i] = static_cast<Limb>(current / d);
        remainder = current % d;
    }
}

// Long division (Knuth, TAOCP vol. 2, 4.3.1, algorithm D) in base 10^9.
// Requires vn >= 2, un >= vn, v normalised. qp receives un - vn + 1 limbs.
void divideLong(Limb* qp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    // D1: scale both operands by f so that the divisor's top limb is at least
    // kBase / 2; the quotient is unchanged, and the trial quotient below is
    // then at most two above the true digit.
    const Limb f = kBase / (vp[vn - 1] + 1);
    std::vector<Limb> v(vn);
    std::vector<Limb> u(un + 1);
    [[maybe_unused]] const Limb vCarry = mulByLimb(v.data(), vp, vn, f);
    assert(vCarry == 0);
    u[un] = mulByLimb(u.data(), up, un, f);
    const Wide vTop = v[vn - 1];
    const Wide vNext = v[vn - 2];
    assert(vTop >= kBase / 2);

    for (size_t j = un - vn + 1; j-- > 0;) {
        if (j % 16 == 0)
            checkStop();  // each step is vn limbs of work
        // D3: trial quotient from the top two limbs, corrected by the third.
        // Bounds: num < 10^18, qhat * vNext <= 10^9 * 10^9, rhat * kBase + u < 2 * 10^18.
        const Wide num = Wide{u[j + vn]} * kBase + u[j + vn - 1];
        Wide qhat = num / vTop;
        Wide rhat = num % vTop;
        while (qhat >= kBase || qhat * vNext > rhat * kBase + u[j + vn - 2]) {
            --qhat;
            rhat += vTop;
            if (rhat >= kBase)
                break;
        }
        // D4: multiply and subtract.
        Wide carry = 0;
        std::int64_t borrow = 0;
        for (size_t i = 0; i < vn; ++i) {
            const Wide p = qhat * v[i] + carry;
            carry = p / kBase;
            std::int64_t t = std::int64_t{u[i + j]} - static_cast<std::int64_t>(p % kBase) - borrow;
            borrow = t < 0;
            if (borrow)
                t += kBase;
            u[i + j] = static_cast<Limb>(t);
        }
        std::int64_t top = std::int64_t{u[j + vn]} - static_cast<std::int64_t>(carry) - borrow;
        // D6: qhat was one too large (rare): add the divisor back once.
        if (top < 0) {
            --qhat;
            Limb c = 0;
            for (size_t i = 0; i < vn; ++i) {
                const Limb s = u[i + j] + v[i] + c;
                c = s >= kBase;
                u[i + j] = s - c * kBase;
            }
            top += c;
        }
        assert(top == 0);  // the remainder is below the divisor, which has vn limbs
        u[j + vn] = static_cast<Limb>(top);
        qp[j] = static_cast<Limb>(qhat);
    }
}

}  // namespace

std::vector<Limb> toLimbs(std::string_view digits, size_t zeros) {
    // The digits followed by `zeros` zeros: the last zeros / 9 limbs are 0,
    // the rest are the digits followed by the remaining zeros % 9 zeros.
    const size_t low = zeros / kLimbDigits;
    const size_t upper = digits.size() + zeros % kLimbDigits;
    std::vector<Limb> limbs(low + (upper + kLimbDigits - 1) / kLimbDigits);
    size_t end = upper;
    for (size_t i = low; i < limbs.size(); ++i) {
        if ((i - low) % (kStopInterval / kLimbDigits) == 0)
            checkStop();
        const size_t begin = end >= kLimbDigits ? end - kLimbDigits : 0;
        const size_t digitsEnd = std::min(end, digits.size());
        Limb value = 0;
        for (size_t k = begin; k < digitsEnd; ++k)
            value = value * 10 + digitValue(digits[k]);
        for (size_t k = std::max(begin, digitsEnd); k < end; ++k)
            value *= 10;
        limbs[i] = value;
        end = begin;
    }
    normalise(limbs);
    return limbs;
}

std::string toDigits(std::span<const Limb> limbs) {
    if (limbs.empty())
        return {};
    std::string top = std::to_string(limbs.back());
    std::string digits;
    appendStoppable(digits, top.size() + (limbs.size() - 1) * kLimbDigits, '0');
    std::copy(top.begin(), top.end(), digits.begin());
    char* out = digits.data() + top.size();
    for (size_t i = limbs.size() - 1; i-- > 0; out += kLimbDigits) {
        if (i % (kStopInterval / kLimbDigits) == 0)
            checkStop();
        writeNine(out, limbs[i]);
    }
    return digits;
}

void normalise(std::vector<Limb>& limbs) {
    while (!limbs.empty() && limbs.back() == 0)
        limbs.pop_back();
}

namespace {

// out[j] += up[j] * v: the bulk of long multiplication, in wide vectors where
// the processor has them.
[[gnu::target_clones("avx512f", "avx2", "default")]] void addRow(Wide* out, const Limb* up, size_t un, Wide v) {
    for (size_t j = 0; j < un; ++j)
        out[j] += up[j] * v;
}

}  // namespace

void mulSchoolbook(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    assert(un >= 1 && vn >= 1);
    if (vn == 1) {
        rp[un] = mulByLimb(rp, up, un, vp[0]);
        return;
    }
    std::fill(rp, rp + un + vn, 0);
    // Rows are summed kRowBlock at a time in 64-bit columns and carried once:
    // 16 (10^9 - 1)^2 + 10^9 + a carry below 1.7 * 10^10 stays under 2^64.
    constexpr size_t kRowBlock = 16;
    thread_local std::vector<Wide> columns;  // kept: a power multiplies once a pass
    if (columns.size() < un + kRowBlock)
        columns.resize(un + kRowBlock);
    for (size_t i0 = 0; i0 < vn; i0 += kRowBlock) {
        const size_t rows = std::min(kRowBlock, vn - i0);
        std::fill(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(un + rows), 0);
        checkStop();
        for (size_t r = 0; r < rows; ++r) {
            if (un >= kStopInterval / 4)
                checkStop();  // a row of this length is a millisecond or more
            addRow(columns.data() + r, up, un, vp[i0 + r]);
        }
        Limb* row = rp + i0;
        Wide carry = 0;
        for (size_t k = 0; k < un + rows; ++k) {
            const Wide sum = columns[k] + row[k] + carry;
            row[k] = static_cast<Limb>(sum % kBase);
            carry = sum / kBase;
        }
        for (size_t k = un + rows; carry; ++k) {
            assert(i0 + k < un + vn);
            const Wide sum = row[k] + carry;
            row[k] = static_cast<Limb>(sum % kBase);
            carry = sum / kBase;
        }
    }
}

void multiplyInto(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn) {
    checkStop();
    if (un < vn) {
        std::swap(up, vp);
        std::swap(un, vn);
    }
    if (vn < kNttThreshold) {
        mulSchoolbook(rp, up, un, vp, vn);
        return;
    }
    if (un + vn - 1 <= ntt::kMaxLength) {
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
    multiplyInPieces(rp, up, un, vp, vn, ntt::kMaxLength / 2);
}

void multiplyInPieces(Limb* rp, const Limb* up, size_t un, const Limb* vp, size_t vn, size_t piece) {
    std::fill(rp, rp + un + vn, 0);
    std::vector<Limb> partial;
    for (size_t offset = 0; offset < un; offset += piece) {
        const size_t length = std::min(piece, un - offset);
        partial.resize(length + vn);
        multiplyInto(partial.data(), up + offset, length, vp, vn);
        // Add the piece's product in at its place.
        Limb carry = 0;
        size_t k = 0;
        for (; k < partial.size(); ++k) {
            const Limb sum = rp[offset + k] + partial[k] + carry;
            carry = sum >= kBase;
            rp[offset + k] = sum - carry * kBase;
        }
        for (; carry; ++k) {
            const Limb sum = rp[offset + k] + carry;
            carry = sum >= kBase;
            rp[offset + k] = sum - carry * kBase;
        }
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

std::vector<Limb> divide(std::span<const Limb> u, std::span<const Limb> v) {
    assert(!v.empty() && v.back() != 0);
    if (u.size() < v.size())
        return {};
    std::vector<Limb> quotient(u.size() - v.size() + 1);
    if (v.size() == 1)
        divideByLimb(quotient.data(), u.data(), u.size(), v[0]);
    else
        divideLong(quotient.data(), u.data(), u.size(), v.data(), v.size());
    normalise(quotient);
    return quotient;
}

}  // namespace vantorel::detail
