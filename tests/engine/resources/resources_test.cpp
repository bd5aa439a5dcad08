// Resource lookup by path without extension and with folders in any letter case, refusal of
// unsafe paths, and text reading.
#include "engine/resources/resources.h"

#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root.write("Text/About.txt", "About this app\n");
        root.write("Text/Binary.txt", std::string("\xff\xfe\x00z", 4));
        root.write("secret.txt", "outside");
    }
    testing::TempFolder root{"res"};
    testing::ResourceRoot useRoot{root / "Text" / ".."};
    LogCapture logs;
};

TEST_F(ResourcesTest, ReadsTextByPathWithoutExtension) {
    TextResource t = resources::readText("Text/About");
    ASSERT_TRUE(t.ok()) << t.error;
    EXPECT_EQ(t.text, "About this app\n");
}

TEST_F(ResourcesTest, FoldersMatchWhateverTheirCaseAndFileNamesExactly) {
    root.write("Lists/Deep/Items.json", "[]");
    for (const char* path : {"TEXT/About", "text/About", "Text/About"}) {
        TextResource t = resources::readText(path);
        ASSERT_TRUE(t.ok()) << path << ": " << t.error;
        EXPECT_EQ(t.text, "About this app\n") << path;
    }
    EXPECT_TRUE(resources::readText("LISTS/deep/Items").ok());
    EXPECT_FALSE(resources::readText("Text/ABOUT").ok()) << "a file name is matched exactly";
    EXPECT_FALSE(resources::readText("Texts/About").ok());
}

TEST_F(ResourcesTest, MissingAndNonTextResourcesFailWithADescription) {
    TextResource missing = resources::readText("Text/Nothing");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("Text/Nothing"), std::string::npos);
    EXPECT_FALSE(resources::readText("Text/Binary").ok());
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefusedWithALogLine) {
    for (const char* bad : {"../secret", "Text/../../secret", "/etc/passwd", "Text//About", "",
                            "Text/./About", "Text\\About"}) {
        logs.clear();
        EXPECT_FALSE(resources::readText(bad).ok()) << bad;
        EXPECT_TRUE(logs.contains("Refused resource path")) << bad;
    }
    EXPECT_TRUE(resources::isSafePath("JSON/Glossary"));
}

}  // namespace
}  // namespace stagehand
