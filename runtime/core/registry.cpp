/*
 * Parses a registry export text into keys and their values, once, in the constructor; lookups then
 * work on memory alone. Key and value names are lower-cased both when stored and when sought, so
 * case does not matter. A line that does not parse is skipped and reading goes on. Data is held as
 * raw bytes with a type number, which readKeyValue turns into text.
 */
#include "registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace vantorel::registry {

namespace {

std::string lower(std::string text) {
    // Taken as unsigned char, because tolower is undefined for the negative values a plain char
    // may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A quoted text at pos, with \\ and \" escapes; pos moves past it. False when
// it is not terminated.
bool readQuoted(const std::string& line, size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"')
        return false;
    for (++pos; pos < line.size(); ++pos) {
        // The character after a backslash is taken as it stands, so an escaped quote does not end
        // the text.
        if (line[pos] == '\\' && pos + 1 < line.size()) {
            out += line[++pos];
        } else if (line[pos] == '"') {
            ++pos;
            return true;
        } else {
            out += line[pos];
        }
    }
    return false;
}

bool readHexBytes(const std::string& text, std::string& out) {
    std::string digits;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != ',' && !std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    // Two digits make a byte, so an odd count is refused before out is touched; "41,00" gives the
    // bytes 0x41 and 0.
    if (digits.size() % 2 != 0)
        return false;
    for (size_t k = 0; k < digits.size(); k += 2)
        out += static_cast<char>(std::strtoul(digits.substr(k, 2).c_str(), nullptr, 16));
    return true;
}

}  // namespace

std::string Registry::configuredPath() {
    const char* path = std::getenv(kPathVariable);
    return path && *path ? std::string(path) : std::string(kDefaultPath);
}

Registry::Registry(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    std::string line;
    std::string pending;  // a hex line continued with a backslash
    // Null until a key header is read, and again after a header without its bracket: values met
    // then are skipped.
    Values* current = nullptr;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Joined before any other test, so the whole value is parsed again from its name; blanks
        // that indent the continuation are ignored by readHexBytes.
        if (!pending.empty()) {
            line = pending + line;
            pending.clear();
        }
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == ';')
            continue;
        line.erase(0, start);
        if (line.front() == '[') {
            const size_t close = line.rfind(']');
            // The last bracket closes the header, so a key name may itself contain one.
            current = close == std::string::npos ? nullptr : &m_keys[lower(line.substr(1, close - 1))];
            continue;
        }
        if (!current)
            continue;
        std::string name;
        size_t pos = 0;
        // The key's default value: its name stays empty, and a lookup with an empty name finds it.
        if (line.front() == '@') {
            pos = 1;
        } else if (!readQuoted(line, pos, name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=')
            continue;
        const std::string data = line.substr(pos + 1);
        Value value;
        if (!data.empty() && data.front() == '"') {
            size_t dataPos = 0;
            std::string text;
            if (!readQuoted(data, dataPos, text))
                continue;
            // The final 0 is stored and counts towards the size limit in readKeyValue: 1023
            // characters fit, 1024 do not.
            value = {kTypeString, text + '\0'};
        } else if (data.rfind("dword:", 0) == 0 && data.size() == 14 &&
                   std::all_of(data.begin() + 6, data.end(), [](unsigned char c) { return std::isxdigit(c); })) {
            const auto number = static_cast<std::uint32_t>(std::strtoul(data.c_str() + 6, nullptr, 16));
            std::string bytes(4, '\0');
            // Lowest byte first: dword:00000010 is stored as 10 00 00 00.
            for (int k = 0; k < 4; ++k)
                bytes[static_cast<size_t>(k)] = static_cast<char>((number >> (8 * k)) & 0xFF);
            value = {kTypeDword, bytes};
        } else if (data.rfind("hex", 0) == 0) {
            if (!data.empty() && data.back() == '\\') {
                pending = line.substr(0, line.size() - 1);
                continue;
            }
            std::uint32_t type = kTypeBinary;
            size_t colon = data.find(':');
            if (colon == std::string::npos)
                continue;
            // The number in brackets is hexadecimal and replaces the binary type; strtoul stops at
            // the closing bracket.
            if (data.compare(0, 4, "hex(") == 0)
                type = static_cast<std::uint32_t>(std::strtoul(data.c_str() + 4, nullptr, 16));
            std::string bytes;
            if (!readHexBytes(data.substr(colon + 1), bytes))
                continue;
            value = {type, bytes};
        } else {
            continue;
        }
        (*current)[lower(name)] = std::move(value);
    }
}

// The result points into this registry, so it must not be used after the registry is gone.
const Value* Registry::find(Root root, const std::string& keyName, const std::string& valueName) const {
    const char* rootName = "";
    switch (root) {
    case Root::LocalMachine:
        rootName = "HKEY_LOCAL_MACHINE\\";
        break;
    }
    const auto key = m_keys.find(lower(rootName + keyName));
    if (key == m_keys.end())
        return nullptr;
    const auto value = key->second.find(lower(valueName));
    return value == key->second.end() ? nullptr : &value->second;
}

// Returns -1 when the value exists and 0, with keyVal emptied, when it is missing or too long. For
// a type other than text or dword it returns -1 and leaves keyVal as it was.
std::int16_t readKeyValue(const Registry& registry, Root root, const std::string& keyName, const std::string& valueName,
                          std::string& keyVal) {
    constexpr size_t kBufferSize = 1024;
    const Value* value = registry.find(root, keyName, valueName);
    if (!value || value->data.size() > kBufferSize) {
        keyVal.clear();
        return 0;
    }
    // Reached by "hex:" without digits, but not by an empty quoted text, which still holds its 0.
    // The back() below needs at least one byte.
    if (value->data.empty())
        throw ValueError();
    // Without the final 0 of a text.
    std::string_view data = value->data;
    if (data.back() == '\0')
        data.remove_suffix(1);
    if (value->type == kTypeString) {
        keyVal = data;
    } else if (value->type == kTypeDword) {
        // The bytes as a hexadecimal number, most significant first, read as a value.
        std::uint64_t number = 0;
        // From the last byte down: 10 00 00 00 has lost one 0 above, which as the top byte does
        // not change the number, and gives "16".
        for (auto it = data.rbegin(); it != data.rend(); ++it)
            number = number * 256 + static_cast<unsigned char>(*it);
        keyVal = std::to_string(number);
    }
    return -1;
}

}  // namespace vantorel::registry
