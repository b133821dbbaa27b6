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

using Key = std::uintptr_t;  // a handle; 0 is no key
inline constexpr Key kHkeyLocalMachine = 0x80000002;

inline constexpr std::uint32_t kKeyRead = 0x20019;
inline constexpr std::uint32_t kKeyAllAccess = 0x2003F;

inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorMoreData = 234;

inline constexpr std::uint32_t kTypeString = 1;
inline constexpr std::uint32_t kTypeBinary = 3;
inline constexpr std::uint32_t kTypeDword = 4;

// The default location of the registry file, and the variable that overrides it.
inline constexpr const char* kDefaultPath = "/etc/vantorel/registry.reg";
inline constexpr const char* kPathVariable = "VANTOREL_REGISTRY";

class Registry {
public:
    // Reads the file at path.
    explicit Registry(const std::string& path);
    // The file named by $VANTOREL_REGISTRY, else kDefaultPath.
    static std::string configuredPath();

    // Opens subKey below root for reading. Full access is refused: this
    // registry cannot be written.
    long openKey(Key root, const std::string& subKey, std::uint32_t options, std::uint32_t access, Key* result);
    // Reads a value into buffer: *size is the buffer's size on the way in and
    // the value's size in bytes on the way out (texts count their final 0).
    // A value larger than the buffer gives kErrorMoreData.
    long queryValue(Key key, const std::string& valueName, std::uint32_t* type, char* buffer, std::uint32_t* size);
    long closeKey(Key key);

private:
    struct Value {
        std::uint32_t type;
        std::string data;  // as stored: texts with their final 0
    };
    using Values = std::map<std::string, Value>;  // by lower-case name

    std::map<std::string, Values> m_keys;  // by lower-case full path
    std::map<Key, const Values*> m_open;
    Key m_nextHandle = 1;
};

}  // namespace vantorel::registry

namespace vantorel::registry {

// A value without data: reading it cannot go on.
class ValueError : public std::runtime_error {
public:
    ValueError() : std::runtime_error("Invalid procedure call or argument") {}
};

// Reads the value valueName of the key keyName below root, opened for reading,
// through a buffer of 1024 bytes: a text without its final 0, a 32-bit number
// as decimal digits; any other type leaves keyVal as it was. Returns -1 when a
// value was read, 0 when the key or value is missing or too long for the
// buffer (keyVal is then empty). Throws ValueError for a value without data.
std::int16_t readKeyValue(Registry& registry, Key root, const std::string& keyName, const std::string& valueName,
                          std::string& keyVal);

}  // namespace vantorel::registry
