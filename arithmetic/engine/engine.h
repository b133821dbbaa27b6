// The limb engine's face to the routines above it: stopping a calculation,
// and the family of processor kernels it runs. The engine itself (limbs.h,
// ntt.h, stop.h) is internal to the arithmetic.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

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
// loops outside the arithmetic (converting a field's text) that stop the
// same way.
void stopIfRequested();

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

}  // namespace vantorel
