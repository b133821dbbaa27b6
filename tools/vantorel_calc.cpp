// vantorel-calc: runs one command of the calculator without the window.
//
//   vantorel-calc OP FIELD1 FIELD2 [ANSWER]
//
// OP is add, sub, mul, div or pow. FIELD1 and FIELD2 are the texts of the two
// fields, @PATH for the bytes of a file or - for standard input, either less
// one final LF or CR LF (a line as every line-oriented tool reads it). ANSWER
// is what the user types into the decimals box of a division; without it the
// box is cancelled. The text the result field would show goes to standard
// output with one newline (nothing when the field would keep its text); each
// message box is "message: TEXT" on standard error.
//
// Exit status: 0 with a result; 1 when the command showed a message and left
// no result; 2 for a wrong command line, a field that cannot be read, or
// output that cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
    ToolSurface(std::string field1, std::string field2) : m_field1(std::move(field1)), m_field2(std::move(field2)) {}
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

// Where a field's text comes from.
struct Field {
    std::string text;
    std::string source;  // the file's path, "standard input", or empty: the argument itself
    // Where a line end is left in a text read from a file, or npos: a field
    // is one line, so a line end there is what the calculator refuses.
    size_t strayLineEnd = std::string::npos;
};

// Everything a stream holds, appended to `contents`. False with errno set
// when reading fails.
bool readAll(std::FILE* file, std::string& contents) {
    char block[1 << 16];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        contents.append(block, got);
    return std::ferror(file) == 0;
}

// The text of a file or of standard input, without its one final LF or CR LF.
// Throws std::bad_alloc when the text cannot be held; false with errno set
// when the file cannot be read.
bool readField(const std::string& argument, Field& field) {
    if (argument == "-") {
        field.source = "standard input";
        if (!readAll(stdin, field.text))
            return false;
    } else {
        field.source = argument.substr(1);
        std::FILE* file = std::fopen(field.source.c_str(), "rb");
        if (!file)
            return false;
        // A file of known size is read straight into the text; whatever else
        // there is (a pipe, a file that grew) a block at a time.
        std::error_code unknownSize;
        const std::uintmax_t size = std::filesystem::file_size(field.source, unknownSize);
        if (!unknownSize) {
            field.text.resize(static_cast<size_t>(size));
            field.text.resize(std::fread(field.text.data(), 1, field.text.size(), file));
        }
        const bool read = readAll(file, field.text);
        const int error = errno;
        std::fclose(file);
        if (!read) {
            errno = error;
            return false;
        }
    }
    std::string& text = field.text;
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
    // Two scans for one character each (memchr), not one for either: on a
    // text of millions of digits the set search is a call per character.
    field.strayLineEnd = std::min(text.find('\r'), text.find('\n'));
    return true;
}

// The name of the line end at `at`, as the note names it.
std::string lineEndName(const std::string& text, size_t at) {
    if (text.compare(at, 2, "\r\n") == 0)
        return "CR LF";
    return text[at] == '\r' ? "CR" : "LF";
}

constexpr const char* kUsage = "usage: vantorel-calc add|sub|mul|div|pow FIELD1 FIELD2 [ANSWER]\n"
                               "       a field given as @PATH is read from that file, - from standard input\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int help() {
    std::fputs(kUsage, stdout);
    std::fputs("\nRuns one command of the Vantorel calculator, with its checks, messages and exact\n"
               "arithmetic. FIELD1 and FIELD2 are what the two fields hold; a field read from a file\n"
               "or from standard input (one field at most) loses one final LF or CR LF. ANSWER is what\n"
               "you would type into the decimals box of a division (without it, two decimals). The\n"
               "result goes to standard output; each message the calculator would show goes to\n"
               "standard error as \"message: TEXT\".\n\n"
               "  --help      show this help and exit\n"
               "  --version   show the version and the processor kernels in use, and exit\n\n"
               "VANTOREL_KERNELS=avx512|avx2|generic caps the family of processor kernels the\n"
               "arithmetic uses (the widest this processor runs, otherwise); results are the same.\n\n"
               "Exit status: 0 with a result; 1 when the command ended in a message and no result;\n"
               "2 for a wrong command line, a field that cannot be read, or a result that cannot be\n"
               "written.\n",
               stdout);
    return 0;
}

// The end of the run: standard output flushed, and a failure to write either
// stream told as well as it can be.
int finish(int status) {
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vantorel-calc: cannot write the result: %s\n", std::strerror(errno));
        return 2;
    }
    return std::ferror(stderr) ? 2 : status;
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
        if (std::strcmp(argv[k], "-") == 0) {
            struct stat input;
            return fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) ? static_cast<double>(input.st_size)
                                                                              : 0.0;
        }
        const std::uintmax_t size = argv[k][0] == '@' ? std::filesystem::file_size(argv[k] + 1, error)
                                                      : std::strlen(argv[k]);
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
    vantorel::runtime::keepFreedMemory();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return help();
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vantorel-calc %s (%s kernels)\n", VANTOREL_VERSION, vantorel::KernelFamilyInUse());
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

    if (std::count(argv + 2, argv + 4, std::string_view("-")) > 1) {
        std::fputs("vantorel-calc: only one field can be read from standard input\n", stderr);
        return usage();
    }

    std::optional<std::string> answer;
    if (argc == 5)
        answer = argv[4];
    vantorel::runtime::StreamRuntime rt(stderr, answer);
    vantorel::runtime::Runtime& host = rt;

    // Reading a field is part of the command: a field too long for the memory
    // the tool may use is told as the window tells it.
    Field fields[2];
    try {
        for (int k = 0; k < 2; ++k) {
            const std::string argument = argv[2 + k];
            if (argument != "-" && !argument.starts_with('@')) {
                fields[k].text = argument;
            } else if (!readField(argument, fields[k])) {
                std::fprintf(stderr, "vantorel-calc: cannot read %s: %s\n", fields[k].source.c_str(),
                             std::strerror(errno));
                return 2;
            }
        }
    } catch (const std::bad_alloc&) {
        host.msgBox(vantorel::text::kOutOfMemory, vantorel::runtime::kStyleOkOnly);
        return finish(1);
    } catch (const std::length_error&) {
        host.msgBox(vantorel::text::kOutOfMemory, vantorel::runtime::kStyleOkOnly);
        return finish(1);
    }
    // What the notes need once the texts are handed over.
    std::string strayLineEnds[2];
    for (int k = 0; k < 2; ++k) {
        if (fields[k].strayLineEnd != std::string::npos)
            strayLineEnds[k] = lineEndName(fields[k].text, fields[k].strayLineEnd);
    }

    ToolSurface surface(std::move(fields[0].text), std::move(fields[1].text));
    vantorel::Commands commands(surface, rt);
    if (op == "pow")
        commands.runPower();
    else
        commands.runOperation(operation->second);

    const auto& result = surface.result();
    if (result) {
        std::fwrite(result->data(), 1, result->size(), stdout);
        std::fputc('\n', stdout);
    }
    if (rt.messages() == 0 || (result && !result->empty()))
        return finish(0);
    // Refused: the calculator's message names the character it refuses; a
    // line end is not one the user sees in the file.
    for (int k = 0; k < 2; ++k) {
        if (!strayLineEnds[k].empty())
            std::fprintf(stderr,
                         "vantorel-calc: note: Field%d (%s) holds a line end (%s) at byte %zu; only one LF or CR LF at "
                         "the very end is left out\n",
                         k + 1, fields[k].source.c_str(), strayLineEnds[k].c_str(), fields[k].strayLineEnd + 1);
    }
    return finish(1);
}
