// What the differential tests and the reference's own checks share: random
// operands shaped after the places where faults hide, and reports of the
// cases that disagree, each written as a call that can be pasted into a test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel::testing_support {

// The seed of the random operands: VANTOREL_DIFFERENTIAL_SEED, or a fixed one.
inline std::uint64_t Seed() {
    static const std::uint64_t seed = [] {
        if (const char* text = std::getenv("VANTOREL_DIFFERENTIAL_SEED"))
            return static_cast<std::uint64_t>(std::strtoull(text, nullptr, 0));
        return std::uint64_t{20240611};
    }();
    return seed;
}

// A text as a C++ string literal, bytes outside printable ASCII escaped.
inline std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X\"\"", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The routine's answer, or what it threw, so that one bad case does not end
// the run.
inline std::string Guarded(const std::function<std::string()>& routine) {
    try {
        return routine();
    } catch (const std::exception& error) {
        return std::string("<threw: ") + error.what() + ">";
    }
}

// The cases where a routine and the reference disagree. Keeps the shortest
// (by total operand length) and the first few for the report.
class Mismatches {
public:
    void add(const std::string& call, const std::string& got, const std::string& expected, std::size_t size) {
        const std::string line = call + "\n    gave     " + Quote(got) + "\n    expected " + Quote(expected);
        if (m_count < kListed)
            m_first += line + "\n";
        if (m_count == 0 || size < m_shortestSize) {
            m_shortest = line;
            m_shortestSize = size;
        }
        ++m_count;
    }
    int count() const { return m_count; }
    std::string report() const {
        return "seed " + std::to_string(Seed()) + ", " + std::to_string(m_count) + " cases disagree.\nShortest:\n" +
               m_shortest + "\nFirst ones:\n" + m_first;
    }

private:
    static constexpr int kListed = 5;
    int m_count = 0;
    std::string m_first;
    std::string m_shortest;
    std::size_t m_shortestSize = 0;
};

inline std::string Call(std::string_view routine, std::string_view a) {
    return std::string(routine) + "(" + Quote(a) + ")";
}
inline std::string Call(std::string_view routine, std::string_view a, std::string_view b) {
    return std::string(routine) + "(" + Quote(a) + ", " + Quote(b) + ")";
}

// Random operands shaped after the places where faults hide.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool oneIn(int n) { return below(n) == 0; }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

    // 0 to 320 digits, crowded on both sides of multiples of 9 and of 18;
    // 0 to 4 when tiny.
    int length(bool tiny = false) {
        if (tiny)
            return below(5);
        switch (below(5)) {
        case 0:
            return below(13);
        case 1:
            return 9 * (1 + below(35)) + below(5) - 2;
        case 2:
            return 18 * (1 + below(3)) + below(5) - 2;
        default:
            return below(321);
        }
    }

    char digit() { return static_cast<char>('0' + below(10)); }

    // A digit string of the given length in one of several shapes.
    std::string digits(int length) {
        std::string text;
        switch (below(9)) {
        case 0:
            return std::string(length, '9');
        case 1:
            return std::string(length, '0');
        case 2:  // 10...0 and 0...01
            text.assign(length, '0');
            if (length > 0)
                text[oneIn(2) ? 0 : length - 1] = '1';
            return text;
        case 3:  // runs of 9s, 0s and random digits
            while (static_cast<int>(text.size()) < length) {
                const int run = 1 + below(std::min(20, length - static_cast<int>(text.size())));
                switch (below(3)) {
                case 0:
                    text.append(run, '9');
                    break;
                case 1:
                    text.append(run, '0');
                    break;
                default:
                    for (int k = 0; k < run; ++k)
                        text += digit();
                }
            }
            return text;
        case 4:  // leading zeros
            text.assign(length, '0');
            for (int k = length > 0 ? below(length + 1) : 0; k < length; ++k)
                text[k] = digit();
            return text;
        default:
            for (int k = 0; k < length; ++k)
                text += digit();
            return text;
        }
    }

    // A number text: digits with no point, or one point first, last or
    // anywhere; now and then "." alone, and "" when allowed.
    std::string numberText(bool allowEmpty, bool tiny = false) {
        for (;;) {
            if (oneIn(60))
                return ".";
            std::string text = digits(length(tiny));
            switch (below(5)) {
            case 0:
                break;
            case 1:
                text.insert(text.begin(), '.');
                break;
            case 2:
                text += '.';
                break;
            default:
                text.insert(text.begin() + below(static_cast<int>(text.size()) + 1), '.');
            }
            if (allowEmpty || !text.empty())
                return text;
        }
    }

    // A digit string like the given one: equal, or with one digit changed.
    std::string near(std::string text) {
        if (!text.empty() && !oneIn(3))
            text[below(static_cast<int>(text.size()))] = digit();
        return text;
    }

    // Two operands, now and then one of them tiny.
    std::pair<std::string, std::string> numberTexts(bool allowEmpty) {
        const bool tinyA = oneIn(6);
        const bool tinyB = !tinyA && oneIn(5);
        return {numberText(allowEmpty, tinyA), numberText(allowEmpty, tinyB)};
    }
    std::pair<std::string, std::string> digitStrings() {
        const bool tinyA = oneIn(6);
        const bool tinyB = !tinyA && oneIn(5);
        std::string a = digits(length(tinyA));
        std::string b = oneIn(4) ? near(a) : digits(length(tinyB));
        return {a, b};
    }

private:
    std::mt19937_64 m_random;
};

// A power's passes (Power: RepeatedProduct) against the text method of the
// power command: pass k multiplies the previous text by the base with
// `product` (a reference routine taking two texts). The first pass that
// disagrees is added to mismatches.
template <typename Power, typename Product>
void CheckPasses(const std::string& base, int passes, Product product, Mismatches& mismatches) {
    Power power(base);
    std::string expected = base;
    for (int pass = 1; pass <= passes; ++pass) {
        power.multiplyOnce();
        std::string factor = base;
        expected = product(expected, factor);
        const std::string got = Guarded([&] { return power.text(); });
        if (got != expected) {
            mismatches.add("RepeatedProduct(" + Quote(base) + ") after " + std::to_string(pass) + " passes", got,
                           expected, base.size());
            return;
        }
    }
}

inline bool IsZero(std::string_view numberText) { return numberText.find_first_not_of("0.") == std::string_view::npos; }

// --- The reference itself, on rows worked out by hand -------------------------


}  // namespace vantorel::testing_support
