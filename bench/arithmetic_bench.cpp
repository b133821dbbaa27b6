// Timings of the text routines per operation and operand size, with the heap
// vantorel-calc and the window keep (freed memory kept for the next
// allocation): a repeated product reuses its memory, as a second command
// does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "cpu.h"
#include "commands.h"
#include "decimal.h"
#include "large_pages.h"
#include "limbs.h"
#include "ntt.h"
#include "ntt_field.h"
#include "scripted_runtime.h"

namespace {

const bool keptFreedMemory = [] {
    vantorel::runtime::keepFreedMemory();
    return true;
}();

std::string randomDigits(size_t length, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string digits(length, '0');
    for (char& c : digits)
        c = static_cast<char>('0' + random() % 10);
    if (!digits.empty() && digits.front() == '0')
        digits.front() = '1';
    return digits;
}

void BM_AddNumbers(benchmark::State& state) {
    const std::string a = randomDigits(static_cast<size_t>(state.range(0)), 1);
    const std::string b = randomDigits(static_cast<size_t>(state.range(0)), 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::AddNumbers(a, b));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_AddNumbers)->RangeMultiplier(10)->Range(10, 10'000'000)->Unit(benchmark::kMillisecond);

void BM_SubtractNumbers(benchmark::State& state) {
    const std::string a = randomDigits(static_cast<size_t>(state.range(0)), 3);
    const std::string b = randomDigits(static_cast<size_t>(state.range(0)) - 1, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::SubtractNumbers(a, b));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_SubtractNumbers)->RangeMultiplier(10)->Range(10, 10'000'000)->Unit(benchmark::kMillisecond);

void BM_MultiplyNumbers(benchmark::State& state) {
    const std::string a = randomDigits(static_cast<size_t>(state.range(0)), 5);
    const std::string b = randomDigits(static_cast<size_t>(state.range(0)), 6);
    for (auto _ : state) {
        std::string x = a;
        std::string y = b;
        benchmark::DoNotOptimize(vantorel::MultiplyNumbers(x, y));
    }
}
BENCHMARK(BM_MultiplyNumbers)->RangeMultiplier(10)->Range(10, 100'000)->Unit(benchmark::kMillisecond);

// A 1,000-digit dividend by a short or a long divisor, to state.range(1) decimals.
void BM_DivideNumbers(benchmark::State& state) {
    const std::string a = randomDigits(1000, 7);
    const std::string b = randomDigits(static_cast<size_t>(state.range(0)), 8);
    const std::string decimals = std::to_string(state.range(1));
    vantorel::runtime::ScriptedRuntime rt;
    for (auto _ : state) {
        rt.answer(decimals);
        benchmark::DoNotOptimize(vantorel::DivideNumbers(a, b, rt));
    }
}
BENCHMARK(BM_DivideNumbers)
    ->Args({1, 1'000'000})
    ->Args({18, 1'000'000})
    ->Args({100, 100'000})
    ->Args({10'000, 10'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Long multiplication against the transforms on square products of n limbs,
// where the kNttThreshold of each family sits (VANTOREL_KERNELS).
namespace {
std::vector<vantorel::detail::Limb> randomLimbs(size_t n, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<vantorel::detail::Limb> limbs(n);
    for (auto& limb : limbs)
        limb = static_cast<vantorel::detail::Limb>(random() % vantorel::detail::kBase);
    return limbs;
}

void BM_MultiplyLimbs(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto u = randomLimbs(n, 1);
    const auto v = randomLimbs(n, 2);
    std::vector<vantorel::detail::Limb> product(2 * n);
    for (auto _ : state) {
        if (state.range(1) == 0)
            vantorel::detail::mulSchoolbook(product.data(), u.data(), n, v.data(), n);
        else
            vantorel::detail::ntt::multiply(product.data(), u.data(), n, v.data(), n);
        benchmark::DoNotOptimize(product.data());
    }
}
BENCHMARK(BM_MultiplyLimbs)
    ->ArgNames({"limbs", "transform"})
    ->ArgsProduct({{50, 100, 125, 150, 200, 400, 600, 800, 1600, 3200}, {0, 1}})
    ->Args({11112, 1})
    ->Args({111112, 1})
    ->Args({1111112, 1})
    ->Unit(benchmark::kMicrosecond);
}  // namespace

// A long operand times a short one: the register kernel against the column
// array (kShortOperandLimbs is where the first stops).
namespace {
void BM_MultiplyShort(benchmark::State& state) {
    const size_t un = 50'000;
    const size_t vn = static_cast<size_t>(state.range(0));
    const auto u = randomLimbs(un, 7);
    const auto v = randomLimbs(vn, 8);
    std::vector<vantorel::detail::Limb> product(un + vn);
    // registers: 0 the column array, 1 AVX-512, 2 AVX2.
    const auto kernel = state.range(1) == 0   ? vantorel::detail::mulColumns
                        : state.range(1) == 1 ? vantorel::detail::mulShortAvx512
                                              : vantorel::detail::mulShortAvx2;
    if ((state.range(1) == 1 && !vantorel::detail::hasAvx512()) ||
        (state.range(1) == 2 && !vantorel::detail::hasAvx2())) {
        state.SkipWithError("the processor lacks the instructions");
        return;
    }
    for (auto _ : state) {
        kernel(product.data(), u.data(), un, v.data(), vn);
        benchmark::DoNotOptimize(product.data());
    }
}
BENCHMARK(BM_MultiplyShort)
    ->ArgNames({"limbs", "registers"})
    ->ArgsProduct({{2, 4, 8, 12, 16, 17, 24, 32, 48, 64, 96, 128}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
}  // namespace

// Products a little past a power of two, in one set of transforms or cut
// into two of half the length (multiplyInto does that from
// kPiecesFromTransform on).
namespace {
void BM_MultiplyHalves(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto u = randomLimbs(n, 5);
    const auto v = randomLimbs(n, 6);
    std::vector<vantorel::detail::Limb> product(2 * n);
    for (auto _ : state) {
        if (state.range(1) == 0)
            vantorel::detail::ntt::multiply(product.data(), u.data(), n, v.data(), n);
        else
            vantorel::detail::multiplyInPieces(product.data(), u.data(), n, v.data(), n,
                                               vantorel::detail::ntt::transformLength(2 * n - 1) / 2 - n + 1);
        benchmark::DoNotOptimize(product.data());
    }
}
BENCHMARK(BM_MultiplyHalves)
    ->ArgNames({"limbs", "halves"})
    ->ArgsProduct({{1'112, 2'200, 9'000, 18'000, 36'000, 70'000, 140'000, 560'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
}  // namespace

// A table of roots longer than those kept, made for one product (a
// 10,000,000-digit product makes three of 2^21 entries).
namespace {
void BM_RootTables(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        const auto table = vantorel::detail::ntt::F1::roots(n);
        benchmark::DoNotOptimize(table->data());
    }
}
BENCHMARK(BM_RootTables)->ArgName("entries")->Arg(1 << 19)->Arg(1 << 21)->Unit(benchmark::kMillisecond);
}  // namespace

// A balanced product `past` percent longer than a transform length, over
// the next length (wrapped 0) or over that one, its top coefficients wrapped
// and taken back out (wrapped 1; kWrappedFrom, kWrappedWork).
namespace {
void BM_MultiplyPastALength(benchmark::State& state) {
    using namespace vantorel::detail;
    const size_t length = static_cast<size_t>(state.range(0)) * static_cast<size_t>(100 + state.range(1)) / 100;
    const size_t n = (length + 1) / 2;
    const auto u = randomLimbs(n, 7);
    const auto v = randomLimbs(n, 8);
    std::vector<Limb> product(2 * n);
    const size_t below = ntt::transformLengthBelow(2 * n - 1);
    const ntt::ProductPlan plan = state.range(2) == 0 ? ntt::ProductPlan{ntt::transformLength(2 * n - 1), 0}
                                                      : ntt::ProductPlan{below, 2 * n - 1 - below};
    for (auto _ : state) {
        ntt::multiply(product.data(), u.data(), n, v.data(), n, plan);
        benchmark::DoNotOptimize(product.data());
    }
}
BENCHMARK(BM_MultiplyPastALength)
    ->ArgNames({"length", "past", "wrapped"})
    ->ArgsProduct(
        {{1 << 8, 3 << 8, 1 << 10, 1 << 12, 3 << 12, 1 << 14, 3 << 16, 1 << 18, 1 << 21}, {1, 5, 10, 20, 30}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
}  // namespace

// A 333,334-limb operand (3,000,000 digits, a power's running value) by a
// short prepared factor (a power's base), in one set of transforms or in
// pieces fitted to the factor: transforms of 2, 4, 8 or 16 times the factor
// (rounded up to a power of two; kPieceTransforms).
namespace {
void BM_MultiplyUnbalanced(benchmark::State& state) {
    const size_t un = 333'334;
    const size_t vn = static_cast<size_t>(state.range(0));
    const auto u = randomLimbs(un, 7);
    const auto v = randomLimbs(vn, 8);
    std::vector<vantorel::detail::Limb> product(un + vn);
    const size_t times = static_cast<size_t>(state.range(1));
    // Made once, as a power makes its base's; the first product makes its
    // transforms.
    vantorel::detail::ntt::PreparedFactor factor(v, std::max<size_t>(times, 1));
    factor.multiply(product.data(), u.data(), un);
    for (auto _ : state) {
        if (times == 0)
            vantorel::detail::ntt::multiply(product.data(), u.data(), un, v.data(), vn);
        else
            factor.multiply(product.data(), u.data(), un);
        benchmark::DoNotOptimize(product.data());
    }
}
BENCHMARK(BM_MultiplyUnbalanced)
    ->ArgNames({"factor", "pieces"})
    ->ArgsProduct({{1'112, 11'112}, {0, 2, 4, 8, 16}})
    ->Unit(benchmark::kMillisecond);

// A long operand (100,000 limbs) by a short one, by long multiplication and
// by the short one's transforms made once for pieces of the long one (as a
// power's passes and a long product by a short operand take them): where
// they meet when one operand is far longer (kNttThresholdUnbalanced*).
void BM_MultiplyLongByShort(benchmark::State& state) {
    const size_t un = 100'000;
    const size_t vn = static_cast<size_t>(state.range(0));
    const auto u = randomLimbs(un, 9);
    const auto v = randomLimbs(vn, 10);
    std::vector<vantorel::detail::Limb> product(un + vn);
    vantorel::detail::ntt::PreparedFactor factor(v);
    factor.multiply(product.data(), u.data(), un);
    for (auto _ : state) {
        if (state.range(1) == 0)
            vantorel::detail::mulSchoolbook(product.data(), u.data(), un, v.data(), vn);
        else
            factor.multiply(product.data(), u.data(), un);
        benchmark::DoNotOptimize(product.data());
    }
}
BENCHMARK(BM_MultiplyLongByShort)
    ->ArgNames({"short", "transforms"})
    ->ArgsProduct({{64, 96, 128, 160, 200, 250, 300, 359}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
}  // namespace

// Long division against Newton's reciprocal: a quotient of q limbs by a
// divisor of n limbs, first as long as the divisor, then across both
// lengths, where a long quotient moves their meeting point far down
// (kNewtonDivisorLimbs, kNewtonQuotientLimbs, kNewtonWork).
namespace {
void BM_DivideLimbs(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto u = randomLimbs(n + static_cast<size_t>(state.range(1)), 3);
    auto v = randomLimbs(n, 4);
    v.back() = v.back() ? v.back() : 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(state.range(2) == 0 ? vantorel::detail::divide(u, v)
                                                     : vantorel::detail::divideNewton(u, v));
    }
}
void squareDivisions(benchmark::internal::Benchmark* b) {
    for (const int n : {40, 60, 80, 100, 125, 250, 500, 1000, 2000, 4000})
        for (const int newton : {0, 1})
            b->Args({n, n, newton});
}
BENCHMARK(BM_DivideLimbs)
    ->ArgNames({"limbs", "quotient", "newton"})
    ->Apply(squareDivisions)
    ->ArgsProduct({{4, 6, 8, 12, 16, 24, 40, 79, 80, 125, 250, 1'000}, {8, 16, 32, 64, 256, 1'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
// compare.py's division of 200,000 by 100,000 digits to 100,000 decimals.
BENCHMARK(BM_DivideLimbs)
    ->ArgNames({"limbs", "quotient", "newton"})
    ->Args({11'112, 22'222, 1})
    ->Unit(benchmark::kMicrosecond);
}  // namespace
