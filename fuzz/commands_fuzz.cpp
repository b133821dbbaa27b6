// Arbitrary bytes as the two field texts and the decimals answer, through the
// same command logic as the window; every result and every message must be
// what the literal digit-by-digit reference gives.
//
// Input: one byte choosing the command (add, sub, mul, div, pow), then
// Field1, Field2 and the answer separated by 0xFF bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "reference.h"
#include "scripted_runtime.h"

namespace {

using namespace vantorel;

// Beyond these the reference takes too long for a fuzzing run.
constexpr size_t kMaxOperandLength = 300;
constexpr double kMaxDecimals = 300;
constexpr long kMaxExponent = 25;
constexpr size_t kMaxBaseLength = 40;

class FuzzSurface : public Surface {
public:
    FuzzSurface(std::string a, std::string b) : m_field1(std::move(a)), m_field2(std::move(b)) {}
    std::string field1() override { return m_field1; }
    std::string field2() override { return m_field2; }
    std::string resultText() override { return m_result.value_or(""); }
    void setField1(const std::string& text) override { m_field1 = text; }
    void setResult(std::string text) override { m_result = std::move(text); }
    void setStatus(const std::string&) override {}
    void setPointer(int) override {}
    void setImageVisible(bool) override {}
    std::optional<std::string> m_result;

private:
    std::string m_field1;
    std::string m_field2;
};

[[noreturn]] void mismatch(const char* what, int op, const std::string& a, const std::string& b,
                           const std::string& answer, const std::string& got, const std::string& expected) {
    std::fprintf(stderr, "%s: op %d, \"%s\", \"%s\", answer \"%s\"\n got      \"%s\"\n expected \"%s\"\n", what, op,
                 a.c_str(), b.c_str(), answer.c_str(), got.c_str(), expected.c_str());
    std::abort();
}

bool digitsOnly(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int op = data[0] % 5;
    std::vector<std::string> parts(1);
    for (size_t k = 1; k < size; ++k) {
        if (data[k] == 0xFF && parts.size() < 3)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[k]);
    }
    parts.resize(3);
    const std::string& a = parts[0];
    const std::string& b = parts[1];
    const std::string& answer = parts[2];
    if (a.size() > kMaxOperandLength || b.size() > kMaxOperandLength)
        return 0;

    // What the reference expects: the checks in the command's order, then the result.
    std::vector<std::string> messages;
    // Both fields are checked, each with its message, whatever the first check found.
    const bool power = op == 4;
    const std::string& first = power ? a : b;
    const std::string& second = power ? b : a;
    const bool firstOk = reference::CheckNumber(first, messages) == "1";
    const bool secondOk = reference::CheckNumber(second, messages) == "1";
    const bool ok = firstOk && secondOk;
    std::optional<std::string> expected;
    if (ok && op < 3) {
        std::string x = a;
        std::string y = b;
        expected = op == 0   ? reference::AddNumbers(x, y)
                   : op == 1 ? reference::SubtractNumbers(x, y)
                             : reference::MultiplyNumbers(x, y);
    } else if (ok && op == 3) {
        std::string divisor = b;
        reference::StripPoint(divisor);
        if (divisor.find_first_not_of('0') == std::string::npos) {
            messages.push_back("Error: Division by zero is not defined");
            expected = "";
        } else {
            // Infinity for a number beyond a double, of either sign: reading
            // it is an overflow, which ends the division with the message.
            const double count = reference::ReadNumber(answer);
            if (count > kMaxDecimals && count < 3e9)
                return 0;  // a long computation, not a fault
            if (count >= 3e9 || std::isinf(count)) {
                messages.push_back("Error: Give in a number like 50 for fifty decimals after the point!");
                expected = "";
            } else {
                expected = reference::DivideNumbers(a, b, count);
            }
        }
    } else if (ok && power) {
        if (b.find('.') != std::string::npos) {
            messages.push_back("For the Power Function are no decimals allowed");
        } else if (b.size() > 10 && b.find_first_not_of('0') != std::string::npos &&
                   b.size() - b.find_first_not_of('0') > 10) {
            return 0;  // the 32-bit range test on long texts is left to the unit tests
        } else if (std::strtoull(b.c_str(), nullptr, 10) > 2147483647ULL) {
            messages.push_back(
                "This value is much too big for the power function.\rThink first, what you wanted to do");
        } else if (b.size() > 4) {
            messages.push_back("Do not enter numbers longer than 4 digits it would give a too long nummber");
        } else {
            const long exponent = digitsOnly(b) ? std::strtol(b.c_str(), nullptr, 10) : 0;
            if (exponent > kMaxExponent || a.size() > kMaxBaseLength)
                return 0;
            std::string accumulator = a;
            for (long pass = 1; pass < exponent; ++pass) {
                std::string base = a;
                accumulator = reference::MultiplyNumbers(accumulator, base);
            }
            expected = accumulator;
        }
    }

    FuzzSurface surface(a, b);
    runtime::ScriptedRuntime rt;
    rt.answer(answer);
    Commands commands(surface, rt);
    if (power)
        commands.runPower();
    else
        commands.runOperation(static_cast<Operation>(op));

    if (surface.m_result != expected)
        mismatch("result", op, a, b, answer, surface.m_result.value_or("(unchanged)"),
                 expected.value_or("(unchanged)"));
    if (rt.prompts() != messages) {
        std::string got;
        std::string want;
        for (const auto& m : rt.prompts())
            got += m + " | ";
        for (const auto& m : messages)
            want += m + " | ";
        mismatch("messages", op, a, b, answer, got, want);
    }
    return 0;
}
