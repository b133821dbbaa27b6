// Runs work on the user-interface thread for code that runs on another one.
//
// A command computes on a worker thread, but every widget, message box and
// input box belongs to the user-interface thread: the worker hands each such
// step over and waits for it, so the steps keep their order. Once the window
// is closing nothing will answer any more, and a waiting call returns an
// empty value instead of hanging.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace vantorel {

class UiThread {
public:
    // context: an object living on the user-interface thread; calls are
    // dropped with it.
    explicit UiThread(QObject* context) : m_context(context) {}

    // Stops all waiting: from now on calls from other threads return at once.
    void close() { m_closing = true; }
    bool closing() const { return m_closing; }

    // Runs f on the user-interface thread and returns its result. f must own
    // what it uses (capture by value): after close() it may run after the
    // caller has gone on.
    template <typename F>
    auto call(F f) -> decltype(f()) {
        using Result = decltype(f());
        if (QThread::currentThread() == m_context->thread())
            return f();
        if (m_closing)
            return Result();
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(f));
        std::future<Result> done = task->get_future();
        QMetaObject::invokeMethod(m_context, [task] { (*task)(); }, Qt::QueuedConnection);
        while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            if (m_closing)
                return Result();
        }
        return done.get();
    }

private:
    QObject* m_context;
    std::atomic<bool> m_closing = false;
};

}  // namespace vantorel
