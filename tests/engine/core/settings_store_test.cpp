// The settings file: round trip, absent keys, corrupt files, and writes killed midway.
#include "engine/core/settings_store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

// Puts a settings file on disk, by hand or through a SettingsStore, then opens a new store on the
// same path and checks what it reads and what it logs. Opening a store is the step that reads the
// file, so each check of stored data makes a new object. The setters return whether the value was
// written. Captured logs are cleared before each case that counts warnings, so a count belongs to
// one opening. The last test does the writing in a child process that is killed, and the parent
// inspects what remains.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // The folder is made first because an ofstream does not create missing folders. The stream is
    // a temporary that closes at the end of its statement, so the text is on disk before a store
    // opens it. Earlier content is replaced.
    void writeFile(const std::string& text) {
        std::filesystem::create_directories(dir);
        std::ofstream(file) << text;
    }
    // Must stay above dir and file: members are initialised in the order of declaration, and both
    // paths are built from this one.
    testing::TempFolder folder{"settings"};
    std::filesystem::path dir = folder / "store";  // made by the first write
    std::filesystem::path file = dir / "settings.json";
    LogCapture logs;
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndMissingMeansAbsent) {
    {
        // The inner scope ends this store before the next one opens, so the values below can only
        // come from the file.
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
    // In turn: broken syntax, an array at the top, a bare number where a typed member belongs, an
    // integer too big for 32 bits, an unknown type name and an empty file. Each makes the store
    // drop the whole file with a single warning.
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

TEST_F(SettingsStoreTest, BadFilesAndValuesAreHandledOneByOne) {
    struct Case {
        std::string text;
        bool keepsOthers;     // "Finger" (an int) is still read
        const char* logLine;  // what the warning says
    };
    // 1e300 and -1e39 fit a double but exceed the float limit of about 3.4e38, so only Gain is
    // lost. Text in place of a number makes the whole file corrupt, and Finger is lost with it.
    // The padding alone is 1048576 characters, so the JSON around it takes that file over the
    // limit.
    const Case cases[] = {
        // A float beyond float range only loses its own key.
        {R"({"Finger": {"int": 2}, "Gain": {"float": 1e300}})", true,
         "key 'Gain': member 'float' is the number 1e+300, not a number within float range; the "
         "key is skipped"},
        {R"({"Finger": {"int": 2}, "Gain": {"float": -1e39}})", true, "the key is skipped"},
        // A file above the limit is not read at all.
        {R"({"Finger": {"int": 2}, "pad": {"string": ")" + std::string(1024 * 1024, 'x') + "\"}}",
         false, "cannot be read (larger than the limit of 1048576 bytes)"},
        {R"({"Finger": {"int": 2}, "Gain": {"float": "loud"}})", false, "is corrupt"},
    };
    for (const Case& c : cases) {
        writeFile(c.text);
        logs.clear();
        SettingsStore store(file);
        EXPECT_EQ(store.has("Finger"), c.keepsOthers) << c.logLine;
        EXPECT_FALSE(store.has("Gain")) << c.logLine;
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u) << c.logLine;
        EXPECT_TRUE(logs.contains(c.logLine)) << c.logLine;
        // Each case starts without a file kept by the one before. Removing a path that does not
        // exist is no error, so this also suits the cases that keep none aside.
        std::filesystem::remove(dir / "settings.json.corrupt");
    }
    logs.clear();
    SettingsStore store(file);
    // JSON has no notation for infinity or NaN. Both values are refused before they reach the
    // settings: the call returns false, the key stays absent and each attempt logs once.
    EXPECT_FALSE(store.setFloat("Gain", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(store.setFloat("Gain", std::nanf("")));
    EXPECT_FALSE(store.has("Gain"));
    EXPECT_EQ(logs.count("is not a finite number"), 2u);
}

TEST_F(SettingsStoreTest, ACorruptFileThatCannotBeMovedAsideIsLoggedAsSuch) {
    writeFile("{not json");
    // A folder with something in it takes the name meant for the corrupt file, so a file cannot be
    // renamed onto it.
    std::filesystem::create_directories(dir / "settings.json.corrupt" / "full");
    SettingsStore store(file);
    EXPECT_TRUE(logs.contains("it could not be kept as"));
    EXPECT_FALSE(logs.contains("the old file is kept"));
}

TEST_F(SettingsStoreTest, WithoutAFileTheSettingsLiveInMemory) {
    SettingsStore store{std::filesystem::path()};
    EXPECT_FALSE(store.setInt("Finger", 3));  // not written
    EXPECT_EQ(store.getInt("Finger"), 3);     // but kept for the run
    EXPECT_EQ(logs.count("settings are kept in memory for this run"), 1u);
}

// A child process writes the store over and over and is killed at a random moment; the file it
// leaves must always read back as a whole old or new version.
TEST_F(SettingsStoreTest, AWriteKilledAtAnyPointLeavesTheOldOrTheNewFile) {
    {
        // Gives the file a complete first version, so a child killed before its first write still
        // leaves something to read.
        SettingsStore seed(file);
        seed.setString("payload", std::string(20000, 'a'));
        seed.setInt("round", 0);
    }
    // The fixed seed repeats the same delays in each run, though the point each kill hits still
    // depends on how the processes are scheduled.
    std::mt19937 rng(12345);
    for (int attempt = 0; attempt < 40; ++attempt) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this block: the loop has no end, so it cannot return into the
        // test runner and stops only when the parent kills it.
        if (pid == 0) {
            log::setConsoleEnabled(false);
            SettingsStore s(file);
            for (int round = 1;; ++round) {
                // Each version is 20000 copies of one letter, round 1 giving b, round 25 z and
                // round 26 a again, so a mixture of two versions shows up as two different
                // letters.
                s.setString("payload", std::string(20000, static_cast<char>('a' + round % 26)));
                s.setInt("round", round);
            }
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        // waitpid has returned by now, so the child is gone and nothing else writes to the file
        // while it is checked.
        logs.clear();
        SettingsStore check(file);
        ASSERT_EQ(logs.count(LogLevel::Warning), 0u) << "attempt " << attempt;
        // The listing comes after the store is opened, since opening is expected to clear away
        // temporary files left by the killed process.
        for (const auto& entry : std::filesystem::directory_iterator(dir))  // the dead writer's
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos);
        auto payload = check.getString("payload");
        ASSERT_TRUE(payload.has_value());
        ASSERT_EQ(payload->size(), 20000u);
        // Finding no character that differs from the first proves the text comes from one version.
        EXPECT_EQ(payload->find_first_not_of(payload->front()), std::string::npos);
        // Only its presence is checked: payload and round are set by separate calls, so a kill
        // between them leaves a new payload with the previous round.
        EXPECT_TRUE(check.getInt("round").has_value());
    }
}

}  // namespace
}  // namespace stagehand
