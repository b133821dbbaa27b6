// Settings and clipboard kept in memory for the life of the object: the part
// that vantorel-calc's runtime and the tests' runtime share.
#pragma once

#include <map>
#include <string>

#include "runtime.h"

namespace vantorel::runtime {

class MemoryRuntime : public Runtime {
public:
    using Runtime::Runtime;

    std::string getSetting(const std::string& appName, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    void saveSetting(const std::string& appName, const std::string& section, const std::string& key,
                     const std::string& value) override;
    void setClipboardText(const std::string& text) override { m_clipboard = text; }
    std::string clipboardText() override { return m_clipboard; }

    // The settings store, keyed by "app/section/key".
    std::map<std::string, std::string>& settings() { return m_settings; }
    static std::string settingPath(const std::string& appName, const std::string& section, const std::string& key) {
        return appName + "/" + section + "/" + key;
    }

private:
    std::map<std::string, std::string> m_settings;
    std::string m_clipboard;
};

}  // namespace vantorel::runtime
