// Folders reach the spawned file manager as one argument, untouched by any shell; paths that are
// not absolute or not folders never reach it.
#include <filesystem>

#include "backends/posix/program_folder_opener.h"
#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "recording_program.h"

namespace stagehand::posix {
namespace {

// Sends folders through the platform hook to a recording script and checks which paths get that
// far. SetUp() swaps the opener in and TearDown() restores the previous one, since the hook is
// shared by the whole process. The script lives in dir, which is therefore declared before opener.
class ProgramFolderOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous =
            platform::useFolderOpener(std::make_unique<ProgramFolderOpener>(opener.program()));
    }
    void TearDown() override { platform::useFolderOpener(std::move(previous)); }
    std::string recorded() { return opener.recorded(); }
    testing::TempFolder dir{"folder"};
    RecordingProgram opener{dir};
    std::unique_ptr<platform::FolderOpener> previous;
    LogCapture logs;
};

TEST_F(ProgramFolderOpenerTest, FolderIsOneArgumentEvenWithShellCharacters) {
    const std::filesystem::path folder = dir / "logs; rm -rf $HOME & $(id)";
    // The folder has to exist, as a missing one is refused before the program starts.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::openFolder(folder));
    EXPECT_EQ(recorded(), "1\n" + folder.string() + "\n");
}

TEST_F(ProgramFolderOpenerTest, RelativeMissingAndFilePathsAreRefused) {
    dir.write("a-file", "x");
    EXPECT_FALSE(platform::openFolder("-logs"));
    EXPECT_FALSE(platform::openFolder("relative/folder"));
    EXPECT_FALSE(platform::openFolder(dir / "missing"));
    // An existing file is refused too: being absolute and present is not enough. With the two
    // relative paths and the missing folder that makes four log lines.
    EXPECT_FALSE(platform::openFolder(dir / "a-file"));
    EXPECT_EQ(logs.count("Refused to open the folder"), 4u);
    EXPECT_FALSE(opener.ran());
}

TEST_F(ProgramFolderOpenerTest, WithoutAnOpenerOrProgramTheLogSaysSo) {
    // Takes the fixture's opener away; TearDown() still puts back the one saved in SetUp().
    platform::useFolderOpener(nullptr);
    EXPECT_FALSE(platform::openFolder(dir.path()));
    EXPECT_TRUE(logs.contains("this system has no file manager to open"));
    ProgramFolderOpener missing((dir / "no-such-program").string());
    EXPECT_FALSE(missing.open(dir.path()));
    EXPECT_TRUE(logs.contains("Could not start"));
}

}  // namespace
}  // namespace stagehand::posix
