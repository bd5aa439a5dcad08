// The log's capture, format and file sink.
#include <fstream>

#include "temp_folder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

class LogTest : public WorldTest {};

TEST_F(LogTest, CaptureSeesLevelsMessagesAndContext) {
    SceneObject& o = world.createObject("Fader");
    log::info("plain");
    log::warning("with context", &o);
    log::error("bad");
    ASSERT_EQ(logs.records().size(), 3u);
    EXPECT_EQ(logs.records()[1].context, "Fader");
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_EQ(log::format(logs.records()[1]), "[warning] with context (Fader)");
    {
        LogCapture inner;
        log::info("both see this");
        EXPECT_EQ(inner.records().size(), 1u);
    }
    EXPECT_TRUE(logs.contains("both see"));
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(LogTest, AFileSinkWritesEveryLineAndSaysOnceWhenItCannot) {
    TempFolder folder("log");
    std::string error;
    const int sink = log::addFileSink(folder / "run.log", &error);
    ASSERT_NE(sink, 0) << error;
    log::info("first");
    log::warning("second");
    log::removeSink(sink);
    log::info("after");
    std::ifstream in(folder / "run.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[info] first\n[warning] second\n");

    EXPECT_EQ(log::addFileSink(folder.path(), &error), 0);
    EXPECT_EQ(error, "Is a directory");

    // A device that takes no data: the run goes on, and standard error says so once.
    const int full = log::addFileSink("/dev/full", &error);
    ASSERT_NE(full, 0) << error;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) log::info("lost line");
    const std::string said = ::testing::internal::GetCapturedStderr();
    log::removeSink(full);
    EXPECT_EQ(occurrences(said, "The log file /dev/full cannot be written"), 1u) << said;
    EXPECT_EQ(occurrences(said, "No space left on device"), 1u) << said;
}

}  // namespace
}  // namespace stagehand::testing
