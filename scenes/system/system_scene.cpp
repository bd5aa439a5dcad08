// Building the system measurement screen. Every element is anchored to an edge of the safe
// area (plots stretch between them), so the screen fits wide and narrow displays in either
// orientation; buttons are the theme's touch size (48 dp on a phone). Main thread only.
#include "scenes/system/system_scene.h"

#include <string>

#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "app/system/measurement_plot.h"
#include "app/system/system_screen.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"

namespace stagehand {
namespace {

// The design's size: its shorter side is the app's 1080 units, so a row of buttons keeps the
// theme's touch size on every display (a row of buttons takes 990 units across).
constexpr Vec2 kReference{1728, 1080};
constexpr float kHeader = 140;
constexpr float kRow = theme::kTouchTarget;  // height of a row of buttons
constexpr float kGap = 10;
constexpr float kPagesTop = kHeader + kRow + 2 * kGap;
constexpr float kPagesBottom = 60 + kRow + 3 * kGap;
constexpr float kSide = 320;  // the column of a page's controls

// Places a rectangle between two anchor points of its parent, grown by `size`.
void anchor(SceneObject& o, Vec2 min, Vec2 max, Vec2 pivot, Vec2 position, Vec2 size) {
    UiRect& r = *o.find<UiRect>();
    r.anchorMin = min;
    r.anchorMax = max;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
}

TextLabel& label(SceneObject& parent, const std::string& name, const std::string& text, float size,
                 TextAlignment alignment, Color color = theme::kText) {
    TextLabel& l = makeLabel(parent, name, text, size);
    l.color = color;
    l.alignment = alignment;
    return l;
}

template <class F>
UiAction onScreen(SystemScreen& screen, F f) {
    return [ref = Ref<SystemScreen>(screen), f] {
        if (SystemScreen* s = ref.get()) f(*s);
    };
}

// A button with its caption linked for the screen to change.
Button& button(SceneObject& parent, const std::string& name, const std::string& text,
               UiAction action, Ref<TextLabel>* caption = nullptr, float fontSize = 34) {
    Button& b = makeButton(parent, name, text, std::move(action));
    if (TextLabel* c = b.object().findInChildren<TextLabel>()) {
        c->fontSize = fontSize;
        if (caption) *caption = *c;
    }
    return b;
}

enum class Corner { TopLeft, TopRight };

// A button of one row's height at a top corner of its parent.
Button& cornerButton(SceneObject& parent, const std::string& name, const std::string& text, Vec2 at,
                     float width, UiAction action, Ref<TextLabel>* caption = nullptr,
                     Corner corner = Corner::TopLeft) {
    Button& b = button(parent, name, text, std::move(action), caption);
    const float x = corner == Corner::TopRight ? 1.0f : 0.0f;
    b.object().find<UiRect>()->place({x, 1}, {x, 1}, at, {width, kRow});
    return b;
}

MeasurementPlot& plot(SceneObject& parent, const std::string& name, float bottom, float top,
                      float gridStep) {
    SceneObject& area = makeUiObject(parent, name);
    MeasurementPlot& p = area.add<MeasurementPlot>();
    p.bottom = bottom;
    p.top = top;
    p.gridStep = gridStep;
    p.groundColor = theme::kPanel;
    p.gridColor = theme::withAlpha(theme::kText, 0.12f);
    return p;
}

SceneObject& page(SceneObject& safe, const char* name) {
    SceneObject& p = makeUiObject(safe, name);
    anchor(p, {0, 0}, {1, 1}, {0.5f, 1}, {0, -kPagesTop}, {-2 * kGap, -(kPagesTop + kPagesBottom)});
    return p;
}

// The column of a page's controls along its right edge.
SceneObject& sideColumn(SceneObject& p) {
    SceneObject& side = makeUiObject(p, "Controls");
    anchor(side, {1, 0}, {1, 1}, {1, 1}, {0, 0}, {kSide, 0});
    return side;
}

void buildTransferPage(SceneObject& p, SystemScreen& screen) {
    SystemScreenElements& e = screen.elements;
    MeasurementPlot& magnitude = plot(p, "Magnitude", -30, 30, 10);
    anchor(magnitude.object(), {0, 0.45f}, {1, 1}, {0, 1}, {0, 0}, {-kSide - kGap, -kGap});
    e.magnitude = magnitude;
    MeasurementPlot& phase = plot(p, "Phase", -180, 180, 90);
    anchor(phase.object(), {0, 0}, {1, 0.45f}, {0, 0}, {0, 0}, {-kSide - kGap, 0});
    e.phase = phase;
    SceneObject& side = sideColumn(p);
    cornerButton(side, "Smoothing", "Smoothing", {0, 0}, kSide,
                 onScreen(screen, [](SystemScreen& s) { s.nextSmoothing(); }), &e.smoothingButton);
    cornerButton(side, "Averaging", "Average", {0, -(kRow + kGap)}, kSide,
                 onScreen(screen, [](SystemScreen& s) { s.nextAveraging(); }), &e.averagingButton);
    cornerButton(side, "Threshold", "Coherence", {0, -2 * (kRow + kGap)}, kSide,
                 onScreen(screen, [](SystemScreen& s) { s.nextThreshold(); }), &e.thresholdButton);
    TextLabel& info = label(side, "Transfer Info", "", 26, TextAlignment::TopLeft, theme::kDimText);
    anchor(info.object(), {0, 0}, {1, 1}, {0, 1}, {0, -3 * (kRow + kGap)}, {0, -3 * (kRow + kGap)});
    e.transferInfo = info;
    TextLabel& legend = label(p, "Transfer Legend",
                              "Magnitude ±30 dB (orange), coherence 0–1 (blue); phase ±180° below; "
                              "20 Hz–20 kHz",
                              24, TextAlignment::TopLeft, theme::kDimText);
    anchor(legend.object(), {0, 1}, {1, 1}, {0, 1}, {kGap, -kGap}, {-kSide - 3 * kGap, 64});
}

void buildImpulsePage(SceneObject& p, SystemScreen& screen) {
    SystemScreenElements& e = screen.elements;
    constexpr float table = 560;
    MeasurementPlot& impulse = plot(p, "Impulse Response", -80, 0, 10);
    anchor(impulse.object(), {0, 0.45f}, {1, 1}, {0, 1}, {0, 0}, {-table - kGap, -kGap});
    e.impulse = impulse;
    MeasurementPlot& etc = plot(p, "Energy Time", -80, 0, 10);
    anchor(etc.object(), {0, 0}, {1, 0.45f}, {0, 0}, {0, 0}, {-table - kGap, 0});
    e.energyTime = etc;
    TextLabel& legend =
        label(p, "Impulse Legend", "Impulse response (above), energy-time curve 0 to -80 dB", 24,
              TextAlignment::TopLeft, theme::kDimText);
    anchor(legend.object(), {0, 1}, {1, 1}, {0, 1}, {kGap, -kGap}, {-table - 3 * kGap, 40});
    SceneObject& side = makeUiObject(p, "Decay");
    anchor(side, {1, 0}, {1, 1}, {1, 1}, {0, 0}, {table, 0});
    constexpr float third = (table - 2 * kGap) / 3;
    cornerButton(side, "Scale", "dB", {0, 0}, third,
                 onScreen(screen, [](SystemScreen& s) { s.toggleScale(); }), &e.scaleButton);
    cornerButton(side, "Zoom", "200 ms", {third + kGap, 0}, third,
                 onScreen(screen, [](SystemScreen& s) { s.nextZoom(); }), &e.zoomButton);
    cornerButton(side, "Sweep Length", "Sweep 2 s", {0, 0}, third,
                 onScreen(screen, [](SystemScreen& s) { s.nextSweepLength(); }),
                 &e.sweepLengthButton, Corner::TopRight);
    const char* names[6] = {"Band", "EDT", "T20", "T30", "C50", "C80"};
    constexpr float widths[6] = {110, 90, 90, 90, 90, 90};
    float x = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        TextLabel& column = label(side, std::string("Decay ") + names[i], names[i], 26,
                                  i == 0 ? TextAlignment::TopLeft : TextAlignment::TopRight);
        column.wordWrap = false;
        column.object().find<UiRect>()->place({0, 1}, {0, 1}, {x, -(kRow + kGap)},
                                              {widths[i], 300});
        e.decayColumns[i] = column;
        x += widths[i];
    }
    TextLabel& info = label(side, "Impulse Info", "", 24, TextAlignment::TopLeft, theme::kDimText);
    anchor(info.object(), {0, 0}, {1, 1}, {0, 1}, {0, -(kRow + 2 * kGap + 300)},
           {0, -(kRow + 2 * kGap + 300)});
    e.impulseInfo = info;
}

void buildDelayPage(SceneObject& p, SystemScreen& screen) {
    SystemScreenElements& e = screen.elements;
    TextLabel& title = label(p, "Delay Title", "Delay between the output and the microphone", 34,
                             TextAlignment::MiddleLeft, theme::kDimText);
    anchor(title.object(), {0, 1}, {1, 1}, {0, 1}, {kGap, 0}, {-2 * kGap, 60});
    TextLabel& ms = label(p, "Delay", "-- ms", 120, TextAlignment::MiddleLeft);
    ms.bold = true;
    ms.wordWrap = false;
    anchor(ms.object(), {0, 1}, {0.6f, 1}, {0, 1}, {kGap, -70}, {0, 150});
    e.delayMs = ms;
    TextLabel& metres =
        label(p, "Delay Metres", "-- m", 80, TextAlignment::MiddleLeft, theme::kAccent);
    metres.wordWrap = false;
    anchor(metres.object(), {0.6f, 1}, {1, 1}, {0, 1}, {0, -70}, {-kGap, 150});
    e.delayMetres = metres;
    const float row = -240;
    cornerButton(p, "Colder", "−1 °C", {kGap, row}, 150,
                 onScreen(screen, [](SystemScreen& s) { s.changeTemperature(-1); }));
    TextLabel& temperature = label(p, "Temperature", "", 34, TextAlignment::Middle);
    temperature.object().find<UiRect>()->place({0, 1}, {0, 1}, {kGap + 160, row}, {330, kRow});
    e.temperature = temperature;
    cornerButton(p, "Warmer", "+1 °C", {kGap + 500, row}, 150,
                 onScreen(screen, [](SystemScreen& s) { s.changeTemperature(1); }));
    cornerButton(p, "Apply Delay", "Apply", {kGap, row - kRow - kGap}, 320,
                 onScreen(screen, [](SystemScreen& s) { s.applyDelay(); }));
    cornerButton(p, "Track Delay", "Tracking off", {kGap + 330, row - kRow - kGap}, 320,
                 onScreen(screen, [](SystemScreen& s) { s.toggleTracking(); }), &e.trackButton);
    TextLabel& info = label(p, "Delay Info", "", 28, TextAlignment::TopLeft, theme::kDimText);
    anchor(info.object(), {0, 1}, {1, 1}, {0, 1}, {kGap, row - 2 * (kRow + kGap)}, {-2 * kGap, 80});
    e.delayInfo = info;
}

void buildGenerator(SceneObject& safe, SystemScreen& screen) {
    SystemScreenElements& e = screen.elements;
    SceneObject& row = makeUiObject(safe, "Generator");
    anchor(row, {0, 0}, {1, 0}, {0, 0}, {kGap, 60 + 2 * kGap}, {-2 * kGap, kRow});
    float x = 0;
    const auto add = [&](const std::string& name, const std::string& text, float width,
                         UiAction action, Ref<TextLabel>* caption = nullptr) {
        Button& b = button(row, name, text, std::move(action), caption);
        b.object().find<UiRect>()->place({0, 0}, {0, 0}, {x, 0}, {width, kRow});
        x += width + kGap;
    };
    add("Signal", "Pink noise", 240, onScreen(screen, [](SystemScreen& s) { s.nextSignal(); }),
        &e.signalButton);
    add("Level Down", "−", kRow,
        onScreen(screen, [](SystemScreen& s) { s.changeLevel(-SystemScreen::kLevelStepDb); }));
    TextLabel& level = label(row, "Level", "", 34, TextAlignment::Middle);
    level.object().find<UiRect>()->place({0, 0}, {0, 0}, {x, 0}, {150, kRow});
    e.levelText = level;
    x += 150 + kGap;
    add("Level Up", "+", kRow,
        onScreen(screen, [](SystemScreen& s) { s.changeLevel(SystemScreen::kLevelStepDb); }));
    add("Start", "Start", 160, onScreen(screen, [](SystemScreen& s) { s.askStart(); }),
        &e.startButton);
    add("Mute", "Mute", 150, onScreen(screen, [](SystemScreen& s) { s.toggleMute(); }),
        &e.muteButton);
    TextLabel& status = label(safe, "Status", "", 28, TextAlignment::MiddleLeft, theme::kDimText);
    anchor(status.object(), {0, 0}, {1, 0}, {0, 0}, {kGap, kGap}, {-2 * kGap, 60});
    e.status = status;
}

}  // namespace

