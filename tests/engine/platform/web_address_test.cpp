// The platform's checks before an address reaches the system, and the services' behaviour when
// the app has chosen no backend.
#include "engine/platform/web_address.h"

#include "engine/core/log.h"
#include "engine/platform/app_settings_page.h"
#include "gtest/gtest.h"
#include "recorded_web_addresses.h"

namespace stagehand::platform {
namespace {

TEST(WebAddressTest, OnlyAddressesThatPassTheChecksReachTheOpener) {
    LogCapture logs;
    testing::RecordedWebAddresses opened;
    for (const char* refused : {"", "-", "--help", "-x https://example.org"})
        EXPECT_FALSE(openWebAddress(refused)) << refused;
    EXPECT_EQ(logs.count("Refused to open the web address"), 4u);
    EXPECT_TRUE(openWebAddress("https://example.org/a-b?c=-d"));
    EXPECT_EQ(opened.addresses(), std::vector<std::string>{"https://example.org/a-b?c=-d"});
}

TEST(WebAddressTest, WithoutABackendNothingOpensAndTheLogSaysSo) {
    LogCapture logs;
    auto previousOpener = useWebAddressOpener(nullptr);
    auto previousPage = useAppSettingsPage(nullptr);
    EXPECT_FALSE(openWebAddress("https://example.org"));
    EXPECT_TRUE(logs.contains("this system has no web address opener"));
    EXPECT_FALSE(openAppSettingsPage());
    EXPECT_TRUE(logs.contains("This system has no settings page for Stagehand"));
    useWebAddressOpener(std::move(previousOpener));
    useAppSettingsPage(std::move(previousPage));
}

}  // namespace
}  // namespace stagehand::platform
