// Stopping a calculation through its stop flag: runs of every kind end with
// Canceled at whichever look at the flag it is raised before, and a power
// stopped between passes keeps the value it had.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>

#include "commands.h"
#include "decimal.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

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

// Every kind of calculation stopped at its first, middle and last look at the
// flag (counted in a whole run first) ends with Canceled, and then runs whole
// to the same result: a stop leaves nothing behind that the next run sees.
TEST(StopScope, EveryKindOfCalculationStopsAtAnyCheck) {
    struct Case {
        const char* name;
        std::function<std::string()> run;
    };
    const std::string big = randomDigits(400'000, 1);
    const std::string other = randomDigits(300'000, 2);
    const auto divide = [](std::string a, std::string b, const char* decimals) {
        runtime::ScriptedRuntime rt;
        rt.answer(decimals);
        return DivideNumbers(std::move(a), std::move(b), rt);
    };
    const Case cases[] = {
        {"add", [&] { return AddNumbers(big, "1." + other); }},
        {"subtract", [&] { return SubtractNumbers(big, "1." + other); }},
        {"multiply by transforms",
         [&] {
             std::string a = big.substr(0, 100'000), b = other.substr(0, 100'000);
             return MultiplyNumbers(a, b);
         }},
        {"multiply by a short factor",
         [&] {
             std::string a = big, b = std::string(2000, '9');
             return MultiplyNumbers(a, b);
         }},
        {"divide by a short divisor", [&] { return divide("1", "7", "2000000"); }},
        {"divide through Newton's iteration",
         [&] { return divide(big.substr(0, 40'000), other.substr(0, 20'000), "100000"); }},
        {"divide by long division", [&] { return divide("1", std::string(1500, '3'), "200000"); }},
        {"a power's passes",
         [&] {
             RepeatedProduct power(big.substr(0, 50'000));
             power.multiplyOnce();
             power.multiplyOnce();
             return power.text();
         }},
    };
    for (const Case& c : cases) {
        std::atomic<bool> stop = false;
        const StopScope stoppable(&stop);
        long checks = 0;
        std::string whole;
        {
            const StopCheckProbe probe;
            whole = c.run();
            checks = probe.checks();
        }
        ASSERT_GE(checks, 2) << c.name;
        for (const long stopAt : {1L, (checks + 1) / 2, checks}) {
            stop = false;
            const StopCheckProbe probe(&stop, stopAt);
            EXPECT_THROW(c.run(), Canceled) << c.name << " stopped at check " << stopAt << " of " << checks;
        }
        stop = false;
        EXPECT_EQ(c.run(), whole) << c.name;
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
