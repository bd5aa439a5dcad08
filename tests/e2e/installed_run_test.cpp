// The installed app: `cmake --install` into a temporary prefix, the prefix moved elsewhere, and
// a script run from the moved copy with the source and build trees hidden (where the system lets a
// user hide folders in a namespace of its own), so everything it reads comes from the copy.
#include <cstdlib>
#include <string>

#include "app_run.h"

namespace stagehand {
namespace {

// Whether this process may make a user and mount namespace (to hide folders from one run).
bool canHideFolders() {
    return std::system("unshare -rm true >/dev/null 2>&1") == 0;
}

// A command prefix that runs the rest with tmpfs mounted over each folder.
std::string hiding(const std::vector<fs::path>& folders) {
    std::string mounts;
    for (std::size_t i = 0; i < folders.size(); ++i)
        mounts += "mount -t tmpfs none \"$" + std::to_string(i + 1) + "\" && ";
    std::string command = "unshare -rm sh -c '" + mounts + "shift " +
                          std::to_string(folders.size()) + " && exec \"$@\"' sh";
    for (const fs::path& f : folders) command += " '" + f.string() + "'";
    return command + " ";
}

class InstalledRun : public AppRun {};

TEST_F(InstalledRun, TheMovedCopyRunsAScriptOnItsOwnResources) {
    const fs::path first = out / "first";
    const fs::path moved = out / "moved";
    const std::string install = "'" STAGEHAND_CMAKE "' --install '" STAGEHAND_BUILD_DIR
                                "' --prefix '" +
                                first.string() + "' >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    fs::rename(first, moved);
    binary = (moved / "bin" / "stagehand").string();

    const fs::path source = STAGEHAND_SOURCE_DIR, build = STAGEHAND_BUILD_DIR;
    const bool hidden = canHideFolders();
    if (hidden) {
        std::vector<fs::path> trees{source};
        if (build.string().rfind(source.string() + "/", 0) != 0) trees.push_back(build);
        wrapper = hiding(trees);
    } else {
        std::fprintf(stderr, "No user namespaces here: the trees stay in view for this run\n");
    }

    const AppResult r = runScript(
        "wait 1s\n"
        "expect-scene Main\n"
        "tap \"Soundcheck\"\n"
        "wait 2s\n"
        "expect-scene Checklist\n"
        "expect-text \"Read the paperwork\"\n"
        "screenshot checklist\n");
    EXPECT_EQ(r.status, 0) << r.output;
    const fs::path resources = moved / "share" / "stagehand" / "resources";
    EXPECT_NE(r.output.find("Resources from " + resources.string()), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Fonts:"), std::string::npos) << r.output;  // the fonts loaded
    EXPECT_TRUE(fs::exists(out / "checklist.png"));
    if (hidden) {
        // The hiding worked: the run saw no file of the tree.
        const std::string look = wrapper + "test -e '" + (source / "CMakeLists.txt").string() + "'";
        EXPECT_EQ(WEXITSTATUS(std::system(look.c_str())), 1);
    }
}

TEST_F(InstalledRun, AResourceFolderThatIsNotThereStopsTheStartWithALine) {
    const AppResult r = run("--resources '" + (out / "nowhere").string() + "' --frames 1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("given with --resources is not a folder"), std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace stagehand
