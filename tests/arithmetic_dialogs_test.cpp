// The two steps of a calculation that talk to the user: the checks'
// messages, and the division's question for its count of decimals.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

using runtime::ScriptedRuntime;

TEST(DivideNumbers, CutsOffAfterTheDecimalsAskedFor) {
    struct Case {
        std::string a, b, answer, result;
    };
    const Case cases[] = {
        {"1", "3", "2", "0.33"},
        {"95", "3", "2", "31.66"},
        {"22", "7", "10", "3.1428571428"},
        {"1", "8", "3", "0.125"},
        {"2", "3", "2", "0.66"},
        {"12345678901234567890", "3", "2", "4115226300411522630.00"},
        {"8", "2", "2", "4.00"},
        {"10", "4", "5", "2.50000"},
        {"0", "5", "2", "0.00"},
        {"1.5", "0.5", "2", "3.00"},
        {"123.456", "0.12", "4", "1028.8000"},
        {"1", "0.003", "2", "333.33"},
        {"007", "0.5", "3", "14.000"},
        {".", "7", "2", "0.00"},
        {"5", "3", "2", "1.66"},
        {"9", "4", "2", "2.25"},
        // Answers that read as fewer than two decimals, or not as a number.
        {"1", "3", "1", "0.33"},
        {"1", "3", "0", "0.33"},
        {"1", "3", "-1", "0.33"},
        {"1", "3", "", "0.33"},
        {"1", "3", "fifty", "0.33"},
        {"1", "3", "2.5", "0.333"},
        {"1", "3", " 1 0 ", "0.3333333333"},
        {"1", "3", "3.01", "0.3333"},
        {"1", "3", "1e1", "0.3333333333"},
        // Divisors of one and of several limbs.
        {"1", "123456789012345678", "20", "0.00000000000000000810"},
        {"1", "1234567890123456789", "21", "0.000000000000000000810"},
        {"100000000000000000000000000000", "99999999999999999999", "3", "1000000000.000"},
    };
    for (const Case& c : cases) {
        ScriptedRuntime rt;
        rt.answer(c.answer);
        EXPECT_EQ(DivideNumbers(c.a, c.b, rt), c.result) << c.a << " / " << c.b << " answer " << c.answer;
        EXPECT_TRUE(rt.messages().empty()) << c.a << " / " << c.b;
        ASSERT_EQ(rt.inputRequests().size(), 1u);
        EXPECT_EQ(rt.inputRequests()[0],
                  (ScriptedRuntime::InputRequest{"Give in the size of decimal numbers you want?", "Divide", ""}));
    }
}

// A locale whose decimal separator is ",": German, made with localedef in a
// temporary folder when the system has none. False when neither works.
bool useGermanNumbers() {
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    const std::string folder = ::testing::TempDir() + "vantorel-locales";
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());  // warnings give a non-zero status
    if (!std::filesystem::exists(folder + "/de_DE.UTF-8"))
        return false;
    setenv("LOCPATH", folder.c_str(), 1);
    return setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

// The decimals answer is read with "." whatever the user's locale: 2.5 asks
// for three decimals, also where "2.5" would read as 2.
TEST(DivideNumbers, ReadsTheDecimalsAnswerWhateverTheLocale) {
    if (!useGermanNumbers())
        GTEST_SKIP() << "no German locale, and localedef could not make one";
    runtime::ScriptedRuntime rt;
    rt.answer("2.5");
    const std::string quotient = DivideNumbers("1", "3", rt);
    const double read = runtime::readNumber("0.25");
    setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(quotient, "0.333");
    EXPECT_EQ(read, 0.25);
}

TEST(DivideNumbers, CancelGivesTwoDecimals) {
    ScriptedRuntime rt;
    rt.cancelNext();
    EXPECT_EQ(DivideNumbers("2", "3", rt), "0.66");
}

TEST(DivideNumbers, ZeroDivisorIsRefusedBeforeAskingForDecimals) {
    for (const char* divisor : {"0", "0.00", ".", "000"}) {
        ScriptedRuntime rt;
        rt.answer("5");
        EXPECT_EQ(DivideNumbers("7", divisor, rt), "") << divisor;
        EXPECT_TRUE(rt.inputRequests().empty()) << divisor;
        EXPECT_EQ(rt.messages(),
                  (std::vector<ScriptedRuntime::Message>{{"Error: Division by zero is not defined", 0, "Vantorel"}}))
            << divisor;
    }
}

TEST(DivideNumbers, CountTooLargeToComputeGivesTheMessage) {
    // round(count + 1) must fit 32 bits signed; 2147483646.5 + 1 rounds to the
    // even 2147483648. A count beyond a double, of either sign, is an overflow
    // while reading (not a negative count that gives two decimals).
    for (const char* answer : {"99999999999", "2147483647", "2147483646.5", "1e400", "-1e400", "2147483646"}) {
        ScriptedRuntime rt;
        rt.answer(answer);
        EXPECT_EQ(DivideNumbers("1", "3", rt), "") << answer;
        EXPECT_EQ(rt.messages(),
                  (std::vector<ScriptedRuntime::Message>{
                      {"Error: Give in a number like 50 for fifty decimals after the point!", 0, "Vantorel"}}))
            << answer;
    }
}

TEST(CheckNumber, AcceptsNumberTextsAndReportsEachFault) {
    struct Case {
        std::string text;
        std::string result;
        std::vector<std::string> messages;
    };
    const std::string chars = "Error: Numbers have to be like this: 12345.789";
    const std::string points = "Error: Decimals have only one '.'";
    const std::string empty = "Error: Insert values in Field1 and Field2";
    const Case cases[] = {
        {"12345.789", "1", {}},
        {".", "1", {}},
        {".5", "1", {}},
        {"5.", "1", {}},
        {"007", "1", {}},
        {"", "0", {empty}},
        {"-5", "0", {chars}},
        {" 5", "0", {chars}},
        {"1,5", "0", {chars}},
        {"1e5", "0", {chars}},
        {"abc", "0", {chars}},
        {"1.2.3", "0", {points}},
        {"x.1.2", "0", {chars, points}},
        {"12\n", "0", {chars}},
        {"\xc3\xa9", "0", {chars}},
    };
    for (const Case& c : cases) {
        ScriptedRuntime rt;
        EXPECT_EQ(CheckNumber(c.text, rt), c.result) << '"' << c.text << '"';
        EXPECT_EQ(rt.prompts(), c.messages) << '"' << c.text << '"';
        for (const auto& message : rt.messages())
            EXPECT_EQ(message.style, 0);
    }
}

}  // namespace
}  // namespace vantorel
