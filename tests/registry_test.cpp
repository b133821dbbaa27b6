// The registry file reader with files a user or an administrator could get wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "registry.h"

namespace vantorel::registry {
namespace {

namespace fs = std::filesystem;

// Each test writes a small registry file, or puts something unreadable in its place, and looks
// values up through read, which builds a new Registry from the path on each call. A value found
// returns -1 and fills out; a miss returns 0 and leaves out empty. The process id in the file name
// keeps test processes running at the same time apart, and TearDown uses remove_all because one
// test puts a directory at the path.
class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = fs::temp_directory_path() / ("vantorel-registry-" + std::to_string(::getpid()) + ".reg");
    }
    void TearDown() override { fs::remove_all(path); }
    // The temporary stream closes at the end of the statement, so the contents are written out
    // before a read follows.
    void write(const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }
    std::int16_t read(const std::string& key, const std::string& value, std::string& out) {
        const Registry registry(path.string());
        return readKeyValue(registry, Root::LocalMachine, key, value, out);
    }
    fs::path path;
};

// The good "Name" line stands after the broken ones, which shows that reading goes on past them.
TEST_F(RegistryFile, GarbageAndUnterminatedLinesAreSkipped) {
    write("REGEDIT4\n"
          "garbage \x01\x02 line\n"
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Key]\n"
          "\"Broken\"=\"no end\n"
          "\"NoEquals\" \"x\"\n"
          "=\"no name\"\n"
          "\"BadDword\"=dword:xyz\n"
          "\"Name\"=\"value\"\n"
          "[HKEY_LOCAL_MACHINE\\Unclosed\n"
          "\"Lost\"=\"x\"\n");
    std::string out = "kept";
    EXPECT_EQ(read("SOFTWARE\\Key", "Name", out), -1);
    EXPECT_EQ(out, "value");
    // out still holds "value" when the first of these is read, so the empty text shows that a miss
    // clears it.
    for (const char* missing : {"Broken", "NoEquals", "BadDword", "Lost"}) {
        EXPECT_EQ(read("SOFTWARE\\Key", missing, out), 0) << missing;
        EXPECT_EQ(out, "") << missing;
    }
}

std::string valueName(size_t bytes) { return std::string("V").append(std::to_string(bytes)); }

TEST_F(RegistryFile, ValuesAroundTheBufferSize) {
    // A text takes its length plus the final 0: 1023 and 1024 bytes fit the
    // 1024-byte buffer, 1025 do not.
    std::string body = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n";
    // bytes counts the final 0, so the text itself is one shorter: 1024 stands for 1023
    // characters.
    for (const size_t bytes : {1023u, 1024u, 1025u})
        body.append("\"").append(valueName(bytes)).append("\"=\"").append(bytes - 1, 'x').append("\"\n");
    write(body);
    for (const size_t bytes : {1023u, 1024u, 1025u}) {
        std::string out;
        const bool fits = bytes <= 1024;
        EXPECT_EQ(read("K", valueName(bytes), out), fits ? -1 : 0) << bytes;
        EXPECT_EQ(out.size(), fits ? bytes - 1 : 0u) << bytes;
    }
}

TEST_F(RegistryFile, AFileThatCannotBeReadIsAnEmptyRegistry) {
    fs::create_directories(path);  // a directory where the file should be
    std::string out = "kept";
    EXPECT_EQ(read("K", "V", out), 0);
    EXPECT_EQ(out, "");
    fs::remove_all(path);
    EXPECT_EQ(read("K", "V", out), 0);  // no file at all
}

TEST_F(RegistryFile, NamesIgnoreCase) {
    write("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Key]\n\"Value\"=\"x\"\n");
    std::string out;
    EXPECT_EQ(read("software\\KEY", "vALUE", out), -1);
    EXPECT_EQ(out, "x");
}

// The value exists but has no bytes after the colon. That is not treated as a miss returning 0: it
// throws.
TEST_F(RegistryFile, AValueWithoutDataStopsTheRead) {
    write("REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"Empty\"=hex(1):\n");
    std::string out;
    EXPECT_THROW(read("K", "Empty", out), ValueError);
}

}  // namespace
}  // namespace vantorel::registry
