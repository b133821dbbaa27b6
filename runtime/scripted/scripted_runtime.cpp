/*
 * Stands in for a person: each box is logged, and input boxes take their answers from the front of
 * a queue.
 */
#include "scripted_runtime.h"

namespace vantorel::runtime {

std::vector<std::string> ScriptedRuntime::prompts() const {
    std::vector<std::string> result;
    for (const Message& message : m_messages)
        result.push_back(message.prompt);
    return result;
}

// Settings and clipboard text are not touched.
void ScriptedRuntime::clear() {
    m_messages.clear();
    m_inputs.clear();
    m_answers.clear();
}

void ScriptedRuntime::msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) {
    m_messages.push_back({prompt, style, title.value_or(app().title)});
}

std::string ScriptedRuntime::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) {
    m_inputs.push_back({prompt, title, defaultText});
    if (m_answers.empty())
        return {};
    // Moved out before pop_front destroys the entry. A queued nullopt is a cancelled box and comes
    // back as the empty text.
    std::optional<std::string> next = std::move(m_answers.front());
    m_answers.pop_front();
    return next.value_or(std::string());
}

}  // namespace vantorel::runtime
