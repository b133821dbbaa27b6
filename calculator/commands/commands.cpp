#include "commands.h"

#include <cmath>
#include <limits>
#include <new>

#include "decimal.h"

namespace vantorel {

namespace {

std::string calculate(Operation operation, std::string a, std::string b, runtime::Runtime& rt) {
    switch (operation) {
    case Operation::Add:
        return AddNumbers(std::move(a), std::move(b));
    case Operation::Subtract:
        return SubtractNumbers(std::move(a), std::move(b));
    case Operation::Multiply:
        return MultiplyNumbers(a, b);
    case Operation::Divide:
        return DivideNumbers(std::move(a), std::move(b), rt);
    }
    return {};
}

// The whole value of an exponent that passed CheckNumber, or -1 when it does
// not fit 32 bits signed.
std::int64_t exponentValue(const std::string& exponent) {
    double value = 0;
    try {
        value = runtime::readNumber(exponent);
    } catch (const runtime::NumberOverflow&) {
        return -1;
    }
    const double whole = runtime::roundHalfEven(value);
    return whole <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int64_t>(whole) : -1;
}

// Why an exponent that passed CheckNumber cannot be used, or nullptr. The
// tests run in this order, so a value too big wins over a text too long.
const char* exponentProblem(const std::string& exponent) {
    if (exponent.find('.') != std::string::npos)
        return text::kPowerNoDecimals;
    if (exponentValue(exponent) < 0)
        return text::kPowerTooBig;
    if (exponent.size() > 4)
        return text::kPowerTooLong;
    return nullptr;
}

}  // namespace

void Commands::startFrame() {
    m_surface.setImageVisible(false);
    m_surface.setPointer(runtime::kPointerHourglass);
    m_surface.setStatus(text::kCalculating);
}

void Commands::endFrame() {
    m_surface.setPointer(runtime::kPointerDefault);
    m_surface.setStatus(text::kFinished);
    m_surface.setImageVisible(true);
}

void Commands::endCanceled() {
    m_rt.msgBox(text::kPowerCanceled, runtime::kStyleOkOnly);
    m_surface.setPointer(runtime::kPointerDefault);
    m_surface.setStatus(text::kCanceledStatus);
}

Commands::Outcome Commands::guarded(const std::function<void()>& calculation) {
    const char* failure = nullptr;
    try {
        calculation();
        return Outcome::Completed;
    } catch (const Canceled&) {
        return Outcome::Stopped;
    } catch (const std::bad_alloc&) {
        failure = text::kOutOfMemory;
    } catch (const std::length_error&) {
        failure = text::kOutOfMemory;
    } catch (const std::overflow_error&) {
        failure = text::kOverflow;
    }
    m_rt.msgBox(failure, runtime::kStyleOkOnly);
    return Outcome::Failed;
}

void Commands::endWithFault(std::exception_ptr error) {
    Outcome outcome = Outcome::Failed;
    try {
        outcome = guarded([&] { std::rethrow_exception(error); });
    } catch (const std::exception& other) {
        m_rt.msgBox(other.what(), runtime::kStyleOkOnly);  // none the program knows: its own words
    } catch (...) {
        m_rt.msgBox(text::kUnknownFault, runtime::kStyleOkOnly);
    }
    if (outcome == Outcome::Stopped)
        endCanceled();
    else
        endFrame();
}

void Commands::runOperation(Operation operation) {
    startFrame();
    // Everything between the frame's start and end is guarded: even reading a
    // huge field can run out of memory, and the frame must still end.
    const Outcome outcome = guarded([&] {
        // The fields take no edits while a command runs: each is read once.
        std::string second = m_surface.field2();
        std::string first = m_surface.field1();
        // Field2 is checked first; both checks always run.
        const bool secondOk = CheckNumber(second, m_rt) == "1";
        const bool firstOk = CheckNumber(first, m_rt) == "1";
        if (secondOk && firstOk)
            m_surface.setResult(calculate(operation, std::move(first), std::move(second), m_rt));
    });
    if (outcome == Outcome::Stopped) {
        endCanceled();  // the result field keeps its text
        return;
    }
    endFrame();
}

void Commands::runPower() {
    startFrame();
    m_powerCanceled = 0;
    bool canceled = false;
    if (guarded([&] { canceled = powerSteps(); }) == Outcome::Stopped) {
        endCanceled();  // stopped before the passes: nothing to show
        return;
    }
    if (canceled)
        return;  // the cancel path leaves the picture hidden
    endFrame();
}

bool Commands::powerSteps() {
    // Field1 is checked first here; both checks always run.
    const std::string base = m_surface.field1();
    const std::string exponent = m_surface.field2();
    const bool firstOk = CheckNumber(base, m_rt) == "1";
    const bool secondOk = CheckNumber(exponent, m_rt) == "1";
    if (!firstOk || !secondOk)
        return false;
    if (const char* problem = exponentProblem(exponent)) {
        m_rt.msgBox(problem, runtime::kStyleOkOnly);
        return false;
    }

    // One multiplication of the running value by the base per pass; pass k
    // leaves the base raised to k + 1. Exponents 0 and 1 make no pass.
    const std::int64_t power = exponentValue(exponent);
    RepeatedProduct accumulator(base);
    std::int64_t pass = 1;
    try {
        for (; pass < power && !powerCanceled(); ++pass) {
            m_surface.setStatus(text::kPowerPass + runtime::writeNumberSigned(pass));
            accumulator.multiplyOnce();
        }
    } catch (const Canceled&) {
        // Stopped inside pass `pass`: the value is that of the pass before,
        // and the command ends as Esc on the button ends it.
        m_powerCanceled = 1;
    }
    // The power so far is written even when stopped, so writing it cannot be.
    const StopScope unstoppable(nullptr);
    // Without a pass the value is Field1's text as typed.
    m_surface.setResult(pass == 1 ? std::string(base) : accumulator.text());
    if (!powerCanceled())
        return false;
    endCanceled();
    return true;
}

void Commands::runChange() {
    // A result too big to copy is a message; Field1 keeps its text.
    guarded([&] { m_surface.setField1(m_surface.resultText()); });
}

}  // namespace vantorel
