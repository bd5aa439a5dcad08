// A frame of the UI with 2,000 elements with text: a canvas of 200 rows of 10 labelled panels,
// laid out and drawn through the drawing context into the recording backend (counting only).
// Variants: the whole frame, layout alone, drawing alone, and a frame in which every text
// changes (as meters and counters do).
#include <benchmark/benchmark.h>

#include <string>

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

constexpr int kRows = 200;
constexpr int kColumns = 10;

class UiBench {
  public:
    UiBench() : context(backend) {
        backend.setKeepBatches(false);
        world.addService(std::make_unique<Platform>(DeviceType::Handheld, 1080, 1920));
        ui = &world.addService(std::make_unique<UiSystem>());
        world.scenes().add("Bench", [this](Scene& s) {
            SceneObject& canvas = makeCanvas(s);
            SceneObject& column = makeUiObject(canvas, "Column");
            column.find<UiRect>()->fillParent();
            column.add<VerticalLayout>().spacing = 2;
            for (int r = 0; r < kRows; ++r) {
                SceneObject& row = makeUiObject(column, "Row");
                row.add<HorizontalLayout>().spacing = 2;
                row.add<LayoutSize>().preferredHeight = 9;
                for (int c = 0; c < kColumns; ++c) {
                    UiImage& panel = makePanel(row, "Cell", uiLook().button, 2);
                    panel.object().add<LayoutSize>().preferredWidth = 100;
                    TextLabel& label = makeLabel(panel.object(), "Text",
                                                 "Item " + std::to_string(r * kColumns + c), 8);
                    label.object().find<UiRect>()->fillParent();
                    labels.push_back(&label);
                }
            }
        });
        world.scenes().loadNow("Bench");
        context.setViewProjection(screenProjection({1080, 1920}));
        frame();  // first layouts of every text
    }
    void layout() { ui->layout(world); }
    void draw() {
        ui->draw(world, context);
        context.flush();
    }
    void frame() {
        layout();
        draw();
    }

    World world;
    UiSystem* ui = nullptr;
    RecordingBackend backend;
    DrawContext context;
    std::vector<TextLabel*> labels;
};

void BM_UiFrame2000Texts(benchmark::State& state) {
    UiBench b;
    for (auto _ : state) b.frame();
    state.counters["vertices/frame"] =
        benchmark::Counter(static_cast<double>(b.backend.verticesSeen()) /
                           static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_UiFrame2000Texts)->Unit(benchmark::kMillisecond);

void BM_UiLayout2000Texts(benchmark::State& state) {
    UiBench b;
    for (auto _ : state) b.layout();
}
BENCHMARK(BM_UiLayout2000Texts)->Unit(benchmark::kMillisecond);

void BM_UiDraw2000Texts(benchmark::State& state) {
    UiBench b;
    for (auto _ : state) b.draw();
}
BENCHMARK(BM_UiDraw2000Texts)->Unit(benchmark::kMillisecond);

void BM_UiFrame2000ChangingTexts(benchmark::State& state) {
    UiBench b;
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        for (std::size_t i = 0; i < b.labels.size(); ++i)
            b.labels[i]->text = std::to_string((tick + static_cast<int>(i)) % 1000) + " dB";
        b.frame();
    }
}
BENCHMARK(BM_UiFrame2000ChangingTexts)->Unit(benchmark::kMillisecond);

// One label holding a long text (the size in bytes is the argument) taller than the screen, as
// the text screen shows a big file: after the first frame a frame should cost what shows.
void BM_UiFrameLongText(benchmark::State& state) {
    World world;
    world.addService(std::make_unique<Platform>(DeviceType::Handheld, 1080, 1920));
    UiSystem& ui = world.addService(std::make_unique<UiSystem>());
    RecordingBackend backend;
    backend.setKeepBatches(false);
    DrawContext context(backend);
    const auto bytes = static_cast<std::size_t>(state.range(0));
    world.scenes().add("Long", [bytes](Scene& s) {
        SceneObject& canvas = makeCanvas(s);
        std::string text;
        while (text.size() < bytes) text += "A line of a long reference text, with some words.\n";
        TextLabel& label = makeLabel(canvas, "Text", text, 30);
        label.object().find<UiRect>()->fillParent();
    });
    world.scenes().loadNow("Long");
    context.setViewProjection(screenProjection({1080, 1920}));
    ui.layout(world);  // the first layout of the text
    ui.draw(world, context);
    for (auto _ : state) {
        ui.layout(world);
        ui.draw(world, context);
        context.flush();
    }
}
BENCHMARK(BM_UiFrameLongText)->Arg(1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stagehand
