// Time on both sides of every switch between methods, for the family of
// kernels in use (VANTOREL_KERNELS=avx512|avx2|generic): each row times the
// work a step below a switch and at it, as processor time, the least of five
// samples, and prints their ratio. The work itself grows by well under 1.1 times
// from one side to the other, so a ratio above that is a cliff.
//
//   switch_sweep
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine.h"
#include "limbs.h"
#include "tuning.h"

namespace {

using namespace vantorel;
using detail::Limb;

double processorSeconds() { return bench::seconds(CLOCK_PROCESS_CPUTIME_ID); }

// The least processor time of `work` in five samples, after a run to warm up
// and one to time; work of microseconds runs many times a sample (as many as fill about a
// millisecond), so that the clock's own cost and resolution do not weigh.
double leastOfFive(const std::function<void()>& work) {
    work();
    double start = processorSeconds();
    work();
    const double once = processorSeconds() - start;
    const int runs = static_cast<int>(std::clamp(1e-3 / std::max(once, 1e-9), 1.0, 10'000.0));
    double least = 1e30;
    for (int sample = 0; sample < 5; ++sample) {
        start = processorSeconds();
        for (int run = 0; run < runs; ++run)
            work();
        least = std::min(least, (processorSeconds() - start) / runs);
    }
    return least;
}

std::vector<Limb> randomLimbs(size_t n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<Limb> limbs(n);
    for (Limb& limb : limbs)
        limb = static_cast<Limb>(random() % detail::kBase);
    limbs.back() = std::max<Limb>(limbs.back(), 1);
    return limbs;
}

using bench::randomDigits;

// un x vn limbs by the product's own choice of method.
std::function<void()> product(size_t un, size_t vn) {
    return [u = randomLimbs(un, 1), v = randomLimbs(vn, 2), un, vn] {
        std::vector<Limb> rp(un + vn);
        detail::multiplyInto(rp.data(), u.data(), un, v.data(), vn);
    };
}

// A quotient of `quotient` digits by a divisor of `divisor` digits.
std::function<void()> quotient(size_t quotient, size_t divisor) {
    return [a = randomDigits(quotient + divisor, 3), b = randomDigits(divisor, 4)] { engine::quotientDigits(a, b, 0); };
}

// `passes` passes of a power of a one-limb base.
std::function<void()> power(const char* base, int passes) {
    return [base, passes] {
        engine::PowerValue value(base);
        for (int pass = 0; pass < passes; ++pass)
            value.multiplyOnce();
    };
}

void row(const char* what, const char* below, const std::function<void()>& before, const char* at,
         const std::function<void()>& after) {
    const double first = leastOfFive(before), second = leastOfFive(after);
    std::printf("| %s | %s: %.4f ms | %s: %.4f ms | %.2f |\n", what, below, first * 1e3, at, second * 1e3,
                second / first);
}

}  // namespace

int main() {
    const size_t ntt = detail::nttThreshold(), unbalanced = detail::nttThresholdUnbalanced();
    const size_t shortLimbs = detail::kShortOperandLimbs;
    std::printf("Switch points, %s kernels (processor time, least of five)\n\n", KernelFamilyInUse());
    std::printf("| switch | below | at | ratio |\n|---|---|---|---|\n");
    char below[64], at[64];
    std::snprintf(below, sizeof below, "%zu x %zu limbs", ntt - 1, ntt - 1);
    std::snprintf(at, sizeof at, "%zu x %zu", ntt, ntt);
    row("long multiplication to transforms", below, product(ntt - 1, ntt - 1), at, product(ntt, ntt));
    std::snprintf(below, sizeof below, "1,000,000 x %zu limbs", unbalanced - 1);
    std::snprintf(at, sizeof at, "1,000,000 x %zu", unbalanced);
    row("a short operand to transforms", below, product(1'000'000, unbalanced - 1), at, product(1'000'000, unbalanced));
    std::snprintf(below, sizeof below, "100,000 x %zu limbs", shortLimbs);
    std::snprintf(at, sizeof at, "100,000 x %zu", shortLimbs + 1);
    row("registers to the column array", below, product(100'000, shortLimbs), at, product(100'000, shortLimbs + 1));
    const size_t balanced = detail::kUnbalancedProduct * 2'000;
    std::snprintf(below, sizeof below, "%zu x 2,001 limbs", balanced - 8);
    std::snprintf(at, sizeof at, "%zu x 2,000", balanced);
    row("balanced to a prepared factor", below, product(balanced - 8, 2'001), at, product(balanced, 2'000));
    const size_t divisor = detail::kNewtonDivisorLimbs * 9;
    std::snprintf(below, sizeof below, "2,000,000 / %zu digits", divisor - 9);
    std::snprintf(at, sizeof at, "2,000,000 / %zu", divisor);
    row("long division to Newton's (divisor)", below, quotient(2'000'000, divisor - 9), at,
        quotient(2'000'000, divisor));
    const size_t quotientDigits = detail::kNewtonQuotientLimbs * 9;
    std::snprintf(below, sizeof below, "%zu / 100,000 digits", quotientDigits - 9);
    std::snprintf(at, sizeof at, "%zu / 100,000", quotientDigits);
    row("long division to Newton's (quotient)", below, quotient(quotientDigits - 9, 100'000), at,
        quotient(quotientDigits, 100'000));
    row("a one-limb base past 750,000,000", "749,999,999^3000", power("749999999", 3'000), "750,000,001^3000",
        power("750000001", 3'000));
    row("the largest one-limb base", "749,999,999^3000", power("749999999", 3'000), "999,999,999^3000",
        power("999999999", 3'000));
    // Lazy limbs are tightened more often as the base grows past 767,000,000:
    // the largest step between bases 10,000,000 apart up to 999,999,999.
    double steepest = 0, before = 0;
    std::string from, to, previous;
    for (int step = 0; step <= 25; ++step) {
        const std::string base = std::to_string(std::min(749'999'999 + 10'000'000 * step, 999'999'999));
        const double time = leastOfFive(power(base.c_str(), 3'000));
        if (step > 0 && time / before > steepest) {
            steepest = time / before;
            from = previous;
            to = base;
        }
        before = time;
        previous = base;
    }
    std::printf("| one-limb bases 750,000,000 to 999,999,999 (steepest step) | %s^3000 | %s^3000 | %.2f |\n",
                from.c_str(), to.c_str(), steepest);
    const size_t pieces = detail::kPiecesFromTransform / 2;
    std::snprintf(below, sizeof below, "%zu x %zu limbs", pieces - 1, pieces - 1);
    std::snprintf(at, sizeof at, "%zu x %zu", pieces, pieces);
    row("one transform to two halves", below, product(pieces - 1, pieces - 1), at, product(pieces, pieces));
    return 0;
}
