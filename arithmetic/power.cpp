// The power's running value, kept as limbs between passes.
//
// With the base's digits B and its count of decimals d, the value after k
// passes is B^(k+1) / 10^((k+1) d). MultiplyNumbers would give it as
// PlacePoint(digits, count) with count the decimals of the previous text plus
// d; the trimmed form depends only on the value and on whether that count is
// above zero, which it is exactly when d is (the first pass starts from the
// base's own text, with d decimals). So the text of any pass is the trimmed
// form of the value with (k+1) d decimals.
#include <limits>

#include "decimal.h"
#include "limbs.h"
#include "ntt.h"

namespace vantorel {

struct RepeatedProduct::Engine {
    std::int64_t baseDecimals = 0;
    std::vector<detail::Limb> base;
    std::vector<detail::Limb> value;  // B^(passes + 1)
    std::vector<detail::Limb> next;
    std::unique_ptr<detail::ntt::PreparedFactor> prepared;  // the base's transforms, for a long base
    std::int64_t passes = 0;
};

RepeatedProduct::RepeatedProduct(std::string base) : m_engine(std::make_unique<Engine>()) {
    m_engine->baseDecimals = StripPoint(base);
    m_engine->base = detail::toLimbs(base);
    m_engine->value = m_engine->base;
    if (m_engine->base.size() >= detail::kNttThreshold)
        m_engine->prepared = std::make_unique<detail::ntt::PreparedFactor>(m_engine->base);
}

RepeatedProduct::~RepeatedProduct() = default;

void RepeatedProduct::multiplyOnce() {
    Engine& e = *m_engine;
    if (e.value.empty()) {
        ++e.passes;
        return;  // zero stays zero
    }
    const size_t length = e.value.size() + e.base.size();
    e.next.resize(length);
    if (e.prepared && e.value.size() >= detail::kNttThreshold && length - 1 <= detail::ntt::kMaxLength)
        e.prepared->multiply(e.next.data(), e.value.data(), e.value.size());
    else
        detail::multiplyInto(e.next.data(), e.value.data(), e.value.size(), e.base.data(), e.base.size());
    detail::normalise(e.next);
    e.value.swap(e.next);
    ++e.passes;  // only now: a pass stopped half-way leaves the value of the one before
}

std::string RepeatedProduct::text() const {
    const std::int64_t decimals = (m_engine->passes + 1) * m_engine->baseDecimals;
    if (decimals > std::numeric_limits<std::int32_t>::max())
        throw ArithmeticOverflow();
    return PlacePoint(detail::toDigits(m_engine->value), static_cast<std::int32_t>(decimals));
}

}  // namespace vantorel
