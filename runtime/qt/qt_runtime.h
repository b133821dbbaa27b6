// The runtime over Qt Widgets: message and input boxes are modal Qt dialogs
// over the window, settings live in the per-user QSettings store, and the
// clipboard is the system's.
#pragma once

#include <QPointer>
#include <QWidget>

#include "runtime.h"

namespace vantorel::runtime {

class QtRuntime : public Runtime {
public:
    using Runtime::Runtime;

    // The window that message and input boxes are modal over (may be null).
    void setParentWindow(QWidget* window) { m_parent = window; }

    void msgBox(const std::string& prompt, int style, const std::optional<std::string>& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    std::string getSetting(const std::string& appName, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    void saveSetting(const std::string& appName, const std::string& section, const std::string& key,
                     const std::string& value) override;
    void setClipboardText(const std::string& text) override;
    void offerClipboardText(std::function<std::string()> render) override;
    std::string clipboardText() override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace vantorel::runtime
