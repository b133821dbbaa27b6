// Taking the point out of a number text and putting it back.
#include <algorithm>
#include <cstring>
#include <limits>

#include "decimal.h"
#include "text_detail.h"
#include "text_passes.h"

namespace vantorel {

std::int32_t StripPoint(std::string& text) {
    const size_t point = detail::findStoppable(text, '.');
    if (point == std::string::npos)
        return 0;
    const size_t after = text.size() - point - 1;
    if (after > static_cast<size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ArithmeticOverflow();
    // What stands after each point moves forward over it, a block at a time.
    char* const data = text.data();
    size_t kept = point;
    for (size_t at = point + 1; at < text.size();) {
        stopIfRequested();
        const size_t end = std::min(text.size(), at + kStopInterval);
        const auto* dot = static_cast<const char*>(std::memchr(data + at, '.', end - at));
        const size_t stretch = (dot ? static_cast<size_t>(dot - data) : end) - at;
        std::memmove(data + kept, data + at, stretch);
        kept += stretch;
        at += stretch + (dot ? 1 : 0);
    }
    text.resize(kept);
    return static_cast<std::int32_t>(after);
}

std::string PlacePoint(std::string_view digits, std::int32_t n) {
    const size_t firstKept = std::min(detail::findFirstNotStoppable(digits, '0'), digits.size());
    std::string result;
    if (n <= 0) {
        detail::appendStoppable(result, digits.substr(firstKept));
        return result;
    }

    // Integer part: all but the last n digits; fraction: the last n, with
    // zeros in front when there are fewer than n digits.
    const size_t decimals = static_cast<size_t>(n);
    const size_t intLength = digits.size() > decimals ? digits.size() - decimals : 0;
    const std::string_view intPart = digits.substr(0, intLength);
    const std::string_view fraction = digits.substr(intLength);
    const size_t missing = decimals - fraction.size();

    const size_t intStart = std::min(firstKept, intPart.size());
    const size_t lastNonZero = detail::findLastNotStoppable(fraction, '0');
    if (lastNonZero == std::string_view::npos) {  // the decimals are all zero
        result.reserve(intPart.size() - intStart + 1);
        detail::appendStoppable(result, intPart.substr(intStart));
        result.push_back('.');
        return result;
    }
    result.reserve(intPart.size() - intStart + 1 + missing + lastNonZero + 1);
    detail::appendStoppable(result, intPart.substr(intStart));
    result.push_back('.');
    detail::appendStoppable(result, missing, '0');
    detail::appendStoppable(result, fraction.substr(0, lastNonZero + 1));
    return result;
}

namespace detail {

std::int32_t alignDecimals(std::string& a, std::string& b) {
    const std::int32_t da = StripPoint(a);
    const std::int32_t db = StripPoint(b);
    if (da > db)
        appendStoppable(b, static_cast<size_t>(da - db), '0');
    else
        appendStoppable(a, static_cast<size_t>(db - da), '0');
    return std::max(da, db);
}

void dropLeadingZeros(std::string& digits) {
    eraseFrontStoppable(digits, std::min(findFirstNotStoppable(digits, '0'), digits.size()));
}

}  // namespace detail

}  // namespace vantorel
