// Tests of the script reader: every command's form, quoting, comments and the errors for lines
// that cannot be read.
#include "desktop/script/script.h"

#include <gtest/gtest.h>

namespace stagehand {
namespace {

using K = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommand) {
    const char* text =
        "# a comment\n"
        "\n"
        "wait 3\n"
        "wait 1.5s\n"
        "tap 10 20.5\n"
        "tap \"Channel 2\"\n"
        "drag 1 2 3 4 10\n"
        "pinch 270 480 100 150 12\n"
        "hold 5 6 0.5\n"
        "key back\n"
        "screenshot start\n"
        "dump tree\n"
        "expect-scene Demo\n"
        "expect-text \"Tap a channel\"\n"
        "expect-no-text \"selected\"\n"
        "expect-log \"Pressed\"\n"
        "record mix 2.5\n"
        "quit\r\n";
    std::vector<std::string> errors;
    const auto s = parseScript(text, "t.txt", &errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors[0]);
    const std::vector<K> kinds{K::WaitFrames,   K::WaitSeconds, K::Tap,         K::TapLabel,
                               K::Drag,         K::Pinch,       K::Hold,        K::Key,
                               K::Screenshot,   K::Dump,        K::ExpectScene, K::ExpectText,
                               K::ExpectNoText, K::ExpectLog,   K::Record,      K::Quit};
    ASSERT_EQ(s->commands.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s->commands[i].kind, kinds[i]) << i;
    EXPECT_EQ(s->commands[0].line, 3);
    EXPECT_EQ(s->commands[1].numbers, (std::vector<float>{1.5f}));
    EXPECT_EQ(s->commands[2].numbers, (std::vector<float>{10, 20.5f}));
    EXPECT_EQ(s->commands[3].text, "Channel 2");
    EXPECT_EQ(s->commands[5].numbers, (std::vector<float>{270, 480, 100, 150, 12}));
    EXPECT_EQ(s->commands[7].key, kBackKey);
    EXPECT_EQ(s->commands[11].text, "Tap a channel");
    EXPECT_EQ(s->commands[14].text, "mix");
    EXPECT_EQ(s->commands[14].numbers, (std::vector<float>{2.5f}));
    EXPECT_EQ(s->commands.back().source, "quit");
}

TEST(Script, QuotesKeepSpacesAndEscapes) {
    std::vector<std::string> words;
    ASSERT_TRUE(splitScriptLine(R"(expect-text "say \"hi\" \\ there")", words));
    EXPECT_EQ(words, (std::vector<std::string>{"expect-text", R"(say "hi" \ there)"}));
    EXPECT_FALSE(splitScriptLine("tap \"open", words));
}

TEST(Script, EveryBadLineIsReportedWithItsNumber) {
    const char* text =
        "wait\n"
        "wait -2\n"
        "tap 10\n"
        "drag 1 2 3 4 0\n"
        "pinch 1 2 3 4 2.5\n"
        "key pageup\n"
        "screenshot ../up\n"
        "dump a/b\n"
        "record x 0\n"
        "quit now\n"
        "jump 3\n"
        "expect-text \"open\n"
        "wait 2\n";
    std::vector<std::string> errors;
    EXPECT_FALSE(parseScript(text, "bad.txt", &errors));
    ASSERT_EQ(errors.size(), 12u);
    for (std::size_t i = 0; i < errors.size(); ++i)
        EXPECT_EQ(errors[i].rfind("line " + std::to_string(i + 1) + ":", 0), 0u) << errors[i];
    EXPECT_NE(errors[10].find("unknown command 'jump'"), std::string::npos);
}

TEST(Script, TypeTakesQuotedText) {
    std::vector<std::string> errors;
    const auto s = parseScript("type \"Caf\xC3\xA9 au lait\"\n", "t.txt", &errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(s->commands.size(), 1u);
    EXPECT_EQ(s->commands[0].kind, K::Type);
    EXPECT_EQ(s->commands[0].text, "Caf\xC3\xA9 au lait");
    for (const char* bad : {"type\n", "type words\n", "type \"\"\n", "type \"a\" \"b\"\n"}) {
        errors.clear();
        EXPECT_FALSE(parseScript(bad, "bad.txt", &errors)) << bad;
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_NE(errors[0].find("type takes"), std::string::npos) << errors[0];
    }
}

TEST(Script, ComposeTakesAnyBytesAndResizeAWindowSize) {
    std::vector<std::string> errors;
    // Bytes as written in the file, and as \xHH escapes ("\x4" is none: an escaped x).
    const auto s =
        parseScript("compose \"x\xFF\xC3(\\xfe\\x4\"\ncompose \"\"\nresize 0 0\nresize 3000 10\n",
                    "c.txt", &errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(s->commands.size(), 4u);
    EXPECT_EQ(s->commands[0].kind, K::Compose);
    EXPECT_EQ(s->commands[0].text, "x\xFF\xC3(\xFEx4");
    EXPECT_EQ(s->commands[1].text, "");
    EXPECT_EQ(s->commands[2].kind, K::Resize);
    EXPECT_EQ(s->commands[3].numbers, (std::vector<float>{3000, 10}));
    for (const char* bad : {"compose words\n", "compose\n", "resize 10\n", "resize -1 5\n",
                            "resize 100001 5\n", "resize 1.5 2\n"}) {
        errors.clear();
        EXPECT_FALSE(parseScript(bad, "bad.txt", &errors)) << bad;
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_NE(errors[0].find(" takes "), std::string::npos) << errors[0];
    }
}

TEST(Script, AnEmptyScriptHasNoCommands) {
    const auto s = parseScript("# nothing\n\n", "empty.txt", nullptr);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->commands.empty());
}

TEST(Script, CountsAndDurationsAreBounded) {
    struct Case {
        const char* line;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {"wait 1000000", ""},
        {"wait 1000001", "'1000001' frames is more than the limit of 1000000"},
        {"wait 1000000000", "frames is more than the limit"},
        {"wait 99999999999999999999", "frames is more than the limit"},
        {"wait 2147483648", "frames is more than the limit"},
        {"wait 1e6", "'1e6' is not a frame count"},
        {"wait 3600s", ""},
        {"wait 3601s", "more than the limit of an hour"},
        {"wait 1e30s", "more than the limit of an hour"},
        {"wait 1e39s", "is not a time in seconds"},
        {"hold 10 10 1e30", "more than the limit of an hour"},
        {"record mix 4000", "more than the limit of an hour"},
        {"drag 1 2 3 4 2000000", "frames is more than the limit"},
        {"pinch 1 2 3 4 1000000", ""},
        {"tap 1e30 5", "within 1000000 pixels"},
        {"drag 1 2 3e9 4 5", "within 1000000 pixels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const auto s = parseScript(c.line, "limits.txt", &errors);
        if (*c.error == 0) {
            EXPECT_TRUE(s) << c.line << ": " << (errors.empty() ? "" : errors[0]);
            continue;
        }
        EXPECT_FALSE(s) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].rfind("line 1: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    const auto s = parseScript("wait 1000000\ndrag 1 2 3 4 7\n", "frames.txt", nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->commands[0].frames, 1000000);
    EXPECT_EQ(s->commands[1].frames, 7);
}

TEST(Script, AMissingFileIsAnError) {
    std::vector<std::string> errors;
    EXPECT_FALSE(loadScript("no/such/script.txt", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no/such/script.txt"), std::string::npos);
    errors.clear();
    EXPECT_FALSE(loadScript(std::filesystem::temp_directory_path(), &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a folder, not a regular file"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace stagehand
