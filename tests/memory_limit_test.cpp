// A calculation that needs more memory than the process may have: each
// command ends with a message in the program's words and its frame closed;
// the fields and the old result stay. Each case runs in a child process whose
// address space is capped just above what it already uses.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "scripted_runtime.h"

namespace vantorel {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // it reserves terabytes of address space up front
#else
constexpr bool kAddressSanitizer = false;
#endif

// Keeps the form's state in plain members so that a test can read back what a command left behind.
// The starting values matter: a result still reading "Result" was never overwritten, and pointer 0
// with the image visible is the state a finished command must return to.
class Fields : public Surface {
public:
    std::string field1() override { return a; }
    std::string field2() override { return b; }
    std::string resultText() override { return result; }
    void setField1(const std::string& text) override { a = text; }
    void setResult(std::string text) override { result = text; }
    void setStatus(const std::string& text) override { status = text; }
    void setPointer(int value) override { pointer = value; }
    void setImageVisible(bool visible) override { image = visible; }
    std::string a, b, result = "Result", status;
    int pointer = 0;
    bool image = true;
};

// The first number in statm is the process's total virtual size in pages, the quantity RLIMIT_AS
// limits. If the file cannot be read, the count is 0.
size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

struct Outcome {
    std::string messages;  // one per line
    std::string result;
    std::string status;
};

// Runs the command in a child with `headroom` bytes of address space to spare.
Outcome runCapped(const std::function<void(Commands&)>& command, Fields& fields, const std::string& answer,
                  size_t headroom) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    // The child works on its own copy of fields, so the caller's object never changes and
    // everything learned has to come back through the pipe.
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        runtime::ScriptedRuntime rt;
        rt.answer(answer);
        std::string report;
        // Reserved before the cap is set, so that appending a short report needs no new memory
        // afterwards.
        report.reserve(4096);
        Commands commands(fields, rt);
        // Measured after the runtime and the commands are built, so that the headroom is left for
        // the command itself.
        const rlimit cap{addressSpaceInUse() + headroom, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &cap);
        command(commands);
        for (const std::string& prompt : rt.prompts())
            report += prompt + "\n";
        // The report is the messages, a NUL, the result, a NUL and the status. A result over 100
        // characters is replaced by a marker, which keeps millions of digits out of the pipe.
        report += '\0' + (fields.result.size() > 100 ? std::string("(long)") : fields.result) + '\0' + fields.status;
        if (write(channel[1], report.data(), report.size()) < 0)
            _exit(2);
        // _exit skips the exit handlers and stdio buffers inherited from the test process. Code 3
        // means the pointer or the image was not restored.
        _exit(fields.pointer == 0 && fields.image ? 0 : 3);
    }
    // While the parent holds a write end, read never reports the end of the data and the loop
    // below would hang.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    // Drained before waitpid, because a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed or left the frame open";
    // For "Out of memory\n", "Result" and "finished" the NULs are at 14 and 21, so the result is
    // the 6 characters from 15.
    const size_t first = report.find('\0');
    const size_t second = report.find('\0', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return {report, "(no report)", ""};
    return {report.substr(0, first), report.substr(first + 1, second - first - 1), report.substr(second + 1)};
}

TEST(MemoryLimit, EachCommandReportsInsteadOfCrashing) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "address-space limits do not work under AddressSanitizer";
    struct Case {
        const char* name;
        std::function<void(Commands&)> command;
        // Digits to fill each field with; lengthB counts only when exponent is empty.
        size_t lengthA, lengthB;
        std::string exponent;
        std::string answer;
        std::string messages;
        std::string result;
    };
    const std::string outOfMemory = "Out of memory\n";
    const Case cases[] = {
        {"add", [](Commands& c) { c.runOperation(Operation::Add); }, 20'000'000, 20'000'000, "", "", outOfMemory,
         "Result"},
        {"sub", [](Commands& c) { c.runOperation(Operation::Subtract); }, 20'000'000, 20'000'000, "", "", outOfMemory,
         "Result"},
        {"mul", [](Commands& c) { c.runOperation(Operation::Multiply); }, 10'000'000, 10'000'000, "", "", outOfMemory,
         "Result"},
        // Two thousand million decimals: the division's own message, and an empty result.
        {"div", [](Commands& c) { c.runOperation(Operation::Divide); }, 1, 1, "", "2000000000",
         "Error: Give in a number like 50 for fifty decimals after the point!\n", ""},
        {"div at the 32-bit limit", [](Commands& c) { c.runOperation(Operation::Divide); }, 1, 1, "", "2147483645",
         "Error: Give in a number like 50 for fifty decimals after the point!\n", ""},
        {"pow", [](Commands& c) { c.runPower(); }, 10'000'000, 0, "3", "", outOfMemory, "Result"},
    };
    for (const Case& c : cases) {
        Fields fields;
        fields.a.assign(c.lengthA, '7');
        fields.b = c.exponent.empty() ? std::string(c.lengthB, '3') : c.exponent;
        // The headroom is 16,777,216 bytes. Sevens plus threes over 20,000,000 digits make a sum
        // of 20,000,001 digits, which as text alone exceeds it; so does the 20,000,000-digit
        // product of two 10,000,000-digit operands.
        const Outcome outcome = runCapped(c.command, fields, c.answer, 16u << 20);
        EXPECT_EQ(outcome.messages, c.messages) << c.name;
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.status, "finished") << c.name;
    }
}

}  // namespace
}  // namespace vantorel
