// The command runner on its own: the order in which a command's steps reach
// the user-interface thread, what call() answers, stopping, closing while a
// command waits, and exceptions carried to where they are handled.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "command_runner.h"
#include "decimal.h"

namespace vantorel {
namespace {

// A runner whose steps, statuses and faults land in one log, in the order the
// user-interface thread saw them.
class RunnerLog : public ::testing::Test {
protected:
    RunnerLog() {
        runner.setStatusSink([this](const std::string& text) { log.push_back("status " + text); });
        runner.setFaultSink([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log.push_back(std::string("fault ") + e.what());
            }
        });
    }

    // Starts the command and runs the event loop until it has finished.
    void run(std::function<void()> command) {
        QSignalSpy finished(&runner, &CommandRunner::finished);
        ASSERT_TRUE(runner.start(std::move(command)));
        ASSERT_TRUE(finished.wait(10'000));
        EXPECT_FALSE(runner.busy());
    }

    std::vector<std::string> log;
    CommandRunner runner;
};

TEST_F(RunnerLog, StepsRunInTheOrderPostedAndCallWaitsForThemAll) {
    int answer = 0;
    // The interface thread stays in the first step until both statuses are
    // posted, so that "one" is still waiting when "two" comes, however the
    // threads are paced (under a sanitizer on a loaded machine the pace
    // timer showed "one" in between).
    std::atomic<bool> statusesPosted = false;
    run([&] {
        runner.post([&] {
            log.push_back("first");
            while (!statusesPosted)
                std::this_thread::yield();
        });
        runner.postStatus("one");
        runner.postStatus("two");  // replaces "one", not yet shown
        statusesPosted = true;
        runner.post([&] { log.push_back("second"); });
        answer = runner.call([&] {
            log.push_back("call");
            return 42;
        });
        runner.postStatus("three");
    });
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "status two", "second", "call", "status three"}));
}

TEST_F(RunnerLog, CallCarriesValuesAndExceptionsBack) {
    std::string text;
    bool voidRan = false;
    std::string thrown;
    run([&] {
        text = runner.call([] { return std::string(100'000, '7'); });
        runner.call([&] { voidRan = true; });
        try {
            runner.call([]() -> int { throw std::length_error("too long"); });
        } catch (const std::length_error& e) {
            thrown = e.what();
        }
    });
    EXPECT_EQ(text, std::string(100'000, '7'));
    EXPECT_TRUE(voidRan);
    EXPECT_EQ(thrown, "too long");
    EXPECT_TRUE(log.empty());
}

TEST_F(RunnerLog, AnExceptionEndingACommandOrAStepReachesTheFaultSinkInOrder) {
    run([&] {
        runner.post([&] { log.push_back("before"); });
        throw std::bad_alloc();
    });
    run([&] {
        runner.post([] { throw std::overflow_error("in a step"); });
        runner.post([&] { log.push_back("after"); });  // later steps still run
    });
    run([&] { log.push_back("next command runs"); });
    EXPECT_EQ(log, (std::vector<std::string>{"before", "fault std::bad_alloc", "fault in a step", "after",
                                             "next command runs"}));
}

TEST_F(RunnerLog, OneCommandAtATimeAndAStopEndsIt) {
    std::atomic<bool> started = false;
    bool canceled = false;
    QSignalSpy finished(&runner, &CommandRunner::finished);
    ASSERT_TRUE(runner.start([&] {
        started = true;
        try {
            for (;;)
                stopIfRequested();  // as a long calculation looks at its flag
        } catch (const Canceled&) {
            canceled = true;
        }
    }));
    EXPECT_TRUE(runner.busy());
    EXPECT_FALSE(runner.start([] {}));
    while (!started)
        QCoreApplication::processEvents();
    runner.stop();
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_TRUE(canceled);
    run([] {});  // the flag is down again for the next command
}

TEST_F(RunnerLog, ClosingReleasesACommandWaitingForAnAnswer) {
    std::atomic<bool> asking = false;
    std::atomic<bool> ended = false;
    int answer = -1;
    bool stopped = false;
    QSignalSpy finished(&runner, &CommandRunner::finished);
    ASSERT_TRUE(runner.start([&] {
        asking = true;
        // No event loop runs until the command has ended: the answer never comes.
        answer = runner.call([] { return 7; });
        try {
            stopIfRequested();
        } catch (const Canceled&) {
            stopped = true;
        }
        ended = true;
    }));
    while (!asking) {
    }
    runner.close();
    while (!ended) {
    }
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(answer, 0);  // the empty answer
    EXPECT_TRUE(stopped);  // and the command was asked to stop
    EXPECT_FALSE(runner.start([] {}));
}

TEST(CommandRunner, ShutdownWaitsForTheCommandAndDropsItsStepsNotRun) {
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        CommandRunner runner;
        std::atomic<bool> posted = false;
        ASSERT_TRUE(runner.start([&runner, &posted, ran] {
            runner.post([ran] { ++*ran; });
            posted = true;
        }));
        while (!posted) {
        }
        runner.shutdown();  // no event loop ran: the step is still queued
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(*ran, 0);
}

}  // namespace
}  // namespace vantorel
