// Stopping a calculation through its stop flag: long runs of every kind end
// with Canceled soon after the flag is raised from another thread, and a
// power stopped between passes keeps the value it had.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "decimal.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

using Clock = std::chrono::steady_clock;

std::string randomDigits(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string digits(n, '0');
    for (char& c : digits)
        c = static_cast<char>('0' + rng() % 10);
    digits.front() = '7';
    return digits;
}

TEST(StopScope, NestsAndANullScopeCannotBeStopped) {
    std::atomic<bool> stop = true;
    std::string a = "12", b = "34";
    {
        const StopScope stoppable(&stop);
        EXPECT_THROW(MultiplyNumbers(a, b), Canceled);
        {
            const StopScope unstoppable(nullptr);
            a = "12", b = "34";
            EXPECT_EQ(MultiplyNumbers(a, b), "408");
        }
        a = "12", b = "34";
        EXPECT_THROW(MultiplyNumbers(a, b), Canceled);
    }
    a = "12", b = "34";
    EXPECT_EQ(MultiplyNumbers(a, b), "408");  // outside every scope
}

// Each calculation takes a second or more in a release build; the flag is
// raised 50 ms in, and the calculation must end with Canceled. The time from
// the flag to the end is printed (the window benchmark measures it in earnest).
TEST(StopScope, LongCalculationsOfEveryKindStopInTheMiddle) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::string big = randomDigits(4'000'000, 1);
    const std::string other = randomDigits(4'000'000, 2);
    const std::string huge = randomDigits(40'000'000, 3);
    // The commands hand the field texts over: no copy inside the calculation.
    std::string addend = huge, subtrahend = "1." + huge;
    std::string augend = huge, minuend = huge;
    const Case cases[] = {
        {"add", [&] { AddNumbers(std::move(augend), std::move(addend)); }},
        {"subtract", [&] { SubtractNumbers(std::move(minuend), std::move(subtrahend)); }},
        {"multiply by transforms", [&] {
             std::string a = big, b = other;
             MultiplyNumbers(a, b);
         }},
        {"multiply by a short factor", [&] {
             std::string a = huge, b = std::string(2000, '9');
             MultiplyNumbers(a, b);
         }},
        {"divide by a short divisor", [&] {
             runtime::ScriptedRuntime rt;
             rt.answer("200000000");
             DivideNumbers("1", "7", rt);
         }},
        {"divide through Newton's iteration", [&] {
             runtime::ScriptedRuntime rt;
             rt.answer("20000000");
             DivideNumbers(big.substr(0, 2'000'000), other.substr(0, 1'000'000), rt);
         }},
        {"divide by long division", [&] {
             runtime::ScriptedRuntime rt;
             rt.answer("20000000");
             DivideNumbers("1", std::string(1500, '3'), rt);
         }},
        {"a power's pass", [&] {
             RepeatedProduct power(big);
             power.multiplyOnce();
         }},
    };
    for (const Case& c : cases) {
        std::atomic<bool> stop = false;
        Clock::time_point raised;
        std::thread raiser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            raised = Clock::now();
            stop = true;
        });
        bool canceled = false;
        try {
            const StopScope stoppable(&stop);
            c.run();
        } catch (const Canceled&) {
            canceled = true;
        }
        const Clock::time_point ended = Clock::now();
        raiser.join();
        EXPECT_TRUE(canceled) << c.name << " ended before it was stopped";
        if (canceled) {
            std::printf("%-36s stopped %.1f ms after the flag\n", c.name,
                        std::chrono::duration<double, std::milli>(ended - raised).count());
        }
    }
}

TEST(StopScope, APowerStoppedBetweenPassesKeepsItsValue) {
    for (const std::string& base : {std::string("1.5"), "9." + randomDigits(6000, 4)}) {
        RepeatedProduct stopped(base);
        RepeatedProduct plain(base);
        std::atomic<bool> stop = false;
        const StopScope stoppable(&stop);
        stopped.multiplyOnce();
        stop = true;
        EXPECT_THROW(stopped.multiplyOnce(), Canceled);
        stop = false;
        stopped.multiplyOnce();
        plain.multiplyOnce();
        plain.multiplyOnce();
        EXPECT_EQ(stopped.text(), plain.text()) << base.substr(0, 10);
    }
}

}  // namespace
}  // namespace vantorel
