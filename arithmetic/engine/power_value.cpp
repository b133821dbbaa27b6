// The running value of a power S^(k + 1), kept between passes in the form
// that serves its base:
// - a one-limb base in lazy limbs (limbs.h), multiplied in place without a
//   carry passing from limb to limb, the largest a limb may be followed from
//   pass to pass so that they are tightened where the next pass needs it;
//   in wide lazy limbs where the family has no kernel for lazy limbs
//   (oneLimbPower);
// - a base as long as the transforms' threshold (against a far longer
//   operand) with its transforms prepared once (ntt::PreparedFactor), used
//   for the passes the transforms take (byTransforms) while they can take
//   the running value; any other pass is the plain product;
// - any other base by the plain product.
#include <cassert>

#include "engine.h"
#include "limbs.h"
#include "ntt.h"
#include "stop.h"

namespace vantorel::engine {

using detail::Limb;

struct PowerValue::State {
    std::vector<Limb> base;   // S
    std::vector<Limb> value;  // S^(passes + 1), unless wideValue holds it
    std::vector<Limb> next;
    std::vector<detail::WideLimb> wideValue;  // S^(passes + 1) in wide lazy limbs instead, where they serve
    std::unique_ptr<detail::ntt::PreparedFactor> prepared;  // the base's transforms, for a long base
    std::uint64_t lazyMax = 0;                              // the largest a lazy limb of value may be
    bool lazy = false;
    bool wide = false;
};

PowerValue::PowerValue(std::string_view base) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.base = detail::toLimbs(base);
    assert(!s.base.empty());
    if (s.base.size() == 1) {
        s.wide = detail::oneLimbPower() == detail::OneLimbPower::WideLazy;
        s.lazy = !s.wide;
        s.lazyMax = s.base[0];
    }
    if (s.wide)
        s.wideValue.assign(1, s.base[0]);
    else
        s.value = s.base;
    if (s.base.size() >= detail::nttThresholdUnbalanced())
        s.prepared = std::make_unique<detail::ntt::PreparedFactor>(s.base);
}

PowerValue::~PowerValue() = default;

void PowerValue::multiplyOnce() {
    State& s = *m_state;
    if (s.wide) {
        detail::checkStop();
        if (s.wideValue.size() == s.wideValue.capacity())
            s.wideValue.reserve(2 * s.wideValue.size());
        const detail::WideLimb top = detail::mulByWideLazy(s.wideValue.data(), s.wideValue.data(), s.wideValue.size(),
                                                           s.base[0]);
        if (top)
            s.wideValue.push_back(top);
        return;
    }
    if (s.lazy) {
        detail::checkStop();
        // In place: room for the new top limbs first (the tightening's and
        // the product's), so that nothing after the product can fail.
        if (s.value.size() + 1 >= s.value.capacity())
            s.value.reserve(2 * s.value.size() + 2);
        const Limb f = s.base[0];
        if (detail::lazyLimbAfter(s.lazyMax, f) > 0xFFFF'FFFF) {
            const Limb top = detail::tightenLazy(s.value.data(), s.value.size());
            if (top)
                s.value.push_back(top);
            s.lazyMax = detail::kTightLazyMax;
        }
        const Limb top = detail::mulByLimbLazy(s.value.data(), s.value.data(), s.value.size(), f);
        if (top)
            s.value.push_back(top);
        s.lazyMax = detail::lazyLimbAfter(s.lazyMax, f);
        return;
    }
    const size_t length = s.value.size() + s.base.size();
    s.next.resize(length);
    if (s.prepared && detail::byTransforms(s.value.size(), s.base.size()) && s.prepared->takes(s.value.size()))
        s.prepared->multiply(s.next.data(), s.value.data(), s.value.size());
    else
        detail::multiplyInto(s.next.data(), s.value.data(), s.value.size(), s.base.data(), s.base.size());
    detail::normalise(s.next);
    s.value.swap(s.next);  // only now: a pass stopped half-way leaves the value of the one before
}

std::string PowerValue::digits() const {
    const State& s = *m_state;
    if (s.wide)
        return detail::toDigits(detail::settleWideLazy(s.wideValue));
    if (s.lazy) {
        std::vector<Limb> settled = s.value;
        detail::settleLazy(settled);
        return detail::toDigits(settled);
    }
    return detail::toDigits(s.value);
}

}  // namespace vantorel::engine
