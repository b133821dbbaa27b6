// What the plain benchmark programs (warm_product, switch_sweep) share.
#pragma once

#include <time.h>

#include <cstddef>
#include <random>
#include <string>

namespace vantorel::bench {

// n random digits from `seed`, the first "7" (a number of n digits).
inline std::string randomDigits(std::size_t n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::string text(n, '0');
    for (char& digit : text)
        digit = static_cast<char>('0' + random() % 10);
    text.front() = '7';
    return text;
}

// The clock's reading in seconds: CLOCK_PROCESS_CPUTIME_ID for processor
// time, CLOCK_MONOTONIC for time on the clock.
inline double seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace vantorel::bench
