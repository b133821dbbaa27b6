// Arbitrary bytes as a stored placement value: the window always gets a
// finite number of twips.
#include <cmath>
#include <cstdint>
#include <string>

#include "placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = vantorel::placement::readValue(text, 1000);
    if (!std::isfinite(value))
        __builtin_trap();
    return 0;
}
