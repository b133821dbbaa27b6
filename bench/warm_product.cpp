// The first product of a size in a process beside the ones after it: what a
// second command of that size in the window pays once the first has made
// the transforms' tables of roots and the heap holds the memory freed.
//
//   warm_product [DIGITS...]     (default 100000 1000000 10000000)
//
// Each size runs in a process of its own (this program starts itself again),
// with the heap vantorel-calc and the window set up (large pages, freed
// memory kept), and multiplies two random numbers of that many digits three
// times, text in and text out as the commands do. It prints each product's
// processor time and time on the clock, in milliseconds.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "decimal.h"
#include "large_pages.h"

namespace {

using namespace vantorel;
using bench::randomDigits;
using bench::seconds;

int measure(size_t digits) {
    const std::string a = randomDigits(digits, 1), b = randomDigits(digits, 2);
    std::printf("%10zu digits:", digits);
    size_t length = 0;
    for (const char* which : {"first", "second", "third"}) {
        std::string u = a, v = b;  // the routine takes its operands to work on
        const double processor = seconds(CLOCK_PROCESS_CPUTIME_ID), wall = seconds(CLOCK_MONOTONIC);
        const std::string product = vantorel::MultiplyNumbers(u, v);
        std::printf("  %s %.1f ms (clock %.1f ms)", which, (seconds(CLOCK_PROCESS_CPUTIME_ID) - processor) * 1e3,
                    (seconds(CLOCK_MONOTONIC) - wall) * 1e3);
        if (length != 0 && product.size() != length)
            return 1;
        length = product.size();
    }
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--one") {
        vantorel::runtime::preferLargePages(argv);
        vantorel::runtime::keepFreedMemory();
        return measure(std::strtoull(argv[2], nullptr, 10));
    }
    std::vector<std::string> sizes(argv + 1, argv + argc);
    if (sizes.empty())
        sizes = {"100000", "1000000", "10000000"};
    int failed = 0;
    for (const std::string& size : sizes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], "--one", size.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    return failed;
}
