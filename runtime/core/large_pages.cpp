#include "large_pages.h"

#include <limits.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

namespace vantorel::runtime {

void preferLargePages(char** argv) {
    if (std::getenv("VANTOREL_RESTARTED")) {
        // The C library read the setting at start: programs started from
        // here (System Info) get the environment as the user had it.
        unsetenv("VANTOREL_RESTARTED");
        unsetenv("GLIBC_TUNABLES");
        return;
    }
    if (std::getenv("GLIBC_TUNABLES"))
        return;
    // The program's own file by its name, so that the process keeps its name
    // ("exe" otherwise, which ps and pkill would show).
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return;
    program[length] = '\0';
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 0);
    setenv("VANTOREL_RESTARTED", "1", 1);
    execv(program, argv);
    // Still here: run as we are, with the environment as the user had it.
    unsetenv("VANTOREL_RESTARTED");
    unsetenv("GLIBC_TUNABLES");
}

void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace vantorel::runtime
