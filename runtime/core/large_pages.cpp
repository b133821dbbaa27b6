#include "large_pages.h"

#include <limits.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace vantorel::runtime {

namespace {

constexpr std::uintptr_t kSmallPage = 4096;
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// Room given huge pages at once: a command on texts under a megabyte (run
// without the restart above) works within it.
constexpr std::size_t kLargeStart = std::size_t{8} << 20;

// Where the heap's unused top begins (glibc: its top chunk, up to the break),
// 0 where that cannot be read (another allocator, a sanitizer's).
std::uintptr_t heapTop() {
    const std::size_t top = mallinfo2().keepcost;
    return top == 0 ? 0 : reinterpret_cast<std::uintptr_t>(sbrk(0)) - top;
}

// The heap begins where the kernel put it, rarely on a 2 MiB boundary, and
// its first megabytes, where a command on shorter texts does all its work,
// lie in no whole huge page: they are mapped 4 KiB at a time, a page fault
// each (9 us on a virtual machine measured, a fresh 2 MiB huge page 60 us).
// A block up to a page before the next boundary is taken out of use (never
// written beyond its header, so never mapped), the heap's unused top then
// begins in that page (its header written there) and the heap grows past the
// boundary at once, from where it is advised for huge pages before anything
// in it is written: a page written first would keep its 2 MiB in small pages.
// Only time depends on this: where glibc's heap cannot be read or does not
// do as expected, nothing changes.
void startHeapOnLargePage() {
    const std::uintptr_t top = heapTop();
    if (top == 0)
        return;
    std::uintptr_t boundary = (top + kLargePage - 1) & ~(kLargePage - 1);
    if (boundary < top + kSmallPage + 64)  // no room for a block before its page
        boundary += kLargePage;
    // A chunk of n bytes serves a request of n - 8 (its size word); the top
    // chunk begins 16-aligned, as does every page.
    void* gap = std::malloc(boundary - kSmallPage - top - sizeof(std::size_t));
    if (gap == nullptr)
        return;
    if (heapTop() != boundary - kSmallPage) {  // served from elsewhere
        std::free(gap);
        return;
    }
    // Grown at once, the heap covers whole huge pages from the boundary on
    // (through a volatile, or the compiler drops the pair of calls).
    void* volatile grown = std::malloc(kLargeStart);
    std::free(grown);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
    if (end > boundary)
        madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
    static void* const taken = gap;  // for the life of the process
    (void)taken;
}

}  // namespace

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
    startHeapOnLargePage();
}

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace vantorel::runtime
