// Runs the window's commands on one worker thread that lives as long as the
// window, and carries what a command does to the window back to the
// user-interface thread.
//
// A command's steps on the window (the status text, the pointer, the picture,
// the result) are posted without waiting and run on the user-interface thread
// in the order they were posted. Status texts are shown at the window's own
// pace, about once a frame: a status that a newer one replaced before the
// window got to it is skipped, so a power's pass number counts up on screen
// without the power waiting for the screen. Only what needs an answer (a
// message box, an input box, a field's text) waits for the user-interface
// thread.
//
// A running command can be stopped: its arithmetic runs inside a StopScope of
// the runner's stop flag (arithmetic/engine/engine.h).
//
// No exception leaves the runner: one that ends a command, or a step posted to
// the user-interface thread, goes to the fault sink there, after the steps
// posted before it.
//
// Lifetime: the runner belongs to what its commands and steps work on (the
// window), and is destroyed before the rest of it. Commands, steps and the
// functions given to call() may therefore use that owner and its parts by
// reference; nothing else they use may end before the runner does. Once
// shut down, the runner drops the steps not yet run.
#pragma once

#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace vantorel {

class CommandRunner : public QObject {
    Q_OBJECT
public:
    // Made on the user-interface thread; starts the worker.
    explicit CommandRunner(QObject* parent = nullptr);
    // shutdown().
    ~CommandRunner() override;

    // How a status text is shown (on the user-interface thread).
    void setStatusSink(std::function<void(const std::string&)> sink) { m_statusSink = std::move(sink); }
    // What becomes of an exception that ended a command or a step (on the
    // user-interface thread). Without a sink it is dropped.
    void setFaultSink(std::function<void(std::exception_ptr)> sink) { m_faultSink = std::move(sink); }

    // On the user-interface thread. Hands a command to the worker; false when
    // one is running already or the runner is closed.
    bool start(std::function<void()> command);
    // Whether a command runs: from start() until finished() is emitted.
    bool busy() const { return m_busy; }
    // Asks the running command to stop; its arithmetic throws Canceled within
    // a few milliseconds of work.
    void stop();
    // The window is going: stops the running command, and from now on calls
    // that wait for an answer return an empty value at once.
    void close();
    bool closing() const { return m_closing; }
    // close(), then waits for the worker to end and drops the steps not run.
    void shutdown();

    // The flag the running command's arithmetic watches (for tests that stop
    // a command at a chosen check).
    std::atomic<bool>& stopFlag() { return m_stop; }

    // From the worker. From the user-interface thread a step runs at once,
    // and what it throws goes to the caller.
    void post(std::function<void()> step);
    void postStatus(std::string text);

    // Runs f on the user-interface thread after every step posted before it,
    // waits for it, and returns its result; an exception f throws is thrown
    // here. Once the runner is closed, returns an empty value without waiting
    // (f may then run later, or not at all).
    template <typename F>
    auto call(F f) -> std::invoke_result_t<F&> {
        using Result = std::invoke_result_t<F&>;
        if (QThread::currentThread() == thread())
            return f();
        if (m_closing)
            return Result();
        auto reply = std::make_shared<Reply<Result>>();
        post([this, reply, f = std::move(f)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    f();
                else
                    reply->value.emplace(f());
            } catch (...) {
                reply->fault = std::current_exception();
            }
            const std::lock_guard lock(m_callMutex);
            reply->done = true;
            m_callDone.notify_all();
        });
        std::unique_lock lock(m_callMutex);
        m_callDone.wait(lock, [&] { return reply->done || m_closing; });
        if (!reply->done)
            return Result();
        // Taken out of the reply: the caller's thread holds the exception's
        // only reference and ends it.
        if (std::exception_ptr fault = std::exchange(reply->fault, nullptr))
            std::rethrow_exception(std::move(fault));
        if constexpr (!std::is_void_v<Result>)
            return std::move(*reply->value);
    }

signals:
    // A command ended and every step it posted has run.
    void finished();

private:
    struct Step {
        std::function<void()> run;  // empty for a status text
        std::string status;
    };
    // What call() waits for; guarded by m_callMutex.
    template <typename Result>
    struct Reply {
        bool done = false;
        std::exception_ptr fault;
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
    };

    void workerLoop();
    // Runs the steps posted so far, in order (user-interface thread). A slot,
    // so that the worker wakes it by name: Qt's own queued event, with no
    // function object of ours crossing the threads outside m_steps.
    Q_INVOKABLE void drain();
    void fault(std::exception_ptr error);

    std::function<void(const std::string&)> m_statusSink;
    std::function<void(std::exception_ptr)> m_faultSink;
    bool m_busy = false;
    std::atomic<bool> m_closing = false;
    std::atomic<bool> m_stop = false;
    QTimer m_pace;  // shows the latest status while a command runs

    std::mutex m_stepsMutex;
    std::deque<Step> m_steps;
    bool m_wakePending = false;

    std::mutex m_callMutex;
    std::condition_variable m_callDone;

    std::mutex m_jobMutex;
    std::condition_variable m_jobReady;
    std::function<void()> m_job;
    bool m_quit = false;
    std::thread m_worker;
};

}  // namespace vantorel
