// Numbers of millions of digits live in buffers of megabytes, and on many
// machines faulting in such a buffer 4 KiB at a time costs more than the
// arithmetic on it. The C library can back its heap with transparent huge
// pages, but only when told so before the program starts: this restarts the
// program once with that setting (glibc.malloc.hugetlb=1). Nothing changes
// when the user set GLIBC_TUNABLES already, or when the restart fails.
#pragma once

namespace vantorel::runtime {

void preferLargePages(char** argv);

// Large texts come and go: from now on freed memory is kept for the next one
// instead of being handed back and faulted in again (and unmapping hundreds
// of megabytes is itself a stretch of work that cannot be stopped). The heap
// in use from here on starts on a huge page's boundary, its first 8 MiB
// advised for huge pages.
void keepFreedMemory();
// Hands back what keepFreedMemory kept: once a command has ended.
void releaseFreedMemory();

}  // namespace vantorel::runtime
