// Screen views as JSON lines, only once started.
#include "engine/platform/usage_log.h"

#include <fstream>
#include <nlohmann/json.hpp>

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
    usage.reset();
}

}  // namespace
}  // namespace stagehand::platform
