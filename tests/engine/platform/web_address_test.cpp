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
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org",
                                "example.org", "smb://server/share", "HTTPS"})
        EXPECT_FALSE(openWebAddress(refused)) << refused;
    EXPECT_EQ(logs.count("only http, https and mailto addresses are opened"), 6u);
    for (const char* opens : {"https://example.org/a-b?c=-d", "http://example.org",
                              "mailto:crew@example.org", "HTTPS://EXAMPLE.ORG"})
        EXPECT_TRUE(openWebAddress(opens)) << opens;
    EXPECT_EQ(opened.addresses(),
              (std::vector<std::string>{"https://example.org/a-b?c=-d", "http://example.org",
                                        "mailto:crew@example.org", "HTTPS://EXAMPLE.ORG"}));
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
