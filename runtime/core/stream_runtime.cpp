#include "stream_runtime.h"

namespace vantorel::runtime {

void StreamRuntime::msgBox(const std::string& prompt, int, const std::optional<std::string>&) {
    ++m_messages;
    // A message box breaks its lines at CR, LF or CR LF; a terminal or a log
    // file wants LF alone.
    std::string text;
    text.reserve(prompt.size());
    for (size_t k = 0; k < prompt.size(); ++k) {
        if (prompt[k] != '\r')
            text += prompt[k];
        else if (k + 1 == prompt.size() || prompt[k + 1] != '\n')
            text += '\n';
    }
    std::fputs("message: ", m_out);
    std::fwrite(text.data(), 1, text.size(), m_out);  // whatever bytes the text holds
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

std::string StreamRuntime::inputBox(const std::string&, const std::string&, const std::string&) {
    return m_answer.value_or(std::string());
}

}  // namespace vantorel::runtime
