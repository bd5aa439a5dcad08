// The log's capture and format.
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

}  // namespace
}  // namespace stagehand::testing
