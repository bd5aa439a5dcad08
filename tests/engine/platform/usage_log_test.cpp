// Screen views as JSON lines, only once started.
#include "engine/platform/usage_log.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "gtest/gtest.h"

namespace stagehand::platform {
namespace {

TEST(UsageLogTest, RecordsScreenViewsAsJsonLinesOnlyAfterStart) {
    auto path = std::filesystem::temp_directory_path() /
                ("stagehand-usage-" + std::to_string(::getpid())) / "usage.jsonl";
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
    std::filesystem::remove_all(path.parent_path());
}

}  // namespace
}  // namespace stagehand::platform
