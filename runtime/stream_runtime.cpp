/*
 * Writes message prompts to m_out, flushed at once, and answers each input box with the same
 * preset text.
 */
#include "stream_runtime.h"

namespace vantorel::runtime {

void StreamRuntime::msgBox(const std::string& prompt, int, const std::optional<std::string>&) {
    m_out << "message: " << prompt << '\n' << std::flush;
}

std::string StreamRuntime::inputBox(const std::string&, const std::string&, const std::string&) {
    return m_answer.value_or(std::string());
}

}  // namespace vantorel::runtime
