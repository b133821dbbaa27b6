// The power's running value, kept in the engine's form between passes.
//
// Write the base's digits as S * 10^t, S without trailing zeros (t counts the
// zeros at the end of the digit string, integer zeros included), and let d be
// its count of decimals. After k passes the value is
//
//     S^(k+1) * 10^((k+1) (t - d)),
//
// and S^(k+1) has no trailing zeros either: S lacks the factor 2 or the
// factor 5 (else it would end in 0), and so do its powers. So only S^(k+1) is
// multiplied, and the zeros are a count.
//
// Each pass of the text method is MultiplyNumbers(previous text, base): it
// counts D + d decimals, D those of the previous text, and fails with
// Overflow when that passes 32 bits. The first pass starts from the base's own
// text (D = d); later ones from a trimmed text, whose decimals are
// (k+1) (d - t) when positive and none otherwise (zero: "." or ""). The text
// of any pass is the trimmed form of the value, with a point exactly when d is
// above zero.
#include <limits>

#include "decimal.h"

namespace vantorel {

namespace {
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
}

struct RepeatedProduct::Engine {
    std::int64_t decimals = 0;                  // d
    std::int64_t trailingZeros = 0;             // t
    std::unique_ptr<engine::PowerValue> value;  // S^(passes + 1); none for a zero base
    std::int64_t passes = 0;

    // The decimals of the trimmed text after `after` passes, for after >= 1.
    std::int64_t trimmedDecimals(std::int64_t after) const {
        return !value ? 0 : std::max<std::int64_t>(0, (after + 1) * (decimals - trailingZeros));
    }
};

RepeatedProduct::RepeatedProduct(std::string base) : m_engine(std::make_unique<Engine>()) {
    Engine& e = *m_engine;
    e.decimals = StripPoint(base);
    const size_t significant = base.find_last_not_of('0');
    if (significant != std::string::npos) {
        e.trailingZeros = static_cast<std::int64_t>(base.size() - significant - 1);
        base.resize(significant + 1);
        e.value = std::make_unique<engine::PowerValue>(base);
    }
}

RepeatedProduct::~RepeatedProduct() = default;

void RepeatedProduct::multiplyOnce() {
    Engine& e = *m_engine;
    if (e.value)  // zero stays zero
        e.value->multiplyOnce();
    ++e.passes;  // only now: a pass stopped half-way leaves the value of the one before
}

std::string RepeatedProduct::text() const {
    const Engine& e = *m_engine;
    if (e.passes == 0)
        return PlacePoint((e.value ? e.value->digits() : std::string()) +
                              std::string(static_cast<size_t>(e.trailingZeros), '0'),
                          static_cast<std::int32_t>(e.decimals));
    // The count of every pass: the largest is the first's or the last's.
    const std::int64_t firstCount = 2 * e.decimals;
    const std::int64_t lastCount = (e.passes == 1 ? e.decimals : e.trimmedDecimals(e.passes - 1)) + e.decimals;
    if (std::max(firstCount, lastCount) > kMaxCount)
        throw ArithmeticOverflow();
    if (!e.value)
        return e.decimals > 0 ? "." : "";
    const std::int64_t shift = (e.passes + 1) * (e.trailingZeros - e.decimals);  // the power of ten
    std::string digits = e.value->digits();
    if (shift < 0)
        return PlacePoint(digits, static_cast<std::int32_t>(-shift));  // -shift <= lastCount
    digits.append(static_cast<size_t>(shift), '0');
    if (e.decimals > 0)
        digits.push_back('.');
    return digits;
}

}  // namespace vantorel
