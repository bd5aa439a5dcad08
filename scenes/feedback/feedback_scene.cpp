// Building the feedback finder screen and the ringing trainer's screen. Main thread only.
#include "scenes/feedback/feedback_scene.h"

#include <string>

#include "app/feedback/feedback_finder.h"
#include "app/feedback/ring_out_trainer.h"
#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "app/navigation/state_selector.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "scenes/feedback/ring_list.h"
#include "scenes/frame/screen_frame.h"

namespace stagehand {
namespace {

constexpr float kLineHeight = 70;

// Anchored to the top edge, spanning the width between the margins (less rightInset).
TextLabel& lineAlongTop(SceneObject& safe, const char* name, float top, float height,
                        float rightInset = 0) {
    TextLabel& label = makeLabel(safe, name, "", 36);
    label.color = theme::kDimText;
    label.alignment = TextAlignment::MiddleLeft;
    UiRect& rect = *label.object().find<UiRect>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0, 1};
    rect.position = {kRingMargin, -top};
    rect.size = {-2 * kRingMargin - rightInset, height};
    return label;
}

SceneObject& header(ScreenFrame& frame, const char* title) {
    SceneObject& h = makeScreenHeader(frame.safeArea, frame.states, theme::kHeaderHeight);
    h.find<setTitle>()->title = {};
    h.find<RichTextLabel>()->text = title;
    return h;
}

}  // namespace

void buildFeedbackScene(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& safe = frame.safeArea;
    SceneObject& top = header(frame, "Feedback Finder");
    Button& trainer =
        makeButton(*top.parent(), "Trainer", "Trainer", [s = Ref<StateSelector>(frame.states)] {
            if (StateSelector* states = s.get()) states->selectState(kRingOutSceneName);
        });
    trainer.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-24, 0}, {240, 120});

    FeedbackFinder& finder = safe.add<FeedbackFinder>();
    constexpr float kStatusHeight = 110;
    finder.elements.status =
        &lineAlongTop(safe, "Status", theme::kHeaderHeight + 10, kStatusHeight);
    const RingRows rows = makeRingList(safe, theme::kHeaderHeight + 20 + kStatusHeight,
                                       [f = Ref<FeedbackFinder>(finder)](std::size_t i) {
                                           if (FeedbackFinder* found = f.get()) found->notch(i);
                                       });
    finder.elements.rows = rows.rows;
    finder.elements.entries = rows.entries;
}

void buildRingOutScene(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& safe = frame.safeArea;
    header(frame, "Ring Out the Vocal Mic");
    // The vocal strip: the trainer's loop plays through this source on the audio thread.
    safe.add<SoundSource>();
    RingOutTrainer& trainer = safe.add<RingOutTrainer>();
    RingOutElements& e = trainer.elements;

    // The fader with its two steps at the right.
    float y = theme::kHeaderHeight + 10;
    constexpr float kStepWidth = 200;
    e.fader = &lineAlongTop(safe, "Fader", y, 110, 2 * kStepWidth + 2 * kRingMargin);
    const auto step = [&](const char* text, float by, float fromRight) {
        Button& b = makeButton(safe, text, text, [t = Ref<RingOutTrainer>(trainer), by] {
            if (RingOutTrainer* found = t.get()) found->raiseFader(by);
        });
        b.object().find<UiRect>()->place({1, 1}, {1, 1}, {-fromRight, -y},
                                         {kStepWidth, theme::kTouchTarget});
    };
    step("-1 dB", -RingOutTrainer::kFaderStep, kRingMargin + kStepWidth + kRingMargin);
    step("+1 dB", RingOutTrainer::kFaderStep, kRingMargin);
    y += 120;
    e.output = &lineAlongTop(safe, "PA", y, kLineHeight);
    y += kLineHeight;
    e.score = &lineAlongTop(safe, "Score", y, kLineHeight);
    y += kLineHeight;
    e.notches = &lineAlongTop(safe, "Notches", y, kLineHeight);
    y += kLineHeight + 10;
    const RingRows rows = makeRingList(safe, y, [t = Ref<RingOutTrainer>(trainer)](std::size_t i) {
        if (RingOutTrainer* found = t.get()) found->notch(i);
    });
    e.rows = rows.rows;
    e.entries = rows.entries;
}

}  // namespace stagehand
