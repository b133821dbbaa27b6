// vantorel-calc run as a user runs it: arguments in, result and message lines out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& argument) {
    std::string result = "'";
    for (const char c : argument)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

class CalcTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vantorel-calc-test-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // prefix: a command that runs the tool ("prlimit ... ").
    Outcome run(const std::vector<std::string>& arguments, const std::string& prefix = "") {
        std::string command = prefix + quoted(VANTOREL_CALC);
        for (const std::string& argument : arguments)
            command.append(" ").append(quoted(argument));
        command.append(" >").append(quoted((m_dir / "out").string()));
        command.append(" 2>").append(quoted((m_dir / "err").string()));
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(m_dir / "out"), slurp(m_dir / "err")};
    }

    std::string file(const std::string& name, const std::string& contents) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << contents;
        return std::string("@").append(path.string());
    }

    fs::path m_dir;
};

// Status 0 with a result (an empty line is the result zero), 1 when a message
// left no result, so that a script can tell a refusal from a zero.
TEST_F(CalcTool, PrintsTheResultAndTheMessagesWithTheirStatus) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {{"add", "2", "3"}, 0, "5\n", ""},
        {{"div", "22", "7", "10"}, 0, "3.1428571428\n", ""},
        {{"div", "2", "3"}, 0, "0.66\n", ""},
        {{"pow", "2", "10"}, 0, "1024\n", ""},
        {{"sub", "3.5", "5"}, 0, ".\n", ""},
        {{"sub", "3", "5"}, 0, "\n", ""},
        {{"mul", "1.5", "2"}, 0, "3.\n", ""},
        {{"add", "", "5"}, 1, "", "message: Error: Insert values in Field1 and Field2\n"},
        {{"add", "", ""},
         1,
         "",
         "message: Error: Insert values in Field1 and Field2\nmessage: Error: Insert values in Field1 and Field2\n"},
        {{"add", "abc", "1"}, 1, "", "message: Error: Numbers have to be like this: 12345.789\n"},
        {{"div", "1", "0"}, 1, "\n", "message: Error: Division by zero is not defined\n"},
        {{"div", "1", "0", "2"}, 1, "\n", "message: Error: Division by zero is not defined\n"},
        {{"div", "1", "3", "99999999999"},
         1,
         "\n",
         "message: Error: Give in a number like 50 for fifty decimals after the point!\n"},
        {{"pow", "2", "2.0"}, 1, "", "message: For the Power Function are no decimals allowed\n"},
        {{"pow", "2", "10000"},
         1,
         "",
         "message: Do not enter numbers longer than 4 digits it would give a too long nummber\n"},
        // The message box breaks this one at a CR; a terminal gets an LF.
        {{"pow", "2", "99999999999"},
         1,
         "",
         "message: This value is much too big for the power function.\nThink first, what you wanted to do\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        std::string name;
        for (const std::string& argument : c.arguments)
            name += " [" + argument + "]";
        EXPECT_EQ(r.status, c.status) << name;
        EXPECT_EQ(r.out, c.out) << name;
        EXPECT_EQ(r.err, c.err) << name;
    }
}

TEST_F(CalcTool, ReadsALongFieldFromAFile) {
    const std::string big(100000, '9');
    const Outcome sum = run({"add", file("a", big), file("b", "1")});
    EXPECT_EQ(sum.status, 0);
    EXPECT_EQ(sum.out, "1" + std::string(100000, '0') + "\n");
}

