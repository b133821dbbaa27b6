// A runtime that may be called from a command's worker thread: each call is
// carried out by the window's runtime on the user-interface thread. The
// application object is the window runtime's, copied when this one is made.
#pragma once

#include "runtime.h"
#include "command_runner.h"

namespace vantorel {

class UiRuntime : public runtime::Runtime {
public:
    UiRuntime(runtime::Runtime& inner, CommandRunner& ui) : Runtime(inner.app()), m_inner(inner), m_ui(ui) {}

    void msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) override {
        m_ui.call([this, prompt, style, title] { m_inner.msgBox(prompt, style, title); });
    }
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override {
        return m_ui.call([this, prompt, title, defaultText] { return m_inner.inputBox(prompt, title, defaultText); });
    }
    std::string getSetting(const std::string& appName, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override {
        return m_ui.call([=, this] { return m_inner.getSetting(appName, section, key, defaultValue); });
    }
    void saveSetting(const std::string& appName, const std::string& section, const std::string& key,
                     const std::string& value) override {
        m_ui.call([=, this] { m_inner.saveSetting(appName, section, key, value); });
    }
    void setClipboardText(const std::string& text) override {
        m_ui.call([this, text] { m_inner.setClipboardText(text); });
    }
    std::string clipboardText() override {
        return m_ui.call([this] { return m_inner.clipboardText(); });
    }

private:
    runtime::Runtime& m_inner;
    CommandRunner& m_ui;
};

}  // namespace vantorel
