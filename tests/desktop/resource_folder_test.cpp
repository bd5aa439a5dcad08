// The resource folder from the binary's place: a build tree, an installed copy, a folder given on
// the command line, and nothing to be found.
#include "desktop/resource_folder.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

TEST(ResourceFolder, FoundBesideTheBinaryInstalledOrAsGiven) {
    struct Case {
        const char* made;    // folder made under the temporary folder ("" for none)
        const char* chosen;  // --resources ("" for none)
        const char* found;   // expected, relative to the temporary folder ("" for none)
    };
    for (const Case c :
         {Case{"build/desktop/resources", "", "build/desktop/resources"},
          Case{"prefix/share/stagehand/resources", "", "prefix/share/stagehand/resources"},
          Case{"elsewhere", "elsewhere", "elsewhere"},
          Case{"build/desktop/resources", "missing", ""}, Case{"", "", ""}}) {
        testing::TempFolder dir("resources");
        if (*c.made) std::filesystem::create_directories(dir / c.made);
        const std::string made = c.made;
        const auto binary = made.rfind("prefix", 0) == 0 ? dir / "prefix/bin/stagehand"
                                                         : dir / "build/desktop/stagehand";
        LogCapture logs;
        const auto found =
            findResourceFolder(*c.chosen ? dir / c.chosen : std::filesystem::path(), binary);
        if (*c.found) {
            ASSERT_TRUE(found) << c.made;
            EXPECT_EQ(*found, (dir / c.found).lexically_normal()) << c.made;
        } else {
            EXPECT_FALSE(found) << c.made;
            EXPECT_EQ(logs.count(LogLevel::Error), 1u) << c.made;
        }
    }
}

TEST(ResourceFolder, TheRunningBinaryIsKnown) {
    EXPECT_TRUE(std::filesystem::exists(runningBinary()));
}

}  // namespace
}  // namespace stagehand
