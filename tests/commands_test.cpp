// The commands' logic against a recording surface: checks in their order,
// messages, status texts, pointer, picture and what the result field gets.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "decimal.h"
#include "commands.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

using Log = std::vector<std::string>;

// Every step a command takes, in order, as one line each.
class RecordingSurface : public Surface {
public:
    // Keeps a reference, not a copy, so the log must outlive the surface; the runtime writes into
    // the same log, which puts fields, boxes and pointer into one sequence.
    explicit RecordingSurface(Log& log) : m_log(log) {}
    std::string field1() override { return m_field1; }
    std::string field2() override { return m_field2; }
    std::string resultText() override { return m_result; }
    void setField1(const std::string& text) override {
        m_field1 = text;
        m_log.push_back("field1 " + text);
    }
    void setResult(std::string text) override {
        m_result = text;
        m_log.push_back("result " + text);
    }
    // Statuses are only logged. The subclasses further down override this to act at the moment a
    // command shows a certain text.
    void setStatus(const std::string& text) override { m_log.push_back("status " + text); }
    void setPointer(int pointer) override { m_log.push_back("pointer " + std::to_string(pointer)); }
    void setImageVisible(bool visible) override { m_log.push_back(visible ? "image shown" : "image hidden"); }

    // Placeholder texts. "Result" still standing after a command shows that setResult was not
    // called, since even an empty result would replace it.
    std::string m_field1 = "Field1";
    std::string m_field2 = "Field2";
    std::string m_result = "Result";

private:
    Log& m_log;
};

// Adds message and input boxes to the surface's log, so that a test can check their place between
// the pointer, status and result steps. The scripted base still does the answering and keeps its
// own record of the boxes.
class LoggingRuntime : public runtime::ScriptedRuntime {
public:
    explicit LoggingRuntime(Log& log) : m_log(log) {}
    void msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) override {
        ScriptedRuntime::msgBox(prompt, style, title);
        m_log.push_back("message " + prompt);
    }
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override {
        m_log.push_back("input " + prompt);
        return ScriptedRuntime::inputBox(prompt, title, defaultText);
    }

private:
    Log& m_log;
};

class CommandsTest : public ::testing::Test {
protected:
    // Writes the members directly instead of through setField1, so that preparing a test leaves no
    // "field1" line in the log.
    void fields(std::string a, std::string b) {
        surface.m_field1 = std::move(a);
        surface.m_field2 = std::move(b);
    }
    // The order of these members matters: they are built from top to bottom, the surface and the
    // runtime bind to the log, and the commands take both.
    Log log;
    RecordingSurface surface{log};
    LoggingRuntime rt{log};
    Commands commands{surface, rt};
};

const Log kFrameStart = {"image hidden", "pointer 11", "status calculating"};
// Only a command that runs to its end or is refused closes like this. A canceled one ends with
// "pointer 0" and "status Canceled", and the picture stays hidden.
const Log kFrameEnd = {"pointer 0", "status finished", "image shown"};

Log framed(const Log& middle) {
    Log all = kFrameStart;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), kFrameEnd.begin(), kFrameEnd.end());
    return all;
}

TEST_F(CommandsTest, EachOperationWritesItsResultInsideTheFrame) {
    struct Case {
        Operation operation;
        std::string a, b, result;
    };
    // The expected texts pin the number format: 3 - 5 gives an empty text, 1.5 * 2 loses its
    // trailing zero but keeps the point, and 22 / 7 to 10 places is cut off, not rounded, as the
    // digits go on 3.1428571428|57.
    const Case cases[] = {
        {Operation::Add, "1.5", "2.25", "3.75"},
        {Operation::Subtract, "3", "5", ""},
        {Operation::Multiply, "1.5", "2", "3."},
        {Operation::Divide, "22", "7", "3.1428571428"},
    };
    for (const Case& c : cases) {
        log.clear();
        // Given in every round, though only the division asks for it: the number of decimals.
        rt.answer("10");
        fields(c.a, c.b);
        commands.runOperation(c.operation);
        const Log middle = c.operation == Operation::Divide
                               ? Log{"input Give in the size of decimal numbers you want?", "result " + c.result}
                               : Log{"result " + c.result};
        EXPECT_EQ(log, framed(middle)) << c.a << ", " << c.b;
        // The operands must stay as typed. MultiplyNumbers takes the points out of the strings it
        // is handed, and that must not reach the fields.
        EXPECT_EQ(surface.m_field1, c.a);
        EXPECT_EQ(surface.m_field2, c.b);
    }
}

