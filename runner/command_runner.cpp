#include "command_runner.h"

#include <QMetaObject>

#include <utility>

#include "engine.h"

namespace vantorel {

namespace {
// About one frame of a 60 Hz screen.
constexpr int kStatusPaceMs = 16;
}  // namespace

CommandRunner::CommandRunner(QObject* parent) : QObject(parent) {
    m_pace.setInterval(kStatusPaceMs);
    connect(&m_pace, &QTimer::timeout, this, &CommandRunner::drain);
    m_worker = std::thread([this] { workerLoop(); });
}

CommandRunner::~CommandRunner() { shutdown(); }

bool CommandRunner::start(std::function<void()> command) {
    if (m_busy || m_closing)
        return false;
    m_busy = true;
    m_stop = false;
    m_pace.start();
    {
        const std::lock_guard lock(m_jobMutex);
        m_job = std::move(command);
    }
    m_jobReady.notify_one();
    return true;
}

void CommandRunner::stop() {
    if (m_busy)
        m_stop = true;
}

void CommandRunner::close() {
    m_stop = true;
    {
        // Under the lock, so that a call() about to wait sees it.
        const std::lock_guard lock(m_callMutex);
        m_closing = true;
    }
    m_callDone.notify_all();
}

void CommandRunner::shutdown() {
    close();
    {
        const std::lock_guard lock(m_jobMutex);
        m_quit = true;
    }
    m_jobReady.notify_one();
    if (m_worker.joinable())
        m_worker.join();
    m_pace.stop();
    const std::lock_guard lock(m_stepsMutex);
    m_steps.clear();
}

void CommandRunner::workerLoop() {
    std::unique_lock lock(m_jobMutex);
    for (;;) {
        m_jobReady.wait(lock, [this] { return m_job || m_quit; });
        if (!m_job)
            return;  // quit with nothing left to run
        std::function<void()> job = std::move(m_job);
        m_job = nullptr;
        lock.unlock();
        std::exception_ptr error;
        try {
            const StopScope stoppable(&m_stop);
            job();
        } catch (...) {
            error = std::current_exception();
        }
        // Handed over whole, after the catch: the step holds the exception's
        // only reference, so the exception ends on the thread that shows it.
        if (error)
            post([this, error = std::move(error)] { fault(error); });
        job = nullptr;  // what the command held goes before it counts as ended
        post([this] {
            m_busy = false;
            m_pace.stop();
            emit finished();
        });
        lock.lock();
    }
}

void CommandRunner::post(std::function<void()> step) {
    if (QThread::currentThread() == thread()) {
        step();  // what it throws, its caller there sees
        return;
    }
    bool wake = false;
    {
        const std::lock_guard lock(m_stepsMutex);
        m_steps.push_back({std::move(step), {}});
        wake = !std::exchange(m_wakePending, true);
    }
    if (wake)
        QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void CommandRunner::postStatus(std::string text) {
    if (QThread::currentThread() == thread()) {
        if (m_statusSink)
            m_statusSink(text);
        return;
    }
    // No wake-up: the pace timer, or the next step that needs one, shows it.
    const std::lock_guard lock(m_stepsMutex);
    if (!m_steps.empty() && !m_steps.back().run)
        m_steps.back().status = std::move(text);
    else
        m_steps.push_back({{}, std::move(text)});
}

void CommandRunner::drain() {
    {
        const std::lock_guard lock(m_stepsMutex);
        m_wakePending = false;
    }
    // One step at a time: a step may open a modal box, whose event loop may
    // drain again; the order holds either way.
    for (;;) {
        Step step;
        {
            const std::lock_guard lock(m_stepsMutex);
            if (m_steps.empty())
                return;
            step = std::move(m_steps.front());
            m_steps.pop_front();
        }
        try {
            if (step.run)
                step.run();
            else if (m_statusSink)
                m_statusSink(step.status);
        } catch (...) {
            fault(std::current_exception());
        }
    }
}

void CommandRunner::fault(std::exception_ptr error) {
    if (!m_faultSink)
        return;
    try {
        m_faultSink(std::move(error));
    } catch (...) {
        // Telling the user failed as well (no memory for a message box):
        // nothing more can be done for this fault.
    }
}

}  // namespace vantorel
