// The analyzer graph's view: zoom and pan keep it within its limits (16 Hz to 24 kHz, at least an
// octave wide, 20 to 160 dB tall, levels between -200 and 200 dB) whatever is asked, and the
// frequency axis maps to the graph's width logarithmically.
#include <gtest/gtest.h>

#include <cmath>

#include "app/rta/rta_graph.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

TEST(RtaGraphTest, ZoomAndPanStayWithinTheLimits) {
    World world;
    RtaGraph& g = world.createObject("Graph").add<RtaGraph>();
    EXPECT_NEAR(g.xOf(std::sqrt(20.0 * 20000.0)), 0.5, 1e-12);
    EXPECT_NEAR(g.hzAt(g.xOf(1234.5)), 1234.5, 1e-9);

    auto within = [&] {
        EXPECT_GE(g.lowHz, RtaGraph::kMinHz * (1 - 1e-9));
        EXPECT_LE(g.highHz, RtaGraph::kMaxHz * (1 + 1e-9));
        EXPECT_GE(std::log2(g.highHz / g.lowHz), RtaGraph::kMinOctaves - 1e-9);
        EXPECT_GE(g.topDb - g.bottomDb, RtaGraph::kMinRangeDb - 1e-3f);
        EXPECT_LE(g.topDb - g.bottomDb, RtaGraph::kMaxRangeDb + 1e-3f);
        EXPECT_GE(g.bottomDb, -200.0f);
        EXPECT_LE(g.topDb, 200.0f);
    };
    struct Step {
        const char* what;
        double zoom, dx, dy;
    };
    const Step steps[] = {
        {"far in", 1e-6, 0, 0},          {"pan far right", 1, 50, 0}, {"pan far left", 1, -50, 0},
        {"far out", 1e6, 0, 0},          {"pan far up", 1, 0, 50},    {"pan far down", 1, 0, -50},
        {"in a little", 0.7, 0.1, -0.1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        g.zoom(s.zoom);
        g.pan(s.dx, s.dy);
        within();
    }
    // Far out is the widest view.
    g.zoom(1e6);
    EXPECT_NEAR(g.lowHz, RtaGraph::kMinHz, 1e-6);
    EXPECT_NEAR(g.highHz, RtaGraph::kMaxHz, 1e-3);
}

}  // namespace
}  // namespace stagehand
