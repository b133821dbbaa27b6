// vantorel-calc: runs one command of the calculator without the window.
//
//   vantorel-calc OP FIELD1 FIELD2 [ANSWER]
//
// OP is add, sub, mul, div or pow. FIELD1 and FIELD2 are the texts of the two
// fields, or @PATH for the exact bytes of a file. ANSWER is what the user types
// into the decimals box of a division; without it the box is cancelled.
// The text the result field would show goes to standard output with one
// newline (nothing when the field would keep its text); each message box is a
// line "message: TEXT" on standard error. Exit status 0 when the command ran.
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "commands.h"
#include "decimal.h"
#include "large_pages.h"
#include "stream_runtime.h"

namespace {

// The fields are given; the result is kept for printing; the status line,
// pointer and picture have nothing to show. The tool runs one command, which
// reads each field once: the texts are handed over rather than copied.
class ToolSurface : public vantorel::Surface {
public:
    ToolSurface(std::string field1, std::string field2)
        : m_field1(std::move(field1)), m_field2(std::move(field2)) {}
    std::string field1() override { return std::exchange(m_field1, std::string()); }
    std::string field2() override { return std::exchange(m_field2, std::string()); }
    std::string resultText() override { return m_result.value_or(std::string()); }
    void setField1(const std::string& text) override { m_field1 = text; }
    void setResult(std::string text) override { m_result = std::move(text); }
    void setStatus(const std::string&) override {}
    void setPointer(int) override {}
    void setImageVisible(bool) override {}
    const std::optional<std::string>& result() const { return m_result; }

private:
    std::string m_field1;
    std::string m_field2;
    std::optional<std::string> m_result;
};

// A field's text: the argument itself, or for @PATH the exact bytes of that
// file, whatever it is (a pipe, /dev/stdin). Throws std::bad_alloc when the
// text cannot be held; nullopt with errno set when the file cannot be read.
std::optional<std::string> fieldText(const std::string& argument) {
    if (argument.empty() || argument.front() != '@')
        return argument;
    std::FILE* file = std::fopen(argument.c_str() + 1, "rb");
    if (!file)
        return std::nullopt;
    // A file of known size is read straight into the text; whatever else
    // there is (a pipe, a file that grew) a block at a time.
    std::string contents;
    std::error_code unknownSize;
    const std::uintmax_t size = std::filesystem::file_size(argument.substr(1), unknownSize);
    if (!unknownSize) {
        contents.resize(static_cast<size_t>(size));
        contents.resize(std::fread(contents.data(), 1, contents.size(), file));
    }
    char block[1 << 16];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        contents.append(block, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        errno = error;
        return std::nullopt;
    }
    return contents;
}

constexpr const char* kUsage =
    "usage: vantorel-calc add|sub|mul|div|pow FIELD1 FIELD2 [ANSWER]\n"
    "       a field given as @PATH is read from that file\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

int help() {
    std::cout << kUsage
              << "\nRuns one command of the Vantorel calculator, with its checks, messages and exact\n"
                 "arithmetic. FIELD1 and FIELD2 are what the two fields hold; ANSWER is what you would\n"
                 "type into the decimals box of a division (without it, two decimals). The result goes\n"
                 "to standard output; each message the calculator would show goes to standard error\n"
                 "as a line \"message: TEXT\".\n\n"
                 "  --help      show this help and exit\n"
                 "  --version   show the version and exit\n";
    return 0;
}

}  // namespace

// Whether the command may handle texts of many megabytes: then huge pages pay
// for the restart they take (a few milliseconds).
bool largeWork(int argc, char** argv) {
    constexpr double kLarge = 1 << 20;
    const auto length = [&](int k) {
        std::error_code error;
        if (k >= argc)
            return 0.0;
        const std::uintmax_t size = argv[k][0] == '@' ? std::filesystem::file_size(argv[k] + 1, error) : std::strlen(argv[k]);
        return error ? 0.0 : static_cast<double>(size);
    };
    const std::string_view op = argc > 1 ? argv[1] : "";
    const double first = length(2);
    const bool manyDecimals = op == "div" && argc == 5 && std::strtod(argv[4], nullptr) > 10 * kLarge;
    // A power's result has about (digits of the base) x (exponent) digits.
    const bool longPower = op == "pow" && argc > 3 && first * std::strtod(argv[3], nullptr) > kLarge;
    return first + length(3) > kLarge || longPower || manyDecimals;
}

int main(int argc, char** argv) {
    if (largeWork(argc, argv))
        vantorel::runtime::preferLargePages(argv);
    // Large texts come and go: keep freed memory for the next one instead of
    // handing it back and faulting it in again.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return help();
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "vantorel-calc " << VANTOREL_VERSION << " (" << vantorel::KernelFamilyInUse() << " kernels)\n";
        return 0;
    }
    if (argc < 4 || argc > 5)
        return usage();
    const std::string op = argv[1];
    static const std::map<std::string, vantorel::Operation> operations = {
        {"add", vantorel::Operation::Add},
        {"sub", vantorel::Operation::Subtract},
        {"mul", vantorel::Operation::Multiply},
        {"div", vantorel::Operation::Divide},
    };
    const auto operation = operations.find(op);
    if (operation == operations.end() && op != "pow")
        return usage();

    std::optional<std::string> answer;
    if (argc == 5)
        answer = argv[4];
    vantorel::runtime::StreamRuntime rt(std::cerr, answer);
    vantorel::runtime::Runtime& host = rt;

    // Reading a field is part of the command: a field too long for the memory
    // the tool may use is told as the window tells it.
    std::optional<std::string> fields[2];
    try {
        for (int k = 0; k < 2; ++k) {
            fields[k] = fieldText(argv[2 + k]);
            if (!fields[k]) {
                std::cerr << "vantorel-calc: cannot read " << (argv[2 + k] + 1) << ": " << std::strerror(errno)
                          << '\n';
                return 2;
            }
        }
    } catch (const std::bad_alloc&) {
        host.msgBox(vantorel::text::kOutOfMemory, vantorel::runtime::kStyleOkOnly);
        return 0;
    } catch (const std::length_error&) {
        host.msgBox(vantorel::text::kOutOfMemory, vantorel::runtime::kStyleOkOnly);
        return 0;
    }

    ToolSurface surface(std::move(*fields[0]), std::move(*fields[1]));
    vantorel::Commands commands(surface, rt);
    if (op == "pow")
        commands.runPower();
    else
        commands.runOperation(operation->second);

    if (const auto& result = surface.result()) {
        std::fwrite(result->data(), 1, result->size(), stdout);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
