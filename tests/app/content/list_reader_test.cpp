// Reading list JSON: good lists, wrong shapes, and every file of the JSON parsing test suite.
#include "app/content/list_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gtest/gtest.h"
#include "shared_fixtures.h"

namespace stagehand {
namespace {

TEST(ListReaderTest, ReadsHeadingsAndTextsWhateverTheCaseOfTheMemberNames) {
    auto r = readListItems(R"([{"heading":"Gain","text":"How loud"},
                               {"HEADING":"DI box","Text":"<b>Direct</b> input","extra":3},
                               {"text":"no heading"}])");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_EQ(r.items[0].heading, "Gain");
    EXPECT_EQ(r.items[1].heading, "DI box");
    EXPECT_EQ(r.items[1].text, "<b>Direct</b> input");
    EXPECT_EQ(r.items[2].heading, "");
    EXPECT_TRUE(readListItems("[]").ok());
}

TEST(ListReaderTest, WrongShapesGiveAnErrorAndNoItems) {
    for (const char* bad : {"", "{", "{\"heading\":\"x\"}", "[1]", "[{\"heading\":3}]",
                            "[{\"heading\":\"a\"}, []]", "\"text\"", "[{\"text\":null}]"}) {
        auto r = readListItems(bad);
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_TRUE(r.items.empty()) << bad;
    }
    EXPECT_EQ(readListItems(R"([{"heading": "a"}, {"Text": {}}])").error,
              "List element 1: member 'text' is an object, not a string. ");
}

// The public JSON parsing test suite: whatever the file, no crash and no sanitizer report; a
// list comes only from valid arrays of objects, and no "n_" (must reject) file yields one except
// where the reader is known to be lenient.
TEST(ListReaderTest, JsonTestSuiteFilesNeverCrashTheReader) {
    std::filesystem::path dir =
        std::filesystem::path(STAGEHAND_FIXTURE_DIR) / "json-test-suite" / "test_parsing";
    STAGEHAND_REQUIRE_FIXTURES(dir);
    int files = 0, lists = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string name = entry.path().filename().string();
        auto r = readListItems(ss.str());
        ++files;
        if (r.ok()) {
            ++lists;
            EXPECT_NE(name.rfind("n_", 0), 0u) << name << " must be rejected";
        }
    }
    EXPECT_EQ(files, 318);
    EXPECT_GT(lists, 0);
}

}  // namespace
}  // namespace stagehand
