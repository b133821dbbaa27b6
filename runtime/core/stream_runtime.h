// The runtime of vantorel-calc: each message box becomes "message: TEXT" on an
// output stream (standard error; C's streams, so that the tool starting
// sets up none of C++'s), its line breaks written as LF, and the input
// box is answered with a text given in advance, or cancelled when there is
// none.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "memory_runtime.h"

namespace vantorel::runtime {

class StreamRuntime : public MemoryRuntime {
public:
    StreamRuntime(std::FILE* messages, std::optional<std::string> answer)
        : m_out(messages), m_answer(std::move(answer)) {}

    void msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;

    // How many message boxes were shown.
    int messages() const { return m_messages; }

private:
    std::FILE* m_out;
    std::optional<std::string> m_answer;
    int m_messages = 0;
};

}  // namespace vantorel::runtime
