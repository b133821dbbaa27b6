// A read-only registry: keys and values read from a text file in the
// registry export format, for the calls the About dialog makes.
//
//   REGEDIT4                      (or "Windows Registry Editor Version 5.00")
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Some\Key]
//   "Name"="text"                 a text (type 1); \\ and \" escape
//   "Count"=dword:0000000a        a 32-bit number (type 4)
//   "Raw"=hex:01,02               bytes (type 3); hex(N): gives type N
//   @="text"                      the key's default value
//
// A missing or unreadable file is a registry without keys; lines it cannot
// make sense of are skipped. Key and value names compare without regard to case.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace vantorel::registry {

// The root a key's path starts from: the file's keys all lie below
// HKEY_LOCAL_MACHINE, the one root the About dialog reads.
enum class Root { LocalMachine };

// The value types of the file, by the numbers hex(N): gives.
inline constexpr std::uint32_t kTypeString = 1;
inline constexpr std::uint32_t kTypeBinary = 3;
inline constexpr std::uint32_t kTypeDword = 4;

// The default location of the registry file, and the variable that overrides it.
inline constexpr const char* kDefaultPath = "/etc/vantorel/registry.reg";
inline constexpr const char* kPathVariable = "VANTOREL_REGISTRY";

struct Value {
    std::uint32_t type;
    std::string data;  // as stored: texts with their final 0
};

class Registry {
public:
    // Reads the file at path.
    explicit Registry(const std::string& path);
    // The file named by $VANTOREL_REGISTRY, else kDefaultPath.
    static std::string configuredPath();

    // The value valueName of the key keyName below root; nullptr when the key
    // or the value is missing.
    const Value* find(Root root, const std::string& keyName, const std::string& valueName) const;

private:
    using Values = std::map<std::string, Value>;  // by lower-case name

    std::map<std::string, Values> m_keys;  // by lower-case full path
};

}  // namespace vantorel::registry

namespace vantorel::registry {

// A value without data: reading it cannot go on.
class ValueError : public std::runtime_error {
public:
    ValueError() : std::runtime_error("Invalid procedure call or argument") {}
};

// Reads the value valueName of the key keyName below root through a buffer of
// 1024 bytes (a text counts its final 0): a text without its final 0, a
// 32-bit number as decimal digits; any other type leaves keyVal as it was.
// Returns -1 when a value was read, 0 when the key or value is missing or too
// long for the buffer (keyVal is then empty). Throws ValueError for a value
// without data.
std::int16_t readKeyValue(const Registry& registry, Root root, const std::string& keyName, const std::string& valueName,
                          std::string& keyVal);

}  // namespace vantorel::registry
