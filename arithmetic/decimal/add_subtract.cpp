// Addition and subtraction, straight on the digit text: one pass from the
// right, linear in the length of the operands.
#include <algorithm>
#include <cstring>

#include "decimal.h"
#include "text_detail.h"
#include "text_passes.h"

namespace vantorel {

namespace {

// Two number texts as digit strings with the same count of decimals.
struct Aligned {
    std::string a;
    std::string b;
    std::int32_t decimals;
};

Aligned alignDecimals(std::string a, std::string b) {
    const std::int32_t decimals = detail::alignDecimals(a, b);
    return {std::move(a), std::move(b), decimals};
}

// PlacePoint on a digit string that is not needed any more: a whole result
// loses its leading zeros in place instead of being copied.
std::string placePoint(std::string digits, std::int32_t n) {
    if (n > 0)
        return PlacePoint(digits, n);
    detail::dropLeadingZeros(digits);
    return digits;
}

// Compares x and y as texts after the shorter one was given "0"s in front
// until both are equally long; for digit strings this is the numeric order.
int compareAligned(std::string_view x, std::string_view y) {
    if (x.size() != y.size()) {
        const bool xLonger = x.size() > y.size();
        const std::string_view longer = xLonger ? x : y;
        const size_t head = longer.size() - (xLonger ? y.size() : x.size());
        const size_t nonZero = detail::findFirstNotStoppable(longer.substr(0, head), '0');
        if (nonZero != std::string_view::npos) {
            const int longerIsGreater = longer[nonZero] > '0' ? 1 : -1;
            return xLonger ? longerIsGreater : -longerIsGreater;
        }
        if (xLonger)
            x.remove_prefix(head);
        else
            y.remove_prefix(head);
    }
    const int order = detail::compareStoppable(x, y);
    return (order > 0) - (order < 0);
}

}  // namespace

std::string AddDigits(std::string_view a, std::string_view b) {
    const std::string_view longer = a.size() >= b.size() ? a : b;
    const std::string_view shorter = a.size() >= b.size() ? b : a;
    // One spare digit in front for a carry out of the top column.
    std::string sum;
    detail::appendStoppable(sum, longer.size() + 1, '0');
    char* out = sum.data() + sum.size();
    size_t i = longer.size();
    size_t j = shorter.size();
    int carry = 0;
    // In blocks, looking at the stop flag between them.
    while (j > 0) {
        stopIfRequested();
        for (const size_t end = j - std::min(j, kStopInterval); j > end;) {
            const int column = (longer[--i] - '0') + (shorter[--j] - '0') + carry;
            carry = column >= 10;
            *--out = static_cast<char>('0' + column - 10 * carry);
        }
    }
    while (i > 0 && carry) {
        stopIfRequested();
        for (const size_t end = i - std::min(i, kStopInterval); i > end && carry;) {
            const int column = (longer[--i] - '0') + carry;
            carry = column >= 10;
            *--out = static_cast<char>('0' + column - 10 * carry);
        }
    }
    // No carry left: the remaining digits of the longer operand stay as they are.
    for (size_t end = i; end > 0;) {
        stopIfRequested();
        const size_t block = std::min(end, kStopInterval);
        end -= block;
        std::memcpy(out - i + end, longer.data() + end, block);
    }
    out -= i;
    if (carry)
        *--out = '1';
    detail::eraseFrontStoppable(sum, static_cast<size_t>(out - sum.data()));  // in place: no second buffer
    return sum;
}

std::string AddNumbers(std::string a, std::string b) {
    Aligned operands = alignDecimals(std::move(a), std::move(b));
    std::string sum = AddDigits(operands.a, operands.b);
    operands.a = operands.b = std::string();  // free before the result is trimmed
    return placePoint(std::move(sum), operands.decimals);
}

std::string SubtractDigits(std::string_view minuend, std::string_view subtrahend) {
    if (compareAligned(minuend, subtrahend) < 0)
        return "0";
    // From here the minuend is at least the subtrahend, so no digit of the
    // subtrahend stands beyond the minuend's length but "0"s.
    const size_t length = std::max(minuend.size(), subtrahend.size());
    std::string difference;
    detail::appendStoppable(difference, length, '0');
    const size_t shift = length - minuend.size();  // "0"s in front of the minuend
    const size_t subtrahendShift = length - subtrahend.size();
    int borrow = 0;
    for (size_t k = length; k > 0;) {
        stopIfRequested();
        for (const size_t end = k - std::min(k, kStopInterval); k > end;) {
            --k;
            const int top = k >= shift ? minuend[k - shift] - '0' : 0;
            const int amount = (k >= subtrahendShift ? subtrahend[k - subtrahendShift] - '0' : 0) + borrow;
            borrow = top < amount;
            difference[k] = static_cast<char>('0' + top + 10 * borrow - amount);
        }
    }
    const size_t firstNonZero = detail::findFirstNotStoppable(difference, '0');
    if (firstNonZero == std::string::npos)
        return length == 0 ? std::string() : std::string("0");
    detail::eraseFrontStoppable(difference, firstNonZero);
    return difference;
}

std::string SubtractNumbers(std::string minuend, std::string subtrahend) {
    Aligned operands = alignDecimals(std::move(minuend), std::move(subtrahend));
    std::string difference = SubtractDigits(operands.a, operands.b);
    operands.a = operands.b = std::string();
    return placePoint(std::move(difference), operands.decimals);
}

}  // namespace vantorel
