#include "stop.h"

#include <chrono>
#include <cstdint>

namespace vantorel {

namespace detail {

thread_local constinit const std::atomic<bool>* currentStopFlag = nullptr;
constinit std::atomic<bool> stopProbeActive = false;

namespace {

// The probe's state: shared by every thread, touched only while a probe lives.
constinit std::atomic<long> probeChecks = 0;
constinit std::atomic<long> probeRaiseAt = 0;
constinit std::atomic<std::atomic<bool>*> probeFlag = nullptr;
constinit std::atomic<std::int64_t> probeLongest = 0;
// When this thread last looked at its flag (or entered its scope); 0 when it
// has not since the probe began.
thread_local constinit std::int64_t lastCheckNs = 0;
thread_local constinit long lastCheckProbe = 0;
constinit std::atomic<long> probeGeneration = 0;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Ends this thread's stretch at now, and starts the next one.
void endStretch() {
    const std::int64_t now = nowNs();
    const long generation = probeGeneration.load(std::memory_order_relaxed);
    if (lastCheckProbe == generation && lastCheckNs != 0) {
        const std::int64_t stretch = now - lastCheckNs;
        std::int64_t longest = probeLongest.load(std::memory_order_relaxed);
        while (stretch > longest && !probeLongest.compare_exchange_weak(longest, stretch, std::memory_order_relaxed)) {
        }
    }
    lastCheckNs = now;
    lastCheckProbe = generation;
}

// Entering or leaving a scope moves a thread from flag `from` to flag `to`:
// the stretch under `from` ends there, and one under `to` starts (none under
// a scope of nullptr, whose work is meant to be unstoppable).
void scopeChange(const std::atomic<bool>* from, const std::atomic<bool>* to) {
    if (!stopProbeActive.load(std::memory_order_relaxed))
        return;
    if (from)
        endStretch();
    if (to) {
        lastCheckNs = nowNs();
        lastCheckProbe = probeGeneration.load(std::memory_order_relaxed);
    } else {
        lastCheckNs = 0;
    }
}

}  // namespace

void probeStopCheck() {
    endStretch();
    const long number = probeChecks.fetch_add(1, std::memory_order_relaxed) + 1;
    if (number == probeRaiseAt.load(std::memory_order_relaxed)) {
        if (std::atomic<bool>* flag = probeFlag.load(std::memory_order_relaxed))
            flag->store(true, std::memory_order_relaxed);
    }
}

}  // namespace detail

StopScope::StopScope(const std::atomic<bool>* flag) noexcept : m_previous(detail::currentStopFlag) {
    detail::scopeChange(m_previous, flag);
    detail::currentStopFlag = flag;
}

StopScope::~StopScope() {
    detail::scopeChange(detail::currentStopFlag, m_previous);
    detail::currentStopFlag = m_previous;
}

void stopIfRequested() { detail::checkStop(); }

StopCheckProbe::StopCheckProbe(std::atomic<bool>* flag, long raiseAt) {
    detail::probeChecks = 0;
    detail::probeLongest = 0;
    detail::probeFlag = flag;
    detail::probeRaiseAt = raiseAt;
    detail::probeGeneration.fetch_add(1);
    detail::stopProbeActive = true;
}

StopCheckProbe::~StopCheckProbe() {
    detail::stopProbeActive = false;
    detail::probeFlag = nullptr;
}

long StopCheckProbe::checks() const { return detail::probeChecks.load(); }

std::int64_t StopCheckProbe::longestStretch() const { return detail::probeLongest.load(); }

}  // namespace vantorel
