// Paths that cannot be read say why, with no exception, and whole-file reads keep to their limit.
#include "engine/core/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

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

// The variables the user's folders come from, put back as they were when it goes.
class SavedEnvironment {
  public:
    SavedEnvironment() {
        for (Saved& s : saved_)
            if (const char* v = std::getenv(s.name)) s.value = v;
    }
    ~SavedEnvironment() {
        for (const Saved& s : saved_) {
            if (s.value)
                ::setenv(s.name, s.value->c_str(), 1);
            else
                ::unsetenv(s.name);
        }
    }

  private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved_[3] = {{"XDG_CONFIG_HOME", {}}, {"HOME", {}}, {"TMPDIR", {}}};
};

// Without HOME the folder is a private one of this user in the temporary folder, never a folder
// someone else made or can write to.
TEST_F(FileReadTest, WithoutHomeOnlyAPrivateTemporaryFolderIsUsed) {
    const SavedEnvironment saved;
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    const std::string own = "stagehand-" + std::to_string(::geteuid());

    ::setenv("TMPDIR", (dir / "no-such-folder").c_str(), 1);
    EXPECT_TRUE(userDataFolder("XDG_CONFIG_HOME", ".config").empty());

    ::setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_EQ(userDataFolder("XDG_CONFIG_HOME", ".config"), dir / own);
    struct stat made {};
    ASSERT_EQ(::lstat((dir / own).c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0700u);
    EXPECT_EQ(made.st_uid, ::geteuid());
    EXPECT_EQ(userDataFolder("XDG_CONFIG_HOME", ".config"), dir / own);  // and used again

    // A folder of that name that others can write to, or a link planted there, is refused.
    const fs::path shared = dir / "shared";
    fs::create_directories(shared / own);
    fs::permissions(shared / own, fs::perms::all);
    ::setenv("TMPDIR", shared.c_str(), 1);
    EXPECT_TRUE(userDataFolder("XDG_CONFIG_HOME", ".config").empty());
    const fs::path linked = dir / "linked";
    fs::create_directories(linked);
    fs::create_directory_symlink(dir / own, linked / own);
    ::setenv("TMPDIR", linked.c_str(), 1);
    EXPECT_TRUE(userDataFolder("XDG_CONFIG_HOME", ".config").empty());

    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(userDataFolder("XDG_CONFIG_HOME", ".config"), "/home/someone/.config");
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(userDataFolder("XDG_CONFIG_HOME", ".config"), "/home/someone/.config");
}

TEST_F(FileReadTest, APrivateFolderIsARealFolderOfItsOwnerClosedToOthers) {
    const uid_t me = ::geteuid();
    fs::create_directory(dir / "private");
    fs::permissions(dir / "private", fs::perms::owner_all);
    fs::create_directory(dir / "readable");
    fs::permissions(dir / "readable", fs::perms::owner_all | fs::perms::group_read);
    fs::create_directory(dir / "open");
    fs::permissions(dir / "open", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink(dir / "private", dir / "link");
    std::ofstream(dir / "file") << "x";
    struct Case {
        fs::path folder;
        uid_t owner;  // another user's folder is the same folder checked for another owner
        const char* problem;
    };
    const Case cases[] = {
        {dir / "private", me, ""},
        {dir / "private", me + 1, "belongs to another user"},
        {dir / "readable", me, "is open to other users"},
        {dir / "open", me, "is open to other users"},
        {dir / "link", me, "is a link"},
        {dir / "file", me, "is not a folder"},
        {dir / "missing", me, "not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(privateFolderProblem(c.folder, c.owner), c.problem) << c.folder;
}

}  // namespace
}  // namespace stagehand
