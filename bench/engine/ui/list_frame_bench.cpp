// A frame of a list screen shaped like the glossary: a scroll view over a column of entries, each
// a rounded heading panel with a rich-text heading and an open/closed sign, and a closed body
// with a paragraph of text. The argument is the number of entries; about eleven show at once.
// BM_ListFrame scrolls the list a little every frame (as a finger does), BM_ListFrameAtRest
// leaves it still. Both lay out and draw into the recording backend (counting only) and report
// milliseconds and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "allocation_counter.h"
#include "backends/null/render/recording_backend.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/draw_context.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

namespace stagehand {
namespace {

void addEntry(SceneObject& content, int index) {
    SceneObject& entry = makeUiObject(content, "Entry");
    entry.add<VerticalLayout>();

    UiImage& heading = makePanel(entry, "Heading", uiLook().button, UiLook::kCorner);
    heading.object().add<VerticalLayout>().padding = {40, 110, 30, 30};
    heading.object().add<LayoutSize>().minHeight = UiLook::kButtonHeight;
    makeRichLabel(heading.object(), "Heading Text",
                  "<b>Term " + std::to_string(index) + "</b> (abbr.)", 44);
    TextLabel& sign = makeLabel(heading.object(), "Sign", "+", 60);
    sign.alignment = TextAlignment::Middle;
    sign.wordWrap = false;
    sign.object().add<LayoutSize>().ignoredByLayout = true;
    sign.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-20, 0}, {80, 80});

    UiImage& body = makePanel(entry, "Body", uiLook().panel, UiLook::kCorner);
    body.object().add<VerticalLayout>().padding = {40, 40, 24, 36};
    makeRichLabel(body.object(), "Text",
                  "The meaning of the term, in a sentence or two that wrap over a few lines of "
                  "the body, with a <link=\"more\">link</link> to read on.",
                  40);
    body.object().setActive(false);  // closed, as the list opens
}

class ListScreen {
  public:
    explicit ListScreen(int entries) : context(backend) {
        backend.setKeepBatches(false);
        world.addService(std::make_unique<Platform>(DeviceType::Handheld, 1080, 1920));
        ui = &world.addService(std::make_unique<UiSystem>());
        world.scenes().add("List", [this, entries](Scene& s) {
            SceneObject& canvas = makeCanvas(s);
            UiImage& panel = makePanel(canvas, "List Panel", uiLook().panel, UiLook::kCorner);
            panel.object().find<UiRect>()->fillParent();
            ScrollList list = makeScrollList(panel.object(), "Scroll View", 16);
            view = &list.view;
            for (int i = 0; i < entries; ++i) addEntry(list.content, i);
        });
        world.scenes().loadNow("List");
        context.setViewProjection(screenProjection({1080, 1920}));
        for (int i = 0; i < 3; ++i) frame();  // first layouts of every text
    }
    // The UI's part of a frame: its render phase (the layout) and its overlay pass (drawing).
    void frame() {
        ui->render(world);
        ui->draw(world, context);
        context.flush();
    }
    // Moves the list by a few units, down and back up in turn, as a slow drag does.
    void scrollStep(int frameIndex) {
        view->scrollBy({0, (frameIndex / 120) % 2 == 0 ? 7.0f : -7.0f});
    }

    World world;
    UiSystem* ui = nullptr;
    ScrollView* view = nullptr;
    RecordingBackend backend;
    DrawContext context;
};

void reportPerFrame(benchmark::State& state, std::chrono::steady_clock::duration elapsed,
                    long allocations) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["ms/frame"] =
        std::chrono::duration<double, std::milli>(elapsed).count() / frames;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
}

void BM_ListFrame(benchmark::State& state) {
    ListScreen screen(static_cast<int>(state.range(0)));
    int index = 0;
    long allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        testing::CountAllocations counted;
        screen.scrollStep(index++);
        screen.frame();
        allocations += counted.count();
    }
    reportPerFrame(state, std::chrono::steady_clock::now() - start, allocations);
}
BENCHMARK(BM_ListFrame)->Arg(14)->Arg(135)->Arg(1350)->Unit(benchmark::kMillisecond);

void BM_ListFrameAtRest(benchmark::State& state) {
    ListScreen screen(static_cast<int>(state.range(0)));
    long allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        testing::CountAllocations counted;
        screen.frame();
        allocations += counted.count();
    }
    reportPerFrame(state, std::chrono::steady_clock::now() - start, allocations);
}
BENCHMARK(BM_ListFrameAtRest)->Arg(14)->Arg(135)->Arg(1350)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stagehand
