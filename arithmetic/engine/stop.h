// Internal to the engine: where a long calculation looks at its stop flag.
//
// The flag is the one the innermost StopScope (engine.h) of the calculating
// thread installed; without a scope nothing ever stops. Loops call checkStop
// at points a few milliseconds of work apart at most, so that a stop request
// ends the calculation within a fraction of the time a person notices.
// Throwing Canceled unwinds through containers only: whatever the calculation
// held is freed on the way out.
#pragma once

#include <atomic>

#include "engine.h"

namespace vantorel::detail {

extern thread_local constinit const std::atomic<bool>* currentStopFlag;
// Whether a StopCheckProbe lives.
extern constinit std::atomic<bool> stopProbeActive;

// Counts a check for the probe, raising its flag at its chosen check.
void probeStopCheck();

inline void checkStop() {
    const std::atomic<bool>* flag = currentStopFlag;
    if (!flag)
        return;
    if (stopProbeActive.load(std::memory_order_relaxed)) [[unlikely]]
        probeStopCheck();
    if (flag->load(std::memory_order_relaxed)) [[unlikely]]
        throw Canceled();
}

}  // namespace vantorel::detail
