// The longest stretch of work between two looks at the stop flag, for each
// kind of calculation at the sizes a field holds: the time a stop request
// may wait before the calculation sees it.
//
//   stop_bench [--only TEXT]
//
// Each row runs its calculation once, whole, inside a stop scope, and prints
// the number of checks, the longest stretch between two of them and the
// whole time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "decimal.h"
#include "large_pages.h"
#include "scripted_runtime.h"

namespace {

using namespace vantorel;

// n digits of a fixed pattern that varies with seed, the first not "0".
std::string digits(size_t n, unsigned seed) {
    std::string text(n, '0');
    for (size_t k = 0; k < n; ++k)
        text[k] = static_cast<char>('0' + (k * 7 + k / 13 + seed) % 10);
    text.front() = '7';
    return text;
}

// "." followed by digits.
std::string fraction(const std::string& digits) {
    std::string text(1, '.');
    text += digits;
    return text;
}

struct Row {
    const char* name;
    std::function<std::function<void()>()> prepare;  // makes the operands, gives the calculation
};

std::function<void()> divide(std::string a, std::string b, const char* decimals) {
    return [a = std::move(a), b = std::move(b), decimals]() mutable {
        runtime::ScriptedRuntime rt;
        rt.answer(decimals);
        DivideNumbers(std::move(a), std::move(b), rt);
    };
}

}  // namespace

int main(int argc, char** argv) {
    vantorel::runtime::keepFreedMemory();  // as vantorel-calc and the window run
    const std::string_view only = argc == 3 && std::strcmp(argv[1], "--only") == 0 ? argv[2] : "";
    // Each row makes its operands before the clock starts.
    const std::vector<Row> rows = {
        {"add 100,000,000 digits",
         [] {
             return [a = digits(100'000'000, 1), b = fraction(digits(100'000'000, 2))]() mutable {
                 AddNumbers(std::move(a), std::move(b));
             };
         }},
        {"sub 100,000,000 digits",
         [] {
             return [a = digits(100'000'000, 1), b = fraction(digits(100'000'000, 2))]() mutable {
                 SubtractNumbers(std::move(a), std::move(b));
             };
         }},
        {"mul 10,000,000 x 10,000,000 digits",
         [] { return [a = digits(10'000'000, 3), b = digits(10'000'000, 4)]() mutable { MultiplyNumbers(a, b); }; }},
        {"mul 100,000,000 x 1,000 digits",
         [] { return [a = digits(100'000'000, 5), b = digits(1'000, 6)]() mutable { MultiplyNumbers(a, b); }; }},
        {"mul 50,000,000 x 1,000,000 digits",
         [] { return [a = digits(50'000'000, 5), b = digits(1'000'000, 6)]() mutable { MultiplyNumbers(a, b); }; }},
        {"div 1 / 7, 100,000,000 decimals", [] { return divide("1", "7", "100000000"); }},
        {"div 1 / (1,500 digits), 10,000,000 decimals", [] { return divide("1", digits(1'500, 7), "10000000"); }},
        {"div 10,000,000 / 5,000,000 digits", [] { return divide(digits(10'000'000, 8), digits(5'000'000, 9), "0"); }},
        {"div 2,000,000 / 1,000,000, 20,000,000 decimals",
         [] { return divide(digits(2'000'000, 8), digits(1'000'000, 9), "20000000"); }},
        {"pow: 3 passes of a 1,000,000-digit base",
         [] {
             return [base = digits(1'000'000, 11)] {
                 RepeatedProduct power(base);
                 for (int pass = 0; pass < 3; ++pass)
                     power.multiplyOnce();
                 power.text();
             };
         }},
    };
    std::printf("| %-46s | %8s | %12s | %9s |\n", "calculation", "checks", "longest ms", "whole ms");
    std::printf("|%s|%s|%s|%s|\n", std::string(48, '-').c_str(), std::string(10, '-').c_str(),
                std::string(14, '-').c_str(), std::string(11, '-').c_str());
    for (const Row& row : rows) {
        if (std::string_view(row.name).find(only) == std::string_view::npos)
            continue;
        const std::function<void()> run = row.prepare();
        std::atomic<bool> stop = false;
        const auto start = std::chrono::steady_clock::now();
        const StopCheckProbe probe;
        {
            const StopScope stoppable(&stop);
            run();
        }
        const double whole =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("| %-46s | %8ld | %12.2f | %9.0f |\n", row.name, probe.checks(),
                    double(probe.longestStretch()) / 1e6, whole);
        std::fflush(stdout);
    }
    return 0;
}
