/*
 * Gives each thread its own current stop flag, which a scope installs and later puts back.
 */
#include "stop.h"

namespace vantorel {

namespace detail {
thread_local constinit const std::atomic<bool>* currentStopFlag = nullptr;
}  // namespace detail

StopScope::StopScope(const std::atomic<bool>* flag) noexcept : m_previous(detail::currentStopFlag) {
    detail::currentStopFlag = flag;
}

// Nested scopes must end innermost first, on the thread that made them.
StopScope::~StopScope() { detail::currentStopFlag = m_previous; }

void stopIfRequested() { detail::checkStop(); }

}  // namespace vantorel
