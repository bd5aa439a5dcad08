// Text resources read as lines: line-feed cases and the failure line.
#include "app/common/load_file.h"

#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

class LoadFileTest : public ::testing::Test {
  protected:
    void write(const std::string& name, const std::string& text) {
        root.write("Text/" + name + ".txt", text);
    }
    testing::TempFolder root{"text"};
    testing::ResourceRoot useRoot{root.path()};
    LogCapture logs;
};

TEST_F(LoadFileTest, EachLineIsFollowedByALineFeed) {
    struct Case {
        const char* content;
        const char* expected;
    };
    for (Case c : {Case{"one\ntwo", "one\ntwo\n"}, Case{"one\ntwo\n", "one\ntwo\n\n"},
                   Case{"", "\n"}, Case{"a\r\nb\r\n", "a\r\nb\r\n\n"}, Case{"\n\n", "\n\n\n"}}) {
        write("Case", c.content);
        EXPECT_EQ(LoadFile().text("Text/Case"), c.expected) << c.content;
    }
    EXPECT_TRUE(logs.records().empty());
}

TEST_F(LoadFileTest, MissingResourceGivesEmptyTextAndTheErrorLine) {
    EXPECT_EQ(LoadFile().text("Text/Missing"), "");
    ASSERT_EQ(logs.records().size(), 1u);
    const std::string& line = logs.records()[0].message;
    const std::string tail = "Error Reading: Text/Missing";
    ASSERT_GT(line.size(), tail.size());  // the failure's own description comes first
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
}

}  // namespace
}  // namespace stagehand
