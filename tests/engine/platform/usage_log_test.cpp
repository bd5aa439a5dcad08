// Screen views as JSON lines, only once started.
#include "engine/platform/usage_log.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "temp_folder.h"

namespace stagehand::platform {
namespace {

TEST(UsageLogTest, RecordsScreenViewsAsJsonLinesOnlyAfterStart) {
    testing::TempFolder dir("usage");
    const auto path = dir / "data" / "usage.jsonl";
    UsageLog& usage = UsageLog::instance();
    usage.reset();
    usage.setPath(path);
    EXPECT_FALSE(usage.recordScreenView("Main"));
    EXPECT_TRUE(usage.start());
    EXPECT_FALSE(usage.start());
    EXPECT_TRUE(usage.recordScreenView("FFTHelp"));
    EXPECT_TRUE(usage.recordScreenView("Say \"hi\""));

    std::ifstream in(path);
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) names.push_back(nlohmann::json::parse(line).at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"FFTHelp", "Say \"hi\""}));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    usage.reset();
}

TEST(UsageLogTest, NeverAppendsThroughALinkPlantedAtItsName) {
    testing::TempFolder dir("usage");
    const auto victim = dir.write("victim", "root only\n");
    const auto path = dir / "usage.jsonl";
    std::filesystem::create_symlink(victim, path);
    UsageLog& usage = UsageLog::instance();
    const std::filesystem::path saved = usage.path();
    usage.reset();
    usage.setPath(path);
    LogCapture logs;
    usage.start();
    EXPECT_FALSE(usage.recordScreenView("Main"));
    EXPECT_EQ(logs.count("Could not record the screen view 'Main'"), 1u);
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "root only\n");
    usage.reset();
    usage.setPath(saved);
}

TEST(UsageLogTest, WithoutAFolderNothingIsRecordedAndThatIsSaidOnce) {
    UsageLog& usage = UsageLog::instance();
    const std::filesystem::path saved = usage.path();
    usage.reset();
    usage.setPath({});
    LogCapture logs;
    EXPECT_TRUE(usage.start());
    EXPECT_FALSE(usage.recordScreenView("Main"));
    EXPECT_FALSE(usage.recordScreenView("FFTHelp"));
    EXPECT_EQ(logs.count("screen views are not recorded in this run"), 1u);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    usage.reset();
    usage.setPath(saved);
}

}  // namespace
}  // namespace stagehand::platform
