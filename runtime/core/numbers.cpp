// Reading and writing numbers in text, as the host runtime does it.
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "runtime.h"

namespace vantorel::runtime {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Walks a text, skipping blanks wherever they stand.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) { skip(); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    char take() {
        const char c = m_text[m_pos++];
        skip();
        return c;
    }
    size_t position() const { return m_pos; }
    void rewind(size_t pos) { m_pos = pos; }

private:
    void skip() {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
    }
    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

double roundHalfEven(double value) {
    // From 2^52 up every double is whole. Below it, adding and taking off
    // 2^52 rounds the fraction away in the processor's rounding (to even).
    constexpr double kWhole = 0x1p52;
    if (!(std::fabs(value) < kWhole))
        return value;  // whole already, infinite or not a number
    const double shift = std::copysign(kWhole, value);
    return std::copysign((value + shift) - shift, value);
}

double readNumber(std::string_view text) {
    Reader in(text);
    std::string clean;  // the number without blanks, in the form strtod reads
    if (in.peek() == '+' || in.peek() == '-')
        clean += in.take();
    bool digits = false;
    while (isDigit(in.peek())) {
        clean += in.take();
        digits = true;
    }
    if (in.peek() == '.') {
        clean += in.take();
        while (isDigit(in.peek())) {
            clean += in.take();
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    const char marker = in.peek();
    if (marker == 'e' || marker == 'E' || marker == 'd' || marker == 'D') {
        const size_t mark = in.position();
        std::string exponent = "e";
        in.take();
        if (in.peek() == '+' || in.peek() == '-')
            exponent += in.take();
        bool exponentDigits = false;
        while (isDigit(in.peek())) {
            exponent += in.take();
            exponentDigits = true;
        }
        if (exponentDigits)
            clean += exponent;
        else
            in.rewind(mark);
    }
    // Read as the runtime reads, with "." as the decimal separator whatever
    // the user's locale (strtod alone follows LC_NUMERIC: "2.5" is 2 in German).
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double value = strtod_l(clean.c_str(), nullptr, cLocale);
    if (std::isinf(value))
        throw NumberOverflow();
    return value;
}

std::string writeNumberSigned(long long value) {
    char buffer[24] = {' '};
    const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, value).ptr;
    return buffer[1] == '-' ? std::string(buffer + 1, end) : std::string(buffer, end);
}

}  // namespace vantorel::runtime