// A file or standard input is read as a line: one final LF or CR LF is left
// out and every other byte is the field's, so a line end that remains is
// refused as the window refuses it, with a note that names it.
TEST_F(CalcTool, TakesOneFinalLineEndOffAFileOrStandardInput) {
    const std::string refused = "message: Error: Numbers have to be like this: 12345.789\n";
    struct Case {
        const char* name;
        std::string contents;
        int status;
        std::string out, note;  // note: the end of the line that names the line end
    };
    const Case cases[] = {
        {"no line end", "123", 0, "124\n", ""},
        {"LF", "123\n", 0, "124\n", ""},
        {"CR LF", "123\r\n", 0, "124\n", ""},
        {"the tool's own output", "0.5\n", 0, "1.5\n", ""},
        {"two LFs", "123\n\n", 1, "",
         ") holds a line end (LF) at byte 4; only one LF or CR LF at the very end is left out\n"},
        {"two CR LFs", "123\r\n\r\n", 1, "",
         ") holds a line end (CR LF) at byte 4; only one LF or CR LF at the very end is left out\n"},
        {"a lone CR", "123\r", 1, "",
         ") holds a line end (CR) at byte 4; only one LF or CR LF at the very end is left out\n"},
        {"two lines", "1\n23\n", 1, "",
         ") holds a line end (LF) at byte 2; only one LF or CR LF at the very end is left out\n"},
    };
    const std::string stdinPath = file("stdin", "");
    for (const Case& c : cases) {
        const std::string path = file("field", c.contents).substr(1);
        std::ofstream(stdinPath.substr(1), std::ios::binary) << c.contents;
        const struct {
            std::string argument, source, prefix;
        } ways[] = {{"@" + path, path, ""}, {"-", "standard input", "<" + quoted(stdinPath.substr(1)) + " "}};
        for (const auto& way : ways) {
            const Outcome r = run({"add", way.argument, "1"}, way.prefix);
            EXPECT_EQ(r.status, c.status) << c.name << " from " << way.source;
            EXPECT_EQ(r.out, c.out) << c.name << " from " << way.source;
            const std::string err = c.note.empty() ? ""
                                                   : refused + "vantorel-calc: note: Field1 (" + way.source + c.note;
            EXPECT_EQ(r.err, err) << c.name << " from " << way.source;
        }
    }
    // Only a field read from a file is read as a line.
    const Outcome argument = run({"add", "123\n", "1"});
    EXPECT_EQ(argument.status, 1);
    EXPECT_EQ(argument.err, refused);
}

TEST_F(CalcTool, RefusesBadUsageAndFilesItCannotRead) {
    EXPECT_EQ(run({"mod", "1", "2"}).status, 2);
    EXPECT_EQ(run({"add", "1"}).status, 2);
    const Outcome twice = run({"add", "-", "-"}, "</dev/null ");
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err.rfind("vantorel-calc: only one field can be read from standard input\nusage: ", 0), 0u)
        << twice.err;
    struct Case {
        std::string argument, prefix, err;
    };
    const Case cases[] = {
        {"@" + (m_dir / "nothing").string(), "", (m_dir / "nothing").string() + ": No such file or directory"},
        {"@" + m_dir.string(), "", m_dir.string() + ": Is a directory"},
        {"-", "<" + quoted(m_dir.string()) + " ", "standard input: Is a directory"},
        {"-", "<&- ", "standard input: Bad file descriptor"},
    };
    for (const Case& c : cases) {
        const Outcome unreadable = run({"add", c.argument, "1"}, c.prefix);
        EXPECT_EQ(unreadable.status, 2) << c.err;
        EXPECT_EQ(unreadable.out, "");
        EXPECT_EQ(unreadable.err, "vantorel-calc: cannot read " + c.err + "\n");
    }
}

// Output that cannot be written is named, with status 2, never taken for a
// result.
TEST_F(CalcTool, SaysWhenTheResultCannotBeWritten) {
    struct Case {
        const char* redirection;
        std::string err;
    };
    const Case cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const Case& c : cases) {
        const std::string command = quoted(VANTOREL_CALC) + " add 2 3 " + c.redirection + " 2>" +
                                    quoted((m_dir / "err").string());
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.redirection;
        EXPECT_EQ(slurp(m_dir / "err"), "vantorel-calc: cannot write the result: " + c.err + "\n") << c.redirection;
    }
}

// A field file larger than the memory the tool may use is told as the window
// tells it, not an abort.
TEST_F(CalcTool, AFieldTooLargeForItsMemorySaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not work under AddressSanitizer";
#endif
    const std::string field = file("big", std::string(64 << 20, '7'));
    const Outcome capped = run({"add", field, "1"}, "prlimit --as=" + std::to_string(48 << 20) + " ");
    EXPECT_EQ(capped.status, 1);
    EXPECT_EQ(capped.out, "");
    EXPECT_EQ(capped.err, "message: Out of memory\n");
}

}  // namespace
