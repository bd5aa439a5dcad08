// Bad input from outside the app (command line, script files, the environment) through the real
// binary: each case ends with a clear message and the right exit status, never an abort.
#include <sys/stat.h>

#include "app_run.h"

namespace stagehand {
namespace {

class BadInput : public AppRun {};

TEST_F(BadInput, EachCaseSaysWhatHappenedAndExitsAsItShould) {
    fs::create_symlink(out / "loop-a", out / "loop-b");
    fs::create_symlink(out / "loop-b", out / "loop-a");
    std::ofstream(out / "huge-wait.txt") << "wait 1\nwait 1000000000\n";
    std::ofstream(out / "quit.txt") << "wait 2\nquit\n";
    const std::string quit = " --script '" + (out / "quit.txt").string() + "'";
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--script '" + out.string() + "'", 2, "a folder, not a regular file"},
        {"--script '" + (out / "missing.txt").string() + "'", 2, "missing.txt: not found"},
        {"--script '" + (out / "huge-wait.txt").string() + "'", 2,
         "line 2: '1000000000' frames is more than the limit of 1000000"},
        {"--audio-volume 11", 2, "unknown option '--audio-volume'"},
        {"--microphone x", 2, "unknown option '--microphone'"},
        {"--mic", 2, "--mic needs a value"},
        // A sound output or microphone asked for that cannot be had.
        {"--audio cassette" + quit, 2,
         "--audio cassette: unknown output (use speakers, offline or null)"},
        {"--mic bogus:1" + quit, 2, "--mic bogus:1: unknown kind"},
        {"--mic file:/nonexistent.wav" + quit, 2, "the file cannot be read (not found)"},
        {"--mic file:/tmp" + quit, 2, "cannot be read (a folder, not a regular file)"},
        {"--mic 'file:" + (out / "loop-a").string() + "'" + quit, 2,
         "cannot be read (too many levels of symbolic links)"},
        {"--mic 'file:" + (out / std::string(300, 'n')).string() + "'" + quit, 2,
         "cannot be read (file name too long)"},
    };
    for (const Case& c : cases) {
        const AppResult r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
        if (c.status == 2 && c.arguments.rfind("--script", 0) != 0) {
            EXPECT_NE(r.output.find("Usage: stagehand"), std::string::npos) << r.output;
        }
    }
}

TEST_F(BadInput, InvalidCompositionTextAndOddWindowSizesAreSurvived) {
    // An input method's composition shown in the search field, then dumped; the window reports
    // sizes no screen has.
    const AppResult r = runScript(
        "wait 1s\ntap \"Glossary\"\nwait 3s\ntap \"Search\"\ntype \"ab\"\n"
        "compose \"x\xFF\xC3(y\"\nwait 2\ndump composed\n"
        "resize 0 0\nwait 2\nresize 1 1\nwait 2\nresize 3000 10\nwait 2\ncompose \"\"\n"
        "resize 540 960\nwait 2\ndump after\nquit\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto composed = readJson("composed.json");
    ASSERT_FALSE(composed.is_discarded());
    EXPECT_NE(composed.dump().find("abx\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    EXPECT_FALSE(readJson("after.json").is_discarded());
}

TEST_F(BadInput, NoHomeAndABadTemporaryFolderKeepSettingsInMemory) {
    wrapper = "env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME TMPDIR=/no/such/folder ";
    const AppResult r = runScript(
        "wait 1s\nexpect-no-text \"disconnected\"\ntap \"About\"\nwait 1s\nexpect-scene text\n"
        "quit\n",
        "--device handheld");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("screen views are not recorded in this run"), std::string::npos)
        << r.output;
}

TEST_F(BadInput, TheSoundOutputGoingAwayMidRunLeavesTheAppRunning) {
    // SDL's disk driver writing into a full device: SDL gives the output up after the first write.
    wrapper = "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/full SDL_DISKAUDIODELAY=0 ";
    const AppResult r = runScript(
        "wait 1s\nexpect-log \"was removed; going on with the null\"\n"
        "expect-text \"The sound output was disconnected\"\ntap \"About\"\nwait 1s\n"
        "expect-scene text\nexpect-text \"Restart the app to hear sound again\"\nquit\n",
        "--audio speakers");
    EXPECT_EQ(r.status, 0) << r.output;
    std::size_t said = 0;
    for (std::size_t at = 0; (at = r.output.find("was removed", at)) != std::string::npos; ++at)
        ++said;
    EXPECT_EQ(said, 1u) << r.output;
}

}  // namespace
}  // namespace stagehand
