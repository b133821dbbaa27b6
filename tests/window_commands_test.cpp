// The window's commands as a user runs them: results, messages in their
// order, a power's passes, stopping with Esc, closing while one runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "decimal.h"
#include "window_fixture.h"

namespace vantorel {
namespace {

// Each operation shows its result, and a screen reader hears it.
TEST_F(Window, OperationsShowTheirResults) {
    struct Case {
        const char* button;
        std::string a, b, result;
        const char* announced;
    };
    const std::string nines(30, '9');
    const Case cases[] = {
        {"addition", "1.5", "2.25", "3.75", "The result is 3.75"},
        {"subtraktion", "3.5", "5", ".", "The result is zero"},
        {"multi", "1.5", "2", "3.", "The result is 3."},
        {"division", "22", "7", "3.1428571428", "The result is 3.1428571428"},
        {"multi", nines, nines, std::string(29, '9') + '8' + std::string(29, '0') + '1',
         "The result has 60 digits and begins 99999999999999999999"},
        {"powerof", "2", "10", "1024", "The result is 1024"},
    };
    for (const Case& c : cases) {
        fields(c.a, c.b);
        rt.answer("10");
        click(c.button);
        idle();
        EXPECT_EQ(text("result"), c.result) << c.button;
        EXPECT_EQ(widget<QLabel>("announcement")->text().toStdString(), c.announced) << c.button;
        EXPECT_EQ(window->statusText(), "finished");
        EXPECT_TRUE(imageVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
        EXPECT_FALSE(field("zahl1")->isReadOnly());
    }
    EXPECT_TRUE(rt.messages().empty());
    ASSERT_EQ(rt.inputRequests().size(), 1u);
    EXPECT_EQ(rt.inputRequests()[0].title, "Divide");
    ASSERT_TRUE(widget<QLabel>("announcement")->isVisible());

    click("change");
    EXPECT_EQ(text("zahl1"), "1024");
    EXPECT_EQ(text("zahl2"), "10");
}

TEST_F(Window, RejectedOperandsShowMessagesInOrder) {
    const std::string empty = "Error: Insert values in Field1 and Field2";
    struct Case {
        const char* button;
        std::string a, b;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"addition", "", "", {empty, empty}},
        {"multi",
         "x",
         "1.2.3",
         {"Error: Decimals have only one '.'", "Error: Numbers have to be like this: 12345.789"}},
        {"powerof",
         "x",
         "1.2.3",
         {"Error: Numbers have to be like this: 12345.789", "Error: Decimals have only one '.'"}},
        {"powerof", "2", "00007", {"Do not enter numbers longer than 4 digits it would give a too long nummber"}},
        {"division", "1", "0", {"Error: Division by zero is not defined"}},
    };
    for (const Case& c : cases) {
        rt.clear();
        field("result")->setPlainText("Result");
        fields(c.a, c.b);
        click(c.button);
        idle();
        EXPECT_EQ(rt.prompts(), c.messages) << c.button << ' ' << c.a << ' ' << c.b;
        for (const auto& message : rt.messages())
            EXPECT_EQ(message.title, "Vantorel");
        EXPECT_EQ(window->statusText(), "finished");
        EXPECT_TRUE(imageVisible());
    }
}

// The pass number in a power's status text, or 0.
int passShown(const QString& status) {
    const QString prefix = QStringLiteral("calculating Power of  ");
    return status.startsWith(prefix) ? status.mid(prefix.size()).toInt() : 0;
}

// The window shows the passes at its own pace: it may skip some, but the
// numbers count up and the last pass is shown before the result.
TEST_F(Window, PowerCountsItsPasses) {
    fields("2", "10");
    QSignalSpy shown(window.get(), &frmMain::statusShown);
    click("powerof");
    idle();
    QStringList got;
    for (const auto& arguments : shown)
        got << arguments.at(0).toString();
    ASSERT_GE(got.size(), 3);
    EXPECT_EQ(got.front(), "calculating");
    EXPECT_EQ(got.back(), "finished");
    int previous = 0;
    for (qsizetype k = 1; k + 1 < got.size(); ++k) {
        const int pass = passShown(got[k]);
        EXPECT_GT(pass, previous) << got[k].toStdString();
        previous = pass;
    }
    EXPECT_EQ(previous, 9);
    EXPECT_EQ(text("result"), "1024");
}

// A power long enough to be caught running: a 100-digit base to the 9999th.
TEST_F(Window, EscOnThePowerButtonCancelsALongPower) {
    // Esc on the button while nothing runs sets the flag; the next power clears it.
    widget("powerof")->setFocus();
    QTest::keyClick(widget("powerof"), Qt::Key_Escape);
    fields("2", "10");
    click("powerof");
    idle();
    EXPECT_EQ(text("result"), "1024");
    EXPECT_TRUE(rt.messages().empty());

    fields(std::string(100, '7'), "9999");
    QSignalSpy shown(window.get(), &frmMain::statusShown);
    click("powerof");
    ASSERT_TRUE(QTest::qWaitFor([&] { return passShown(window->statusText()) >= 50; }, 30'000));

    // The window keeps working: the fields take no edits, a second command starts nothing.
    EXPECT_TRUE(field("zahl1")->isReadOnly());
    click("addition");
    // The busy pointer is the calculator window's alone.
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(field("zahl1")->viewport()->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QTest::keyClick(widget("powerof"), Qt::Key_Escape);
    idle();
    EXPECT_EQ(rt.prompts(), std::vector<std::string>{"Operation canceled by the user"});
    EXPECT_EQ(window->statusText(), "Canceled");
    EXPECT_FALSE(imageVisible());
    EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(field("zahl1")->viewport()->cursor().shape(), Qt::IBeamCursor);
    // The result is the power the last pass shown reached, base^(pass + 1),
    // or base^pass when Esc came in the middle of that pass.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.back().at(0).toString(), "Canceled");
    const int pass = passShown(shown.at(shown.size() - 2).at(0).toString());
    EXPECT_GE(pass, 50);
    const double log10Base = 99 + std::log10(7.777777777777777);
    const size_t length = text("result").size();
    EXPECT_TRUE(length == static_cast<size_t>(std::floor((pass + 1) * log10Base)) + 1 ||
                length == static_cast<size_t>(std::floor(pass * log10Base)) + 1)
        << length << " digits after pass " << pass;
}

// A stop at any moment of any command: at the first, the middle and the last
// look at the stop flag (counted in a whole run first; the same command looks
// as often each time). An operation keeps the result field as it was, a power
// shows the power so far or, stopped before its first pass, nothing; both say
// so and end with "Canceled", and the same command then runs whole as before.
TEST_F(Window, AStopAtAnyCheckEndsEveryCommandCleanly) {
    const std::string digits = "7" + std::string(999'999, '3');
    struct Case {
        const char* button;
        std::string a, b, answer;
    };
    const Case cases[] = {
        {"addition", digits, "." + digits, ""},
        {"subtraktion", digits, digits.substr(1), ""},
        {"multi", digits.substr(0, 100'000), digits.substr(0, 100'000), ""},
        {"division", digits.substr(0, 200'000), digits.substr(0, 100'000), "300000"},
        {"powerof", std::string(100, '7'), "30", ""},
    };
    for (const Case& c : cases) {
        const auto run = [&](long stopAt) {
            rt.clear();
            field("result")->setPlainText("Result");
            fields(c.a, c.b);
            rt.answer(c.answer);
            const StopCheckProbe probe(&window->commandStopFlag(), stopAt);
            click(c.button);
            idle();
            return probe.checks();
        };
        const long checks = run(0);
        const std::string whole = text("result");
        ASSERT_GE(checks, 3) << c.button;
        for (const long stopAt : {1L, (checks + 1) / 2, checks}) {
            run(stopAt);
            const std::string at = std::string(c.button) + " stopped at check " + std::to_string(stopAt);
            EXPECT_EQ(rt.prompts(), std::vector<std::string>{"Operation canceled by the user"}) << at;
            EXPECT_EQ(window->statusText(), "Canceled") << at;
            EXPECT_FALSE(imageVisible()) << at;
            EXPECT_NE(window->cursor().shape(), Qt::WaitCursor) << at;
            EXPECT_FALSE(field("zahl1")->isReadOnly()) << at;
            const std::string shown = text("result");
            if (QLatin1String(c.button) == QLatin1String("powerof") && shown != "Result")
                EXPECT_TRUE(shown.size() > 100 && shown.size() < whole.size()) << at << ": " << shown.size();
            else
                EXPECT_EQ(shown, "Result") << at;
        }
        run(0);
        EXPECT_EQ(text("result"), whole) << c.button;
        EXPECT_EQ(window->statusText(), "finished") << c.button;
    }
}

TEST_F(Window, ClosingWhileAPowerRunsSavesAndEnds) {
    fields(std::string(100, '7'), "9999");
    click("powerof");
    ASSERT_TRUE(QTest::qWaitFor([&] { return passShown(window->statusText()) >= 20; }, 30'000));
    window->close();
    EXPECT_NE(setting("MainLeft"), "(none)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->commandRunning(); }, 10'000));
    window.reset();
}


}  // namespace
}  // namespace vantorel
