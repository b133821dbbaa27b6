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
// the runner's stop flag (arithmetic/decimal.h).
#pragma once

#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vantorel {

class CommandRunner : public QObject {
    Q_OBJECT
public:
    // Made on the user-interface thread; starts the worker.
    explicit CommandRunner(QObject* parent = nullptr);
    // Stops a running command and waits for the worker to end.
    ~CommandRunner() override;

    // How a status text is shown (on the user-interface thread).
    void setStatusSink(std::function<void(const std::string&)> sink) { m_statusSink = std::move(sink); }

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
    // close(), then waits for the worker to end.
    void shutdown();

    // From the worker (from the user-interface thread a step runs at once).
    void post(std::function<void()> step);
    void postStatus(std::string text);

    // Runs f on the user-interface thread after every step posted before it,
    // and returns its result. f must own what it uses (capture by value):
    // once the runner is closed the caller stops waiting and f may run later.
    template <typename F>
    auto call(F f) -> decltype(f()) {
        using Result = decltype(f());
        if (QThread::currentThread() == thread())
            return f();
        if (m_closing)
            return Result();
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(f));
        std::future<Result> done = task->get_future();
        post([task] { (*task)(); });
        while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            if (m_closing)
                return Result();
        }
        return done.get();
    }

signals:
    // A command ended and every step it posted has run.
    void finished();

private:
    struct Step {
        std::function<void()> run;  // empty for a status text
        std::string status;
    };

    void workerLoop();
    // Runs the steps posted so far, in order (user-interface thread).
    void drain();

    std::function<void(const std::string&)> m_statusSink;
    bool m_busy = false;
    std::atomic<bool> m_closing = false;
    std::atomic<bool> m_stop = false;
    QTimer m_pace;  // shows the latest status while a command runs

    std::mutex m_stepsMutex;
    std::deque<Step> m_steps;
    bool m_wakePending = false;

    std::mutex m_jobMutex;
    std::condition_variable m_jobReady;
    std::function<void()> m_job;
    bool m_quit = false;
    std::thread m_worker;
};

}  // namespace vantorel
