// A runtime for tests: records every message box and input box in order,
// answers input boxes from a queue, and keeps settings and the clipboard in
// memory. Nothing is shown and nothing waits for a person.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "memory_runtime.h"

namespace vantorel::runtime {

class ScriptedRuntime : public MemoryRuntime {
public:
    struct Message {
        std::string prompt;
        int style = kStyleOkOnly;
        std::string title;  // as shown: the application title when none was given
        bool operator==(const Message&) const = default;
    };
    struct InputRequest {
        std::string prompt;
        std::string title;
        std::string defaultText;
        bool operator==(const InputRequest&) const = default;
    };

    using MemoryRuntime::MemoryRuntime;

    // The next input box returns this text.
    void answer(std::string text) { m_answers.push_back(std::move(text)); }
    // The next input box is cancelled (an empty queue cancels too).
    void cancelNext() { m_answers.push_back(std::nullopt); }

    const std::vector<Message>& messages() const { return m_messages; }
    std::vector<std::string> prompts() const;  // the messages' prompts alone
    const std::vector<InputRequest>& inputRequests() const { return m_inputs; }
    void clear();

    void msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;

private:
    std::vector<Message> m_messages;
    std::vector<InputRequest> m_inputs;
    std::deque<std::optional<std::string>> m_answers;
};

}  // namespace vantorel::runtime
