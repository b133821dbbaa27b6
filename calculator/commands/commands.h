// The logic of the calculator's commands, free of any widget.
//
// A command reads the two fields, checks them, computes and writes the result
// field, telling the user what happens through the status line, the mouse
// pointer and the picture, and through message boxes of the runtime. The
// window, vantorel-calc and the tests each provide a Surface; the logic is
// the same for all three.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "runtime.h"

namespace vantorel {

// What a command sees of the calculator window.
class Surface {
public:
    virtual ~Surface() = default;
    virtual std::string field1() = 0;
    virtual std::string field2() = 0;
    virtual std::string resultText() = 0;
    virtual void setField1(const std::string& text) = 0;
    // Takes the text: a result of millions of digits is moved, not copied.
    virtual void setResult(std::string text) = 0;
    // The status line's text. The window shows it at its own pace without the
    // command waiting: a text replaced before it was shown may never be.
    virtual void setStatus(const std::string& text) = 0;
    virtual void setPointer(int pointer) = 0;
    virtual void setImageVisible(bool visible) = 0;
};

// "1" when text is a usable operand, else "0" after telling the user why, in
// one message for each fault found (FindOperandFaults, decimal.h).
std::string CheckNumber(std::string_view text, runtime::Runtime& rt);

// dividend / divisor cut off (not rounded) after a number of decimals that it
// asks for in an input box (at least 2; a count that is not whole is rounded
// up). Returns the empty text after a message when the divisor is zero (before
// asking) or the count is too large to compute.
std::string DivideNumbers(std::string dividend, std::string divisor, runtime::Runtime& rt);

enum class Operation { Add, Subtract, Multiply, Divide };

class Commands {
public:
    Commands(Surface& surface, runtime::Runtime& rt) : m_surface(surface), m_rt(rt) {}

    // The four operation buttons: Field1 op Field2 into the result field.
    void runOperation(Operation operation);
    // The power button: Field1 raised to the whole power in Field2.
    void runPower();
    // "Result to Field1".
    void runChange();
    // A command that ended by an exception its own steps did not catch (the
    // window taking a result too big for it): the message the command would
    // have shown, and the end of its frame.
    void endWithFault(std::exception_ptr error);

    // Esc on the power button. A power running reads it between passes and
    // stops; the next power command clears it.
    //
    // Any command can also be stopped in the middle of its arithmetic, by
    // whoever runs it, through a StopScope (arithmetic/engine/engine.h) around the
    // call: a stopped power ends as Esc ends it, with the power computed so
    // far; a stopped operation keeps the result field as it was and says
    // "Operation canceled by the user".
    void cancelPower() { m_powerCanceled = 1; }
    bool powerCanceled() const { return m_powerCanceled != 0; }

private:
    enum class Outcome { Completed, Failed, Stopped };

    void startFrame();
    void endFrame();
    // The end of a command that was stopped: the message, the pointer back,
    // "Canceled" in the status line; the picture stays hidden.
    void endCanceled();
    // Runs a calculation. An error it raises (memory, a count beyond 32
    // bits) is shown as a message.
    Outcome guarded(const std::function<void()>& calculation);
    // The power command between its frame's start and end; true when it
    // ended on the cancel path, which shows its own end.
    bool powerSteps();

    Surface& m_surface;
    runtime::Runtime& m_rt;
    std::atomic<short> m_powerCanceled = 0;
};

namespace text {
inline constexpr const char* kBadCharacters = "Error: Numbers have to be like this: 12345.789";
inline constexpr const char* kTwoPoints = "Error: Decimals have only one '.'";
inline constexpr const char* kEmptyOperand = "Error: Insert values in Field1 and Field2";
inline constexpr const char* kDecimalsPrompt = "Give in the size of decimal numbers you want?";
inline constexpr const char* kDecimalsTitle = "Divide";
inline constexpr const char* kBadDecimals = "Error: Give in a number like 50 for fifty decimals after the point!";
inline constexpr const char* kDivisionByZero = "Error: Division by zero is not defined";
inline constexpr const char* kCalculating = "calculating";
inline constexpr const char* kFinished = "finished";
inline constexpr const char* kPowerPass = "calculating Power of ";
inline constexpr const char* kCanceledStatus = "Canceled";
inline constexpr const char* kPowerNoDecimals = "For the Power Function are no decimals allowed";
inline constexpr const char* kPowerTooBig =
    "This value is much too big for the power function.\rThink first, what you wanted to do";
inline constexpr const char* kPowerTooLong =
    "Do not enter numbers longer than 4 digits it would give a too long nummber";
inline constexpr const char* kPowerCanceled = "Operation canceled by the user";
inline constexpr const char* kPrintPlaceholder = "Print Code goes here!";
inline constexpr const char* kNoHelp =
    "Unable to display Help Contents. There is no Help associated with this project.";
// What the user reads when a calculation cannot be carried out.
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kUnknownFault = "Unknown error";
}  // namespace text

}  // namespace vantorel
