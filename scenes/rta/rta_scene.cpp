// Building the measuring analyzer screen. Main thread only.
#include "scenes/rta/rta_scene.h"

#include <string>

#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "app/rta/rta_bands.h"
#include "app/rta/rta_graph.h"
#include "app/rta/rta_screen.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"

namespace stagehand {
namespace {

constexpr float kControlHeight = 130;  // touch targets well above 48 dp at every scale
constexpr float kGap = 12;
constexpr float kAxisWidth = 110;     // the level labels left of the graph
constexpr float kLabelOverhang = 40;  // half the widest frequency label
constexpr float kStatusHeight = 70, kCursorHeight = 70, kFrequencyLabelHeight = 50;
constexpr std::size_t kLevelLabels = 9;  // enough for every 10 dB of the narrowest range

template <class F>
UiAction onScreen(RtaScreen& screen, F f) {
    return [ref = Ref<RtaScreen>(screen), f] {
        if (RtaScreen* s = ref.get()) f(*s);
    };
}

// A rectangle spanning [x0, x1] of the parent's width (fractions), `height` tall, its bottom
// `bottom` above the parent's bottom edge.
void placeRow(UiRect& r, float x0, float x1, float bottom, float height) {
    r.anchorMin = {x0, 0};
    r.anchorMax = {x1, 0};
    r.pivot = {0.5f, 0};
    r.size = {-kGap, height};
    r.position = {0, bottom};
}

TextLabel& control(SceneObject& parent, RtaScreen& screen, const std::string& name,
                   std::size_t column, std::size_t columns, int row, UiAction action) {
    Button& b = makeButton(parent, name, name, std::move(action));
    placeRow(*b.object().find<UiRect>(), float(column) / float(columns),
             float(column + 1) / float(columns), kGap + float(row) * (kControlHeight + kGap),
             kControlHeight);
    TextLabel* caption = b.object().findInChildren<TextLabel>();
    caption->fontSize = 34;
    (void)screen;
    return *caption;
}

TextLabel& line(SceneObject& parent, const std::string& name, float bottom, float height,
                Color color) {
    TextLabel& l = makeLabel(parent, name, "", 36);
    l.color = color;
    l.alignment = TextAlignment::MiddleLeft;
    l.wordWrap = false;
    placeRow(*l.object().find<UiRect>(), 0, 1, bottom, height);
    return l;
}

}  // namespace

void buildRtaScene(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& safe = frame.safeArea;
    SceneObject& header = makeScreenHeader(safe, frame.states, theme::kHeaderHeight);
    header.find<setTitle>()->title = {};
    header.find<RichTextLabel>()->text = "Spectrum Analyzer";
    RtaScreen& screen = safe.add<RtaScreen>();

    SceneObject& page = makeUiObject(safe, "RTA Page");
    UiRect& pageRect = *page.find<UiRect>();
    pageRect.anchorMin = {0, 0};
    pageRect.anchorMax = {1, 1};
    pageRect.pivot = {0.5f, 1};
    pageRect.size = {-20, -(theme::kHeaderHeight + 10)};
    pageRect.position = {0, -(theme::kHeaderHeight + 10)};

    // Two rows of controls along the bottom edge.
    constexpr std::size_t kColumns = 6;
    RtaScreenElements& e = screen.elements;
    e.resolutionButton = control(page, screen, "1/3", 0, kColumns, 1,
                                 onScreen(screen, [](RtaScreen& s) { s.cycleResolution(); }));
    e.weightingButton = control(page, screen, "Z", 1, kColumns, 1,
                                onScreen(screen, [](RtaScreen& s) { s.cycleWeighting(); }));
    e.averagingButton = control(page, screen, "Fast", 2, kColumns, 1,
                                onScreen(screen, [](RtaScreen& s) { s.cycleAveraging(); }));
    e.peakButton = control(page, screen, "Peak 2 s", 3, kColumns, 1,
                           onScreen(screen, [](RtaScreen& s) { s.cyclePeakHold(); }));
    e.freezeButton = control(page, screen, "Freeze", 4, kColumns, 1,
                             onScreen(screen, [](RtaScreen& s) { s.toggleFreeze(); }));
    control(page, screen, "Reset", 5, kColumns, 1,
            onScreen(screen, [](RtaScreen& s) { s.reset(); }));
    control(page, screen, "Store", 0, kColumns, 0,
            onScreen(screen, [](RtaScreen& s) { s.storeTrace(); }));
    e.traceButton = control(page, screen, "No trace", 1, kColumns, 0,
                            onScreen(screen, [](RtaScreen& s) { s.cycleTrace(); }));
    e.viewButton = control(page, screen, "Levels", 2, kColumns, 0,
                           onScreen(screen, [](RtaScreen& s) { s.cycleView(); }));
    control(page, screen, "Zoom +", 3, kColumns, 0,
            onScreen(screen, [](RtaScreen& s) { s.zoom(0.7); }));
    control(page, screen, "Zoom −", 4, kColumns, 0,
            onScreen(screen, [](RtaScreen& s) { s.zoom(1 / 0.7); }));
    control(page, screen, "Export", 5, kColumns, 0,
            onScreen(screen, [](RtaScreen& s) { s.exportShown(); }));

    // A third row for the stored traces and the peaks.
    constexpr std::size_t kWide = 3;
    control(page, screen, "Delete trace", 0, kWide, 2,
            onScreen(screen, [](RtaScreen& s) { s.deleteTrace(); }));
    control(page, screen, "Average traces", 1, kWide, 2,
            onScreen(screen, [](RtaScreen& s) { s.averageTraces(); }));
    control(page, screen, "Reset peaks", 2, kWide, 2,
            onScreen(screen, [](RtaScreen& s) { s.resetPeaks(); }));

    const float controlsTop = 3 * (kControlHeight + kGap) + kGap;
    e.cursor = line(page, "Cursor", controlsTop, kCursorHeight, theme::kText);
    e.cursor->fontSize = 30;
    TextLabel& status = line(page, "Status", 0, kStatusHeight, theme::kAccent);
    UiRect& statusRect = *status.object().find<UiRect>();
    statusRect.anchorMin = {0, 1};
    statusRect.anchorMax = {0.7f, 1};
    statusRect.pivot = {0, 1};
    statusRect.position = {0, 0};
    // Two short lines where a fault needs them.
    status.wordWrap = true;
    status.fontSize = 28;
    e.status = status;
    TextLabel& badge = line(page, "Uncalibrated", 0, kStatusHeight, theme::kLevelHigh);
    badge.text = "uncalibrated";
    badge.alignment = TextAlignment::MiddleRight;
    UiRect& badgeRect = *badge.object().find<UiRect>();
    badgeRect.anchorMin = {0.7f, 1};
    badgeRect.anchorMax = {1, 1};
    badgeRect.pivot = {1, 1};
    badgeRect.position = {0, 0};
    e.badge = badge;

    // The graph between the status line and the cursor line, the level axis at its left.
    SceneObject& graphObject = makeUiObject(page, "Graph");
    UiRect& g = *graphObject.find<UiRect>();
    const float graphBottom = controlsTop + kCursorHeight + kFrequencyLabelHeight;
    g.anchorMin = {0, 0};
    g.anchorMax = {1, 1};
    g.pivot = {0, 0};
    // Room at the right for half of the last frequency's label.
    g.size = {-(kAxisWidth + kLabelOverhang), -(graphBottom + kStatusHeight + kGap)};
    g.position = {kAxisWidth, graphBottom};
    // A clear panel so a tap or a drag on the graph reaches it.
    UiImage& catcher = makePanel(graphObject, "Touch", Color{0, 0, 0, 0});
    catcher.object().find<UiRect>()->fillParent();
    RtaGraph& graph = graphObject.add<RtaGraph>();
    e.graph = graph;

    for (double f : rta::axisFrequencies(RtaGraph::kMinHz, RtaGraph::kMaxHz)) {
        // Short forms on the axis: "20", "31.5", "1k", "20k".
        const std::string text = f >= 1000   ? std::to_string(int(f / 1000)) + "k"
                                 : f == 31.5 ? std::string("31.5")
                                             : std::to_string(int(f));
        TextLabel& l = makeLabel(graphObject, "Hz " + text, text, 32);
        l.color = theme::kDimText;
        l.alignment = TextAlignment::Middle;
        l.wordWrap = false;
        l.object().find<UiRect>()->place({0, 0}, {0.5f, 1}, {0, -4}, {120, kFrequencyLabelHeight});
        e.frequencyLabels.push_back(l);
    }
    for (std::size_t i = 0; i < kLevelLabels; ++i) {
        const float y = float(i) / float(kLevelLabels - 1);
        TextLabel& l = makeLabel(graphObject, "dB " + std::to_string(i), "", 30);
        l.color = theme::kDimText;
        l.alignment = TextAlignment::MiddleRight;
        l.wordWrap = false;
        l.object().find<UiRect>()->place({0, y}, {1, 0.5f}, {-8, 0}, {kAxisWidth - 8, 40});
        e.levelLabels.push_back(l);
    }
    TextLabel& unit = makeLabel(graphObject, "Unit", "dB FS", 30);
    unit.color = theme::kAccent;
    unit.alignment = TextAlignment::TopLeft;
    unit.wordWrap = false;
    unit.object().find<UiRect>()->place({0, 1}, {0, 1}, {8, -6}, {500, 40});
    e.unit = unit;
}

}  // namespace stagehand
