// Heap allocations of a long list's frames (the world's step with the UI's layout, then drawing
// into the recording backend): none at rest, a few while scrolling (texts coming into view are
// laid out for drawing).
#include <gtest/gtest.h>

#include <algorithm>

#include "allocation_counter.h"
#include "backends/null/render/recording_backend.h"
#include "engine/render/draw_context.h"
#include "list_test_screen.h"

namespace stagehand {
namespace {

using testing::CountAllocations;
using testing::ListTestScreen;
using testing::UiTestWorld;

class ListFrames : public ::testing::Test {
  protected:
    ListFrames() : context(backend) {
        backend.setKeepBatches(false);
        list.build(w, 600);
        context.setViewProjection(screenProjection({540, 960}));
    }
    // Allocations of one frame.
    long frame() {
        CountAllocations counted;
        w.step();
        w.ui->draw(w.world, context);
        context.flush();
        return counted.count();
    }

    UiTestWorld w;
    ListTestScreen list;
    RecordingBackend backend;
    DrawContext context;
};

TEST_F(ListFrames, AFrameAtRestAllocatesNothing) {
    for (int i = 0; i < 30; ++i) frame();  // every entry has had its full layout
    for (int i = 0; i < 60; ++i) EXPECT_EQ(frame(), 0) << "frame " << i;
}

TEST_F(ListFrames, AFrameWhileScrollingAllocatesAtMostFifty) {
    for (int i = 0; i < 30; ++i) frame();
    long most = 0;
    for (int i = 0; i < 600; ++i) {
        list.view->scrollBy({0, i < 300 ? 23.0f : -23.0f});
        most = std::max(most, frame());
    }
    EXPECT_LE(most, 50);
}

}  // namespace
}  // namespace stagehand
