// The limb engine's one face to the routines above it.
//
// The engine computes on whole numbers given as digit strings (the digits
// "0" to "9", most significant first, leading zeros allowed; the empty text
// is zero) and answers in digit strings: products, quotients and the running
// value of a power. Inside, numbers are arrays of limbs and the kernels are
// chosen for the processor; none of that shows here. Besides, this header
// gives what every long loop of the arithmetic shares: stopping a
// calculation, and mapping a large buffer's pages at once.
//
// The rest of the engine (limbs.h, ntt.h, stop.h, tuning.h...) is private to
// it: only its own tests and benchmarks add its folder.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace vantorel {

// A calculation stopped through its stop flag (StopScope).
class Canceled : public std::exception {
public:
    const char* what() const noexcept override { return "Canceled"; }
};

// While a StopScope lives, the calculations of the thread that made it watch
// *flag: soon after the flag becomes true (a few milliseconds of work at most)
// the routine running throws Canceled, having freed what it held. Scopes nest;
// a scope of nullptr makes what runs inside it unstoppable. The flag may be set
// from any thread.
class StopScope {
public:
    explicit StopScope(const std::atomic<bool>* flag) noexcept;
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

// Throws Canceled when the flag of the innermost StopScope is set: for long
// loops outside the engine (the text routines, converting a field's text)
// that stop the same way.
void stopIfRequested();

// Loops over digits or limbs look at the stop flag once per this many steps:
// about a millisecond of the plainest work (bench/stop_bench prints the
// longest stretch between two looks for each kind of calculation).
inline constexpr std::size_t kStopInterval = std::size_t{1} << 18;

// Asks the system to map the pages of a buffer that is about to be written
// whole, in one call rather than one page fault a page (a fault costs about
// twice as much on a virtual machine, a little more on bare hardware). Does
// nothing for a buffer below 64 KiB (kPrefaultBytes in the engine's tuning),
// or where the system has no such call.
void prefault(void* data, std::size_t bytes);

// For tests and benchmarks: while a StopCheckProbe lives, every look at a
// stop flag inside a StopScope of a flag, on any thread, is a numbered check.
// The probe counts them, keeps the longest stretch of a thread between two
// checks (the scope's start and end count as checks there), and when
// raiseAt > 0 sets *flag at check number raiseAt, so that a calculation
// stops at a chosen check whatever the machine's pace. One probe at a time.
class StopCheckProbe {
public:
    explicit StopCheckProbe(std::atomic<bool>* flag = nullptr, long raiseAt = 0);
    ~StopCheckProbe();
    StopCheckProbe(const StopCheckProbe&) = delete;
    StopCheckProbe& operator=(const StopCheckProbe&) = delete;

    long checks() const;
    // In nanoseconds.
    std::int64_t longestStretch() const;
};

// The family of processor kernels the arithmetic runs: "avx512", "avx2" or
// "generic" (the widest this processor has, or less where the environment
// variable VANTOREL_KERNELS asks for less).
const char* KernelFamilyInUse();

namespace engine {

// The digits of a * b, without leading zeros ("" for zero).
std::string productDigits(std::string_view a, std::string_view b);

// The digits of floor(a * 10^decimals / b) for a divisor b without leading
// zeros and not zero: at most a.size() + decimals digits, with leading zeros
// or without. The operands are taken so that their texts can be let go while
// the quotient is computed.
std::string quotientDigits(std::string a, std::string b, std::size_t decimals);

// The running value of a power S^(k + 1) after k passes of multiplying it by
// S, for a base S that is not zero. The engine keeps it in
// whatever form serves the base best between passes, and prepares once
// whatever depends only on the base.
class PowerValue {
public:
    explicit PowerValue(std::string_view base);
    ~PowerValue();
    PowerValue(const PowerValue&) = delete;
    PowerValue& operator=(const PowerValue&) = delete;

    // One pass. A stop (Canceled) leaves the value as it was before the pass.
    void multiplyOnce();
    // The digits of the value, without leading zeros.
    std::string digits() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace engine

}  // namespace vantorel