TEST_F(CommandsTest, RejectedOperandsKeepTheResultAndStillEndTheFrame) {
    // Field2 is checked before Field1, and both are always checked.
    fields("", "");
    commands.runOperation(Operation::Add);
    EXPECT_EQ(log, framed({"message Error: Insert values in Field1 and Field2",
                           "message Error: Insert values in Field1 and Field2"}));
    EXPECT_EQ(surface.m_result, "Result");

    log.clear();
    // One operand can bring two messages: Field2's "5" passes, while Field1 has both a wrong
    // character and a second point.
    fields("x.1.2", "5");
    commands.runOperation(Operation::Multiply);
    EXPECT_EQ(log, framed({"message Error: Numbers have to be like this: 12345.789",
                           "message Error: Decimals have only one '.'"}));

    log.clear();
    fields("1", "-2");
    commands.runOperation(Operation::Divide);
    EXPECT_EQ(log, framed({"message Error: Numbers have to be like this: 12345.789"}));
    // A refused division ends before it asks for the number of decimals.
    EXPECT_TRUE(rt.inputRequests().empty());
}

TEST_F(CommandsTest, DivisionByZeroShowsItsMessageAndEmptiesTheResult) {
    // Zero is recognised by value, not by the text "0". The log has no input line, so the question
    // is not asked, and unlike a refused operand this case does write the result, as an empty
    // text.
    fields("7", "0.00");
    commands.runOperation(Operation::Divide);
    EXPECT_EQ(log, framed({"message Error: Division by zero is not defined", "result "}));
}

TEST_F(CommandsTest, ChangeCopiesTheResultToField1AndNothingElse) {
    fields("2", "3");
    commands.runOperation(Operation::Multiply);
    log.clear();
    commands.runChange();
    // A single line: this command has no frame around it. The addition that follows reads the
    // copied 6 from Field1 and adds Field2's 3.
    EXPECT_EQ(log, (Log{"field1 6"}));
    commands.runOperation(Operation::Add);
    EXPECT_EQ(surface.m_result, "9");
}

TEST_F(CommandsTest, PowerShowsEachPassAndTheResult) {
    fields("2", "10");
    commands.runPower();
    Log middle;
    // The running value starts as the base itself, so exponent n takes n - 1 multiplications: 9
    // passes for 2^10.
    for (int pass = 1; pass <= 9; ++pass)
        middle.push_back("status calculating Power of  " + std::to_string(pass));
    middle.push_back("result 1024");
    EXPECT_EQ(log, framed(middle));
}

TEST_F(CommandsTest, PowerResults) {
    struct Case {
        std::string base, exponent, result;
    };
    // Exponents 0 and 1 run no pass, so Field1's text comes back as typed, "007.50" included. From
    // exponent 2 on the text is a product: .5^3 is ".125" with no zero before the point, and 0^2
    // is empty.
    const Case cases[] = {
        {"1.5", "2", "2.25"}, {"0", "2", ""},     {"0", "1", "0"},     {"007.50", "1", "007.50"},
        {"3", "0", "3"},      {"2", "0001", "2"}, {".5", "3", ".125"}, {"10", "20", "100000000000000000000"},
    };
    for (const Case& c : cases) {
        fields(c.base, c.exponent);
        commands.runPower();
        EXPECT_EQ(surface.m_result, c.result) << c.base << " ^ " << c.exponent;
    }
    EXPECT_TRUE(rt.messages().empty());
}

TEST_F(CommandsTest, PowerRefusesExponentsInTheirOrder) {
    const std::string tooBig = "This value is much too big for the power function.\rThink first, what you wanted to do";
    const std::string tooLong = "Do not enter numbers longer than 4 digits it would give a too long nummber";
    struct Case {
        std::string base, exponent;
        Log messages;
    };
    // Each row stops at the first check that fails. A point is refused even in "5."; then the
    // value is compared with 2147483647, and only then the length, which counts characters:
    // "00007" is too long although it is 7, and 400 nines are too big rather than too long.
    const Case cases[] = {
        {"2", "2.0", {"message For the Power Function are no decimals allowed"}},
        {"2", "5.", {"message For the Power Function are no decimals allowed"}},
        {"2", "00007", {"message " + tooLong}},
        {"2", "2147483647", {"message " + tooLong}},
        {"2", "2147483648", {"message " + tooBig}},
        {"2", std::string(400, '9'), {"message " + tooBig}},
        // Field1 is checked before Field2 here.
        {"",
         "",
         {"message Error: Insert values in Field1 and Field2", "message Error: Insert values in Field1 and Field2"}},
        {"a",
         "1.2.3",
         {"message Error: Numbers have to be like this: 12345.789", "message Error: Decimals have only one '.'"}},
    };
    for (const Case& c : cases) {
        log.clear();
        fields(c.base, c.exponent);
        commands.runPower();
        EXPECT_EQ(log, framed(c.messages)) << c.exponent;
        // The surface is shared by all rows, so a result written by one of them would show up in
        // the later ones too.
        EXPECT_EQ(surface.m_result, "Result");
    }
}

