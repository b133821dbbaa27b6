// Internal to the transforms: the 128-bit family of arm64, NEON, four
// residues a vector; the Montgomery product widens the low and the high two
// lanes and keeps the high halves.
#if defined(__aarch64__)
#include <arm_neon.h>

#define LANES_TARGET
#include "ntt_passes.h"

namespace vantorel::detail::ntt {

namespace {

// Supplies the stateless lane operations from which the shared passes build their butterflies and
// Garner's digits; levels narrower than a vector go through split, a butterfly, then join.
struct NeonLanes {
    using V = uint32x4_t;
    static constexpr size_t kCount = 4;
    static constexpr size_t kRadix = 4;
    static V load(const u32* at) { return vld1q_u32(at); }
    static void store(u32* at, V v) { vst1q_u32(at, v); }
    static V splat(u32 value) { return vdupq_n_u32(value); }
    static V add(V a, V b) { return vaddq_u32(a, b); }
    static V sub(V a, V b) { return vsubq_u32(a, b); }
    // Where r < m the subtraction wraps to a value above r, so the unsigned minimum keeps r: with
    // m = 7, 9 gives 2 and 3 stays 3.
    static V below(V r, u32 m) { return vminq_u32(r, vsubq_u32(r, splat(m))); }
    static V addBack(V d, u32 m) { return vminq_u32(d, vaddq_u32(d, splat(m))); }
    static V montgomery(V a, V b, u32 m, u32 k) {
        const uint64x2_t low = vmull_u32(vget_low_u32(a), vget_low_u32(b));
        const uint64x2_t high = vmull_high_u32(a, b);
        const V q = vmulq_u32(vuzp1q_u32(vreinterpretq_u32_u64(low), vreinterpretq_u32_u64(high)), splat(k));
        const V mv = splat(m);
        // Adding q m clears each product's low word, so the high word is the exact quotient; with
        // a b < m 2^32 and m <= 2^31 the sum stays below 2^64.
        const uint64x2_t lowT = vmlal_u32(low, vget_low_u32(q), vget_low_u32(mv));
        const uint64x2_t highT = vmlal_high_u32(high, q, mv);
        return vuzp2q_u32(vreinterpretq_u32_u64(lowT), vreinterpretq_u32_u64(highT));
    }
    static V reversed(V v) {
        // Lanes 0 1 2 3 become 1 0 3 2, then 3 2 1 0.
        const V pairs = vrev64q_u32(v);
        return vextq_u32(pairs, pairs, 2);
    }
    // H = 2 pairs the 64-bit halves, H = 1 neighbouring residues.
    template <size_t H>
    static void split(V lo, V hi, V& x, V& y) {
        if constexpr (H == 2) {
            x = vcombine_u32(vget_low_u32(lo), vget_low_u32(hi));
            y = vcombine_u32(vget_high_u32(lo), vget_high_u32(hi));
        } else {
            // Residues 0..7 give x = 0 2 4 6 and y = 1 3 5 7; the zips in join undo exactly this
            // order.
            x = vuzp1q_u32(lo, hi);
            y = vuzp2q_u32(lo, hi);
        }
    }
    template <size_t H>
    static void join(V x, V y, V& lo, V& hi) {
        if constexpr (H == 2) {
            lo = vcombine_u32(vget_low_u32(x), vget_low_u32(y));
            hi = vcombine_u32(vget_high_u32(x), vget_high_u32(y));
        } else {
            lo = vzip1q_u32(x, y);
            hi = vzip2q_u32(x, y);
        }
    }
};

}  // namespace

// No wide lanes are given, so carrying into limbs falls back to ScalarWide, one coefficient at a
// time.
TransformFamily vector128Family() { return familyOf<NeonLanes>(); }

}  // namespace vantorel::detail::ntt

#endif  // __aarch64__
