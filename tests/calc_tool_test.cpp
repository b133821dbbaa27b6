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

TEST_F(CalcTool, PrintsTheResultAndTheMessages) {
    struct Case {
        std::vector<std::string> arguments;
        std::string out, err;
    };
    const Case cases[] = {
        {{"div", "22", "7", "10"}, "3.1428571428\n", ""},
        {{"div", "2", "3"}, "0.66\n", ""},
        {{"pow", "2", "10"}, "1024\n", ""},
        {{"sub", "3.5", "5"}, ".\n", ""},
        {{"sub", "3", "5"}, "\n", ""},
        {{"mul", "1.5", "2"}, "3.\n", ""},
        {{"add", "", "5"}, "", "message: Error: Insert values in Field1 and Field2\n"},
        {{"add", "", ""}, "",
         "message: Error: Insert values in Field1 and Field2\nmessage: Error: Insert values in Field1 and Field2\n"},
        {{"div", "1", "0"}, "\n", "message: Error: Division by zero is not defined\n"},
        {{"div", "1", "3", "99999999999"}, "\n",
         "message: Error: Give in a number like 50 for fifty decimals after the point!\n"},
        {{"pow", "2", "2.0"}, "", "message: For the Power Function are no decimals allowed\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 0) << c.arguments[0];
        EXPECT_EQ(r.out, c.out) << c.arguments[0] << ' ' << c.arguments[1] << ' ' << c.arguments[2];
        EXPECT_EQ(r.err, c.err) << c.arguments[0] << ' ' << c.arguments[1] << ' ' << c.arguments[2];
    }
}

TEST_F(CalcTool, ReadsFieldsFromFilesByteForByte) {
    const std::string big(100000, '9');
    const Outcome sum = run({"add", file("a", big), file("b", "1")});
    EXPECT_EQ(sum.status, 0);
    EXPECT_EQ(sum.out, "1" + std::string(100000, '0') + "\n");

    // A trailing newline in the file is a character of the field.
    const Outcome newline = run({"add", file("c", "12\n"), "1"});
    EXPECT_EQ(newline.out, "");
    EXPECT_EQ(newline.err, "message: Error: Numbers have to be like this: 12345.789\n");
}

TEST_F(CalcTool, RefusesBadUsageAndFilesItCannotRead) {
    EXPECT_EQ(run({"mod", "1", "2"}).status, 2);
    EXPECT_EQ(run({"add", "1"}).status, 2);
    struct Case {
        std::string path, why;
    };
    const Case cases[] = {{(m_dir / "nothing").string(), "No such file or directory"},
                          {m_dir.string(), "Is a directory"}};
    for (const Case& c : cases) {
        const Outcome unreadable = run({"add", "@" + c.path, "1"});
        EXPECT_EQ(unreadable.status, 2) << c.path;
        EXPECT_EQ(unreadable.out, "");
        EXPECT_EQ(unreadable.err, "vantorel-calc: cannot read " + c.path + ": " + c.why + "\n");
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
    EXPECT_EQ(capped.status, 0);
    EXPECT_EQ(capped.out, "");
    EXPECT_EQ(capped.err, "message: Out of memory\n");
}

}  // namespace