// Esc on the power button during a power: the loop stops after the pass it is
// in, the power reached so far is shown, then the cancel message.
class CancellingSurface : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;
    void setStatus(const std::string& text) override {
        RecordingSurface::setStatus(text);
        // The cancel arrives from inside the command's own setStatus call, on the same thread,
        // while pass 3 is beginning. The null test is needed because the surface exists before the
        // commands that are built on it.
        if (text == "calculating Power of  3" && commands)
            commands->cancelPower();
    }
    Commands* commands = nullptr;
};

TEST(PowerCancel, StopsBetweenPassesAndLeavesThePictureHidden) {
    Log log;
    CancellingSurface surface(log);
    LoggingRuntime rt(log);
    Commands commands(surface, rt);
    surface.commands = &commands;
    surface.m_field1 = "2";
    surface.m_field2 = "10";
    commands.runPower();
    // Pass k leaves 2^(k+1), so finishing pass 3 gives 16. The result comes before the message,
    // and "image shown" is missing at the end.
    EXPECT_EQ(log, (Log{"image hidden", "pointer 11", "status calculating", "status calculating Power of  1",
                        "status calculating Power of  2", "status calculating Power of  3", "result 16",
                        "message Operation canceled by the user", "pointer 0", "status Canceled"}));

    // The next power clears the flag.
    log.clear();
    // Raised here while no power is running: the next run must drop it at its start, or 2^3 would
    // not reach 8.
    commands.cancelPower();
    surface.m_field2 = "3";
    surface.commands = nullptr;
    commands.runPower();
    EXPECT_EQ(surface.m_result, "8");
    EXPECT_EQ(log.back(), "image shown");
}

// A command stopped from outside through its stop flag: the surface raises
// the flag when the command shows a given status, as a user's Esc would.
class StoppingSurface : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;
    void setStatus(const std::string& text) override {
        RecordingSurface::setStatus(text);
        // The text must match exactly, so "calculating" fires at the start of the frame and not at
        // a pass's longer status.
        if (text == stopAt)
            stop = true;
    }
    std::string stopAt;
    std::atomic<bool> stop = false;
};

TEST(Stopping, AnOperationKeepsTheResultAndEndsCanceled) {
    struct Case {
        Operation operation;
        const char* name;
    };
    const Case cases[] = {{Operation::Add, "add"},
                          {Operation::Subtract, "subtract"},
                          {Operation::Multiply, "multiply"},
                          {Operation::Divide, "divide"}};
    for (const Case& c : cases) {
        Log log;
        StoppingSurface surface(log);
        LoggingRuntime rt(log);
        Commands commands(surface, rt);
        surface.m_field1 = "12.5";
        surface.m_field2 = "3";
        surface.stopAt = "calculating";
        // Declared after the surface and so destroyed before it, which keeps the flag it points to
        // alive for the whole scope.
        const StopScope stoppable(&surface.stop);
        commands.runOperation(c.operation);
        // Stopped before the arithmetic (in the operands' checks): the
        // division asks for no decimals.
        const Log expected = {"image hidden",       "pointer 11",
                              "status calculating", "message Operation canceled by the user",
                              "pointer 0",          "status Canceled"};
        EXPECT_EQ(log, expected) << c.name;
        EXPECT_EQ(surface.m_result, "Result") << c.name;
    }
}

TEST(Stopping, APowerEndsAsEscEndsItWithThePowerSoFar) {
    struct Case {
        const char* stopAt;
        const char* result;
    };
    // Stopped inside pass k, the value is that of pass k - 1: 2^k; inside the
    // first pass it is Field1's text as typed.
    const Case cases[] = {{"calculating Power of  3", "8"}, {"calculating Power of  1", "02"}};
    for (const Case& c : cases) {
        Log log;
        StoppingSurface surface(log);
        LoggingRuntime rt(log);
        Commands commands(surface, rt);
        surface.m_field1 = "02";
        surface.m_field2 = "10";
        surface.stopAt = c.stopAt;
        const StopScope stoppable(&surface.stop);
        commands.runPower();
        // The number of pass lines before the stop differs between the cases, so only the end is
        // compared. Even a stop in pass 1 logs eight lines, enough for these five.
        const Log tail(log.end() - 5, log.end());
        EXPECT_EQ(tail, (Log{std::string("status ") + c.stopAt, std::string("result ") + c.result,
                             "message Operation canceled by the user", "pointer 0", "status Canceled"}));
        // Nobody called cancelPower here: a stop through the flag has to leave the same canceled
        // state behind.
        EXPECT_TRUE(commands.powerCanceled());
    }
}

}  // namespace
}  // namespace vantorel
