/*
 * Reads and writes settings in one map, under the path that settingPath builds; saving again
 * replaces the earlier value.
 */
#include "memory_runtime.h"

namespace vantorel::runtime {

std::string MemoryRuntime::getSetting(const std::string& appName, const std::string& section, const std::string& key,
                                      const std::string& defaultValue) {
    // Looked up with find, since [] would add an empty entry for a missing setting.
    const auto found = m_settings.find(settingPath(appName, section, key));
    return found == m_settings.end() ? defaultValue : found->second;
}

void MemoryRuntime::saveSetting(const std::string& appName, const std::string& section, const std::string& key,
                                const std::string& value) {
    m_settings[settingPath(appName, section, key)] = value;
}

}  // namespace vantorel::runtime
