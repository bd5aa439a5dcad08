// The broker settings: TLS by default on port 8883, refused addresses, and the password kept
// apart from the settings in a private file that is never used once others can read it.
#include "app/remote/broker_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace stagehand::remote {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BrokerSettings, TlsFollowsThePortUnlessSetAndBadAddressesAreRefused) {
    stagehand::testing::TempFolder folder("broker");
    SettingsStore store(folder.path() / "settings.json");
    BrokerSettings settings(store);
    EXPECT_EQ(settings.address().host, "127.0.0.1");
    EXPECT_FALSE(settings.linkSettings().tls);

    struct Case {
        int port;
        std::optional<bool> tls;
        bool uses;
    };
    for (const Case& c : {Case{8883, std::nullopt, true}, Case{1883, std::nullopt, false},
                          Case{8883, false, false}, Case{1883, true, true}}) {
        BrokerAddress a;
        a.host = "broker.example.org";
        a.port = c.port;
        a.tls = c.tls;
        ASSERT_TRUE(settings.setAddress(a));
        EXPECT_EQ(BrokerSettings(store).linkSettings().tls, c.uses) << c.port;
        EXPECT_EQ(BrokerSettings(store).linkSettings().host, "broker.example.org");
    }
    LogCapture logs;
    for (const auto& [host, port] :
         std::vector<std::pair<std::string, int>>{{"", 1883},
                                                  {"-oProxyCommand", 1883},
                                                  {"a b", 1883},
                                                  {"a/b", 1883},
                                                  {"ok", 0},
                                                  {"ok", 65536}}) {
        BrokerAddress a;
        a.host = host;
        a.port = port;
        EXPECT_FALSE(settings.setAddress(a)) << host << ":" << port;
    }
    EXPECT_EQ(settings.address().host, "broker.example.org");  // unchanged
    EXPECT_EQ(logs.records().size(), 6u);
}

TEST(BrokerSettings, ThePasswordLivesApartInAPrivateFile) {
    stagehand::testing::TempFolder folder("broker");
    SettingsStore store(folder.path() / "settings.json");
    BrokerSettings settings(store);
    BrokerAddress a;
    a.userName = "meter";
    ASSERT_TRUE(settings.setAddress(a));
    EXPECT_FALSE(settings.passwordSet());
    ASSERT_TRUE(settings.setPassword("pa55 word"));
    EXPECT_TRUE(settings.passwordSet());
    const auto file = folder.path() / "broker-password";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(contents(folder.path() / "settings.json").find("pa55"), std::string::npos);
    EXPECT_EQ(settings.linkSettings().password, "pa55 word");
    EXPECT_EQ(settings.linkSettings().userName, "meter");

    // Readable by others: refused, with a line that does not show it.
    ::chmod(file.c_str(), 0644);
    LogCapture logs;
    EXPECT_EQ(settings.linkSettings().password, "");
    ASSERT_EQ(logs.records().size(), 1u);
    EXPECT_EQ(logs.records()[0].message.find("pa55"), std::string::npos);

    ASSERT_TRUE(settings.setPassword(""));
    EXPECT_FALSE(settings.passwordSet());
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace stagehand::remote
