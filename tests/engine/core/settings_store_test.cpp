// The settings file: round trip, absent keys, corrupt files, and writes killed midway.
#include "engine/core/settings_store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

class SettingsStoreTest : public ::testing::Test {
  protected:
    void writeFile(const std::string& text) {
        std::filesystem::create_directories(dir);
        std::ofstream(file) << text;
    }
    testing::TempFolder folder{"settings"};
    std::filesystem::path dir = folder / "store";  // made by the first write
    std::filesystem::path file = dir / "settings.json";
    LogCapture logs;
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndMissingMeansAbsent) {
    {
        SettingsStore s(file);
        EXPECT_FALSE(s.has("FingerShows"));
        EXPECT_EQ(s.getInt("FingerShows", 7), 7);
        EXPECT_TRUE(s.setInt("FingerShows", 2));
        s.setFloat("Gain", 0.25f);
        s.setString("Book", "https://example.org/book");
        s.setInt("Gone", 1);
        s.remove("Gone");
    }
    SettingsStore again(file);
    EXPECT_EQ(again.getInt("FingerShows"), 2);
    EXPECT_EQ(again.getFloat("Gain"), 0.25f);
    EXPECT_EQ(again.getString("Book"), "https://example.org/book");
    EXPECT_FALSE(again.has("Gone"));
    EXPECT_EQ(again.getFloat("FingerShows"), std::nullopt);  // stored as an integer
    EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
}

TEST_F(SettingsStoreTest, CorruptFilesGiveDefaultsAWarningAndAreKeptAside) {
    for (std::string text : {"{not json", "[1,2]", R"({"a": 3})", R"({"a": {"int": 99999999999}})",
                             R"({"a": {"colour": 1}})", ""}) {
        writeFile(text);
        logs.clear();
        SettingsStore s(file);
        EXPECT_FALSE(s.has("a")) << text;
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u) << text;
        EXPECT_TRUE(std::filesystem::exists(dir / "settings.json.corrupt")) << text;
        EXPECT_TRUE(s.setInt("a", 1));  // and the store works on
    }
}

// A child process writes the store over and over and is killed at a random moment; the file it
// leaves must always read back as a whole old or new version.
TEST_F(SettingsStoreTest, AWriteKilledAtAnyPointLeavesTheOldOrTheNewFile) {
    {
        SettingsStore seed(file);
        seed.setString("payload", std::string(20000, 'a'));
        seed.setInt("round", 0);
    }
    std::mt19937 rng(12345);
    for (int attempt = 0; attempt < 40; ++attempt) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            log::setConsoleEnabled(false);
            SettingsStore s(file);
            for (int round = 1;; ++round) {
                s.setString("payload", std::string(20000, static_cast<char>('a' + round % 26)));
                s.setInt("round", round);
            }
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        logs.clear();
        SettingsStore check(file);
        ASSERT_EQ(logs.count(LogLevel::Warning), 0u) << "attempt " << attempt;
        auto payload = check.getString("payload");
        ASSERT_TRUE(payload.has_value());
        ASSERT_EQ(payload->size(), 20000u);
        EXPECT_EQ(payload->find_first_not_of(payload->front()), std::string::npos);
        EXPECT_TRUE(check.getInt("round").has_value());
    }
}

}  // namespace
}  // namespace stagehand
