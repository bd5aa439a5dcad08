// Paths that cannot be read say why, with no exception, and whole-file reads keep to their limit.
#include "engine/core/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace stagehand {
namespace {

namespace fs = std::filesystem;

class FileReadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("stagehand-file-read-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileReadTest, EveryKindOfUnreadablePathSaysWhatIsWrong) {
    std::ofstream(dir / "ok.txt") << "hello";
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        const char* reason;  // empty: readable
    };
    const Case cases[] = {
        {dir / "ok.txt", ""},
        {dir / "missing.txt", "not found"},
        {dir, "a folder, not a regular file"},
        {dir / "pipe", "not a regular file"},  // never opened, so nothing waits for a writer
        {"/dev/zero", "not a regular file"},
        {dir / "loop-a", "too many levels of symbolic links"},
        {dir / std::string(300, 'n'), "file name too long"},
        {dir / "ok.txt" / "below", "not a directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unreadableFileReason(c.path), c.reason) << c.path;
        EXPECT_EQ(readFileText(c.path, 100).error, c.reason) << c.path;
    }
    EXPECT_EQ(readFileText(dir / "ok.txt", 100).text, "hello");
}

TEST_F(FileReadTest, FilesAboveTheLimitAreRefused) {
    std::ofstream(dir / "big.txt") << std::string(1000, 'x');
    EXPECT_TRUE(readFileText(dir / "big.txt", 1000).ok());
    const FileText big = readFileText(dir / "big.txt", 999);
    EXPECT_EQ(big.error, "larger than the limit of 999 bytes");
    EXPECT_TRUE(big.text.empty());
}

TEST_F(FileReadTest, NoHomeAndABadTemporaryFolderMeanNoFolder) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved[] = {{"XDG_CONFIG_HOME", {}}, {"HOME", {}}, {"TMPDIR", {}}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v;
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    ::setenv("TMPDIR", (dir / "no-such-folder").c_str(), 1);
    EXPECT_TRUE(userDataFolder("XDG_CONFIG_HOME", ".config").empty());
    ::setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_EQ(userDataFolder("XDG_CONFIG_HOME", ".config"), dir);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(userDataFolder("XDG_CONFIG_HOME", ".config"), "/home/someone/.config");
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(userDataFolder("XDG_CONFIG_HOME", ".config"), "/home/someone/.config");
    for (const Saved& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

}  // namespace
}  // namespace stagehand
