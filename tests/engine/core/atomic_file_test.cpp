// Atomic file writes: never through a planted link, and temporaries of dead writers cleaned.
#include "engine/core/atomic_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "gtest/gtest.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The id of a process that has ended (and been reaped), so no live writer has it.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFile, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    testing::TempFolder folder("atomic");
    const fs::path victim = folder.write("victim.txt", "precious");
    const fs::path file = folder / "settings.json";
    // The name the writer used for its temporary, and the pattern of the ones it uses now.
    fs::create_symlink(victim, folder / ("settings.json.tmp." + std::to_string(::getpid())));
    std::string error;
    ASSERT_TRUE(writeFileAtomically(file, "{}\n", &error)) << error;
    EXPECT_EQ(contents(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(contents(file), "{}\n");
    struct stat info {};
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, TemporariesOfDeadWritersGoAndOthersStay) {
    testing::TempFolder folder("atomic");
    const std::string dead = std::to_string(deadPid());
    const std::string live = std::to_string(::getppid());  // alive as long as this test runs
    const std::string gone = "profile.json.tmp." + dead;
    folder.write(gone, "half");
    folder.write(gone + ".a1B2c3", "half");
    fs::create_symlink(folder / "elsewhere", folder / (gone + ".Zz9Zz9"));
    const std::string kept[] = {"profile.json.tmp." + live, "profile.json.tmp." + live + ".a1B2c3",
                                "other.json.tmp." + dead,   "profile.json.tmp." + dead + "x",
                                "profile.json.tmp.-1",      "profile.json.tmp." + dead + ".toolong",
                                "profile.json.new"};
    for (const std::string& name : kept) folder.write(name, "keep");
    fs::create_directory(folder / ("profile.json.tmp." + dead + ".Dir123"));

    std::string error;
    ASSERT_TRUE(writeFileAtomically(folder / "profile.json", "{}\n", &error)) << error;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("profile.json");
    expected.push_back("profile.json.tmp." + dead + ".Dir123");  // not a file: not ours
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    testing::TempFolder folder("atomic");
    const fs::path file = folder.write("data.json", "old");
    fs::create_directory(folder / "blocked");
    // A folder cannot be replaced by a file: the rename fails after the temporary was written.
    std::string error;
    EXPECT_FALSE(writeFileAtomically(folder / "blocked", "new", &error));
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
    EXPECT_EQ(contents(file), "old");
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
            << entry.path();
}

}  // namespace
}  // namespace stagehand
