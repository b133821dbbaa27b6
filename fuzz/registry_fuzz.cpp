// Arbitrary bytes as the registry file: reading it and looking up the values
// the About dialog asks for must never crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const std::string path = "/tmp/vantorel-registry-fuzz-" + std::to_string(::getpid()) + ".reg";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const vantorel::registry::Registry registry(path);
    const char* lookups[][2] = {
        {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH"},
        {"SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO"},
        {"A", "B"},
        {"", ""},
    };
    for (const auto& lookup : lookups) {
        std::string value = "kept";
        try {
            vantorel::registry::readKeyValue(registry, vantorel::registry::Root::LocalMachine, lookup[0], lookup[1],
                                             value);
        } catch (const vantorel::registry::ValueError&) {
        }
        if (value.size() > 1024)
            __builtin_trap();  // nothing longer than the buffer comes back
    }
    return 0;
}