void buildSystemScene(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene, kReference);
    SceneObject& safe = frame.safeArea;
    SceneObject& header = makeScreenHeader(safe, frame.states, kHeader);
    // The navigation record has no title for this screen: it names itself.
    header.find<setTitle>()->title = {};
    header.find<RichTextLabel>()->text = "System Measurement";
    SystemScreen& screen = safe.add<SystemScreen>();
    SoundSource& generator = makeUiObject(safe, "Generator Source").add<SoundSource>();
    screen.elements.generator = generator;

    const char* views[kSystemViewCount] = {"Transfer", "Impulse", "Delay"};
    const char* pages[kSystemViewCount] = {"Transfer Page", "Impulse Page", "Delay Page"};
    for (std::size_t i = 0; i < kSystemViewCount; ++i) {
        Button& tab =
            cornerButton(safe, std::string("View ") + views[i], views[i],
                         {kGap + float(i) * (240 + kGap), -(kHeader + kGap)}, 240,
                         onScreen(screen, [i](SystemScreen& s) { s.selectView(SystemView(i)); }));
        screen.elements.viewButtons[i] = tab.object().find<UiImage>();
        screen.elements.pages[i] = page(safe, pages[i]);
    }
    cornerButton(safe, "Export", "Export", {-kGap, -(kHeader + kGap)}, 200,
                 onScreen(screen, [](SystemScreen& s) { s.exportMeasurement(); }), nullptr,
                 Corner::TopRight);
    buildTransferPage(*screen.elements.pages[0].get(), screen);
    buildImpulsePage(*screen.elements.pages[1].get(), screen);
    buildDelayPage(*screen.elements.pages[2].get(), screen);
    buildGenerator(safe, screen);
}

}  // namespace stagehand
