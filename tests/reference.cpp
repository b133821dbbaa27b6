// The plain routines, one step of the definition after the other. Positions
// are counted from 1 as in the definitions; Length() and At() hide the
// conversion. The helpers in the unnamed namespace are internal to this file.
#include "reference.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vantorel::reference {

namespace {

std::int32_t Length(std::string_view text) { return static_cast<std::int32_t>(text.size()); }

// The character at 1-based position.
char At(std::string_view text, std::int32_t position) { return text[position - 1]; }

// The k-th character counted from the right end, k from 1.
char FromRight(std::string_view text, std::int32_t k) { return text[text.size() - k]; }

// A digit character read as its value; any other character reads as 0.
int Value(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// The one-character text of a value 0 to 9.
char Character(int value) { return static_cast<char>('0' + value); }

void PutInFront(std::string& text, char c) { text.insert(text.begin(), c); }

// True for the empty text too.
bool ZerosOnly(std::string_view text) {
    for (std::int32_t position = 1; position <= Length(text); ++position)
        if (At(text, position) != '0')
            return false;
    return true;
}

// Digit strings without leading zeros: fewer digits, or as many digits and
// smaller as text.
bool Smaller(std::string_view x, std::string_view y) {
    return Length(x) < Length(y) || (Length(x) == Length(y) && x < y);
}

// More digits, or as many digits and greater as text.
bool Greater(std::string_view x, std::string_view y) {
    return Length(x) > Length(y) || (Length(x) == Length(y) && x > y);
}

// The whole number nearest to x, a half going to the even neighbour.
double NearestWhole(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// digit x divisor, as the division forms its trial products.
std::string TrialProduct(int digit, std::string_view divisor) {
    std::string multiplier(1, Character(digit));
    std::string multiplicand(divisor);
    return MultiplyNumbers(multiplier, multiplicand);
}

}  // namespace

std::int32_t StripPoint(std::string& text) {
    // 1. An empty result and a count of 0.
    std::string result;
    std::int32_t count = 0;
    // 2. Copy everything but the points; the first point that has characters
    //    after it sets the count.
    for (std::int32_t position = 1; position <= Length(text); ++position) {
        const char c = At(text, position);
        if (c != '.')
            result += c;
        else if (count == 0)
            count = Length(text) - position;
    }
    // 3.
    text = result;
    return count;
}

std::string PlacePoint(std::string_view digits, std::int32_t n) {
    // 1. Room for n decimals.
    std::string d(digits);
    if (n > 0 && Length(d) < n)
        while (Length(d) < n)
            PutInFront(d, '0');

    // 2. W: D with "." before the n-th character from the right.
    std::string w;
    for (std::int32_t position = 1; position <= Length(d); ++position) {
        if (n > 0 && position == Length(d) - n + 1)
            w += '.';
        w += At(d, position);
    }

    // 3. The start: the first position not holding "0", else one past the end.
    std::int32_t start = 1;
    while (start <= Length(w) && At(w, start) == '0')
        ++start;

    // 4. The end: the last position, moved left over zeros only when there are
    //    decimals; the point stops it.
    std::int32_t end = Length(w);
    if (n > 0)
        while (end >= 1 && At(w, end) == '0')
            --end;

    // 5.
    if (end < start)
        return {};
    return w.substr(start - 1, end - start + 1);
}

std::string AddDigits(std::string_view a, std::string_view b) {
    // 1. L the longer, S the other.
    const std::string_view l = Length(a) >= Length(b) ? a : b;
    const std::string_view s = Length(a) >= Length(b) ? b : a;
    int carry = 0;
    std::string result;
    // 2. The columns both operands have.
    for (std::int32_t k = 1; k <= Length(s); ++k) {
        const int sum = Value(FromRight(l, k)) + Value(FromRight(s, k)) + carry;
        carry = sum / 10;
        PutInFront(result, Character(sum % 10));
    }
    // 3. The columns only L has.
    for (std::int32_t k = Length(s) + 1; k <= Length(l); ++k) {
        const int sum = Value(FromRight(l, k)) + carry;
        carry = sum / 10;
        PutInFront(result, Character(sum % 10));
    }
    // 4.
    if (carry > 0)
        PutInFront(result, '1');
    // 5.
    return result;
}

std::string AddNumbers(std::string_view a, std::string_view b) {
    // 1. Copies.
    std::string copyA(a);
    std::string copyB(b);
    // 2.
    const std::int32_t dA = StripPoint(copyA);
    const std::int32_t dB = StripPoint(copyB);
    // 3. Zeros at the right end of the operand with fewer decimals.
    if (dA > dB)
        copyB.append(dA - dB, '0');
    else
        copyA.append(dB - dA, '0');
    // 4.
    const std::string r = AddDigits(copyA, copyB);
    // 5.
    return PlacePoint(r, dA > dB ? dA : dB);
}

std::string SubtractDigits(std::string_view minuend, std::string_view subtrahend) {
    // 1. Equal lengths, zeros in front of the shorter.
    std::string x(minuend);
    std::string y(subtrahend);
    while (Length(x) < Length(y))
        PutInFront(x, '0');
    while (Length(y) < Length(x))
        PutInFront(y, '0');

    // 2. A minuend that is the smaller gives zero.
    if (x < y)
        return "0";

    // 3. Right to left with a borrow.
    int borrow = 0;
    std::string result;
    for (std::int32_t position = Length(x); position >= 1; --position) {
        const int take = Value(At(y, position)) + borrow;
        borrow = 0;
        const int digit = Value(At(x, position));
        if (digit >= take) {
            PutInFront(result, Character(digit - take));
        } else {
            PutInFront(result, Character(10 + digit - take));
            borrow = 1;
        }
    }

    // 4. Nothing is left to borrow (step 2). 5. Leading zeros go, one
    //    character stays.
    while (Length(result) > 1 && At(result, 1) == '0')
        result.erase(0, 1);
    // 6.
    return result;
}

std::string SubtractNumbers(std::string_view minuend, std::string_view subtrahend) {
    // 1. Copies.
    std::string a(minuend);
    std::string b(subtrahend);
    // 2.
    const std::int32_t dA = StripPoint(a);
    const std::int32_t dB = StripPoint(b);
    // 3.
    if (dA > dB)
        b.append(dA - dB, '0');
    else
        a.append(dB - dA, '0');
    // 4.
    const std::string r = SubtractDigits(a, b);
    // 5.
    return PlacePoint(r, dA > dB ? dA : dB);
}

namespace {

// Step 1 of the product: both points out, the count of decimals.
std::int32_t ProductDecimals(std::string& a, std::string& b) {
    const std::int32_t da = StripPoint(a);
    const std::int32_t db = StripPoint(b);
    const std::int64_t wideCount = std::int64_t{da} + db;
    if (wideCount > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Overflow");
    return static_cast<std::int32_t>(wideCount);
}

}  // namespace

std::string MultiplyNumbers(std::string& a, std::string& b) {
    // 1.
    const std::int32_t count = ProductDecimals(a, b);

    // 2.
    std::string sum;

    // 3. One row per digit of the multiplier, from its rightmost digit.
    const std::int32_t lengthA = Length(a);
    for (std::int32_t i = 1; i <= lengthA; ++i) {
        const int d = Value(At(a, lengthA + 1 - i));
        // 3.1
        std::string row;
        int carry = 0;
        // 3.2 The multiplicand's digits from the right.
        for (std::int32_t j = 1; j <= Length(b); ++j) {
            const int e = Value(At(b, Length(b) + 1 - j));
            const int p = e * d + carry;
            carry = p / 10;
            PutInFront(row, Character(p % 10));
        }
        // 3.3 The carry goes in front, also a 0.
        PutInFront(row, Character(carry));
        // 3.4 The shift by the digit's place.
        if (i > 1)
            row.append(i - 1, '0');
        // 3.5
        sum = AddDigits(row, sum);
    }

    // 4.
    return PlacePoint(sum, count);
}

std::string MultiplyNumbersInColumns(std::string& a, std::string& b) {
    // 1.
    const std::int32_t count = ProductDecimals(a, b);

    // 3. Column k (from the right, from 0) gathers every a digit times b
    //    digit whose places add up to k; at most 81 times the shorter length,
    //    which 32 bits hold for operands of millions of digits. Then one
    //    carry pass from the right. The rows' sum has as many digits as both
    //    operands together (a zero in front included), none without a
    //    multiplier.
    const std::size_t lengthA = a.size();
    const std::size_t lengthB = b.size();
    if (lengthA == 0)
        return PlacePoint("", count);
    std::vector<std::uint32_t> columns(lengthA + lengthB, 0);
    std::vector<std::uint32_t> digitsB(lengthB);
    for (std::size_t j = 0; j < lengthB; ++j)
        digitsB[j] = static_cast<std::uint32_t>(Value(b[lengthB - 1 - j]));
    for (std::size_t i = 0; i < lengthA; ++i) {
        const auto d = static_cast<std::uint32_t>(Value(a[lengthA - 1 - i]));
        std::uint32_t* column = columns.data() + i;
        for (std::size_t j = 0; j < lengthB; ++j)
            column[j] += d * digitsB[j];
    }
    std::string sum(lengthA + lengthB, '0');
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        carry += columns[k];
        sum[sum.size() - 1 - k] = Character(static_cast<int>(carry % 10));
        carry /= 10;
    }

    // 4.
    return PlacePoint(sum, count);
}

std::string DivideNumbers(std::string a, std::string b, double count) {
    // 1.
    const std::int32_t da = StripPoint(a);
    const std::int32_t db = StripPoint(b);

    // 2. Equal decimals: both are whole numbers from here on.
    if (da > db)
        b.append(da - db, '0');
    else
        a.append(db - da, '0');

    // 3.
    std::string q;
    a = PlacePoint(a, 0);
    b = PlacePoint(b, 0);
    const std::int32_t lenA = Length(a);
    const std::int32_t lenB = Length(b);

    // 4. The starting remainder: the leading lenB digits, and the next one
    //    brought down in the first pass if they are smaller than b.
    std::string cur = a.substr(0, lenB);
    std::int32_t pos = Smaller(cur, b) ? Length(cur) + 1 : Length(cur);

    // 6. The count as read, at least 2.
    if (count < 2)
        count = 2;

    // 7. Zeros to bring down for the decimals.
    a.append(static_cast<std::size_t>(NearestWhole(count + 1)), '0');

    // 8. One quotient digit per pass.
    while (pos < lenA + count + 1) {
        // 8.1 Bring a digit down, after placing the point once the integer
        //     digits are used up.
        if (Smaller(cur, b)) {
            if (pos > lenA && q.find('.') == std::string::npos) {
                if (q.empty())
                    q.assign(1, '0');
                q += '.';
            }
            if (ZerosOnly(cur))
                cur = std::string(1, At(a, pos));
            else
                cur += At(a, pos);
        }
        // 8.2
        if (ZerosOnly(cur))
            cur.assign(1, '0');
        // 8.3 The largest digit whose product fits.
        int digit = 9;
        std::string product = TrialProduct(digit, b);
        while (Greater(product, cur)) {
            digit = digit - 1;
            product = TrialProduct(digit, b);
        }
        // 8.4
        q += Character(digit);
        // 8.5
        cur = SubtractDigits(cur, product);
        // 8.6
        pos = pos + 1;
    }

    // 9.
    return q;
}

std::string CheckNumber(std::string_view text, std::vector<std::string>& messages) {
    static constexpr std::string_view kAccepted[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "."};
    std::string result = "1";

    // 1. Every character must be one of the accepted ones; one message at most.
    for (std::int32_t position = 1; position <= Length(text); ++position) {
        const std::string_view character = text.substr(position - 1, 1);
        bool accepted = false;
        for (const std::string_view candidate : kAccepted)
            if (character == candidate)
                accepted = true;
        if (!accepted) {
            messages.emplace_back("Error: Numbers have to be like this: 12345.789");
            result.assign(1, '0');
            break;
        }
    }

    // 2. A second point after the first.
    const std::size_t first = text.find('.');
    if (first != std::string_view::npos && text.find('.', first + 1) != std::string_view::npos) {
        messages.emplace_back("Error: Decimals have only one '.'");
        result.assign(1, '0');
    }

    // 3.
    if (text.empty()) {
        messages.emplace_back("Error: Insert values in Field1 and Field2");
        result.assign(1, '0');
    }

    // 4.
    return result;
}

double ReadNumber(std::string_view text) {
    // The text without its blanks, then the longest number at its start.
    std::string squeezed;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            squeezed += c;
    }
    size_t at = 0;
    const auto digitsAt = [&](size_t from) {
        size_t to = from;
        while (to < squeezed.size() && squeezed[to] >= '0' && squeezed[to] <= '9')
            ++to;
        return to;
    };
    bool negative = false;
    if (at < squeezed.size() && (squeezed[at] == '+' || squeezed[at] == '-'))
        negative = squeezed[at++] == '-';
    const size_t intEnd = digitsAt(at);
    std::string number = squeezed.substr(at, intEnd - at);
    size_t end = intEnd;
    if (end < squeezed.size() && squeezed[end] == '.') {
        const size_t fractionEnd = digitsAt(end + 1);
        number += squeezed.substr(end, fractionEnd - end);
        end = fractionEnd;
    }
    if (number.find_first_of("0123456789") == std::string::npos)
        return 0.0;
    if (end < squeezed.size() && std::string_view("eEdD").find(squeezed[end]) != std::string_view::npos) {
        size_t exponent = end + 1;
        std::string sign;
        if (exponent < squeezed.size() && (squeezed[exponent] == '+' || squeezed[exponent] == '-'))
            sign = squeezed[exponent++];
        const size_t exponentEnd = digitsAt(exponent);
        if (exponentEnd > exponent)
            number += "e" + sign + squeezed.substr(exponent, exponentEnd - exponent);
    }
    if (number.front() == '.')
        number = "0" + number;
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = number.find("e-") != std::string::npos ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

}  // namespace vantorel::reference
