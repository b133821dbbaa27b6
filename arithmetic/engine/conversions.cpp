// Internal to the arithmetic: decimal digits to limbs of nine digits and back.
#include <algorithm>

#include "limbs.h"
#include "stop.h"

namespace vantorel::detail {

// Fills limbs from the least significant up, with end walking down the padded text. Eleven digits
// 12345678901 with zeros = 10 give low = 1 and upper = 12, so the limbs are 0, 456789010 and 123.
std::vector<Limb> toLimbs(std::string_view digits, size_t zeros) {
    // The digits followed by `zeros` zeros: the last zeros / 9 limbs are 0,
    // the rest are the digits followed by the remaining zeros % 9 zeros.
    const size_t low = zeros / kLimbDigits;
    const size_t upper = digits.size() + zeros % kLimbDigits;
    std::vector<Limb> limbs(low + (upper + kLimbDigits - 1) / kLimbDigits);
    size_t end = upper;
    for (size_t i = low; i < limbs.size(); ++i) {
        if ((i - low) % (kStopInterval / kLimbDigits) == 0)
            checkStop();
        const size_t begin = end >= kLimbDigits ? end - kLimbDigits : 0;
        const size_t digitsEnd = std::min(end, digits.size());
        // Only the lowest limb filled can reach past the digits, and only the topmost can be short
        // of nine places; the others take the fast read.
        if (end - begin == kLimbDigits && digitsEnd == end) {
            limbs[i] = readNineDigits(digits.data() + begin);
        } else {
            Limb value = 0;
            for (size_t k = begin; k < digitsEnd; ++k)
                value = value * 10 + digitValue(digits[k]);
            for (size_t k = std::max(begin, digitsEnd); k < end; ++k)
                value *= 10;
            limbs[i] = value;
        }
        end = begin;
    }
    // Leading zeros in the text leave zero limbs on top; a text of zeros ends as an empty vector.
    normalise(limbs);
    return limbs;
}

std::string toDigits(std::span<const Limb> limbs) {
    if (limbs.empty())
        return {};
    // The top limb goes unpadded and each lower one fills nine places: limbs {5, 12} give
    // 12000000005.
    std::string top = std::to_string(limbs.back());
    const size_t length = top.size() + (limbs.size() - 1) * kLimbDigits;
    std::string digits = zeroDigits(length, length);
    std::copy(top.begin(), top.end(), digits.begin());
    char* out = digits.data() + top.size();
    for (size_t i = limbs.size() - 1; i-- > 0; out += kLimbDigits) {
        if (i % (kStopInterval / kLimbDigits) == 0)
            checkStop();
        writeNineDigits(out, limbs[i]);
    }
    return digits;
}

std::string zeroDigits(size_t count, size_t capacity) {
    std::string digits;
    // Reserving first keeps the buffer in place, so the appends write into the pages just mapped.
    digits.reserve(std::max(count, capacity));
    prefault(digits.data(), count);
    while (digits.size() < count) {
        checkStop();
        digits.append(std::min(count - digits.size(), kStopInterval), '0');
    }
    return digits;
}

// Zero becomes the empty vector, which toDigits turns into an empty text.
void normalise(std::vector<Limb>& limbs) {
    while (!limbs.empty() && limbs.back() == 0)
        limbs.pop_back();
}
}  // namespace vantorel::detail
