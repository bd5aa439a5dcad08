// Building the sound level meter screen. Main thread only.
#include "scenes/meter/meter_scene.h"

#include <string>

#include "app/look/theme.h"
#include "app/meter/band_filter_design.h"
#include "app/meter/history_graph.h"
#include "app/meter/self_test_page.h"
#include "app/meter_screen/meter_screen.h"
#include "app/navigation/screen_setup.h"
#include "app/navigation/state_selector.h"
#include "app/remote/remote_share.h"
#include "engine/core/scene.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"

namespace stagehand {
namespace {

constexpr float kLeft = 40;
constexpr float kWidth = 1000;  // of the page's rows
constexpr float kBarsHeight = 120;
constexpr float kTrackWidth = 790;             // beside the alarm's "OK"
constexpr float kTouch = theme::kTouchTarget;  // every control's height
// The page from the header to the last row of controls; it scrolls where the screen is shorter.
constexpr float kPageHeight = 2040;

// A label placed from the top-left corner of its parent.
TextLabel& label(SceneObject& parent, const std::string& name, const std::string& text, float size,
                 Vec2 topLeft, Vec2 box, TextAlignment alignment, Color color = theme::kText) {
    TextLabel& l = makeLabel(parent, name, text, size);
    l.color = color;
    l.alignment = alignment;
    l.object().find<UiRect>()->place({0, 1}, {0, 1}, topLeft, box);
    return l;
}

Button& button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 topLeft,
               Vec2 box, UiAction action, float fontSize = 40) {
    Button& b = makeButton(parent, name, text, std::move(action));
    b.object().find<UiRect>()->place({0, 1}, {0, 1}, topLeft, box);
    if (TextLabel* caption = b.object().findInChildren<TextLabel>()) caption->fontSize = fontSize;
    return b;
}

// An action on the screen's controller, kept through a Ref so copies stay safe.
template <class F>
UiAction onScreen(MeterScreen& screen, F f) {
    return [ref = Ref<MeterScreen>(screen), f] {
        if (MeterScreen* s = ref.get()) f(*s);
    };
}

// Shows or leaves the self-test page, kept through a Ref so copies stay safe.
UiAction showSelfTest(SelfTestPage& page, bool shown) {
    return [ref = Ref<SelfTestPage>(page), shown] {
        if (SelfTestPage* p = ref.get()) p->show(shown);
    };
}

// The tick labels under the bars, at a few band centres.
std::string bandLabel(double centre) {
    if (centre >= 1000) return formatFixed(float(centre / 1000), 0) + "k";
    return formatFixed(float(centre), 0);
}

void buildReading(SceneObject& page, MeterScreen& screen) {
    screen.elements.readingLabel = label(page, "Reading Name", "LAF", 64, {kLeft, -10}, {300, 80},
                                         TextAlignment::MiddleLeft, theme::kAccent);
    UiImage& badge = makePanel(page, "Uncalibrated", theme::kLevelHigh, 20);
    badge.object().find<UiRect>()->place({0, 1}, {0, 1}, {kLeft + kWidth - 330, -10}, {330, 64});
    TextLabel& badgeText = makeLabel(badge.object(), "Text", "uncalibrated", 40);
    badgeText.color = theme::kText;
    badgeText.bold = true;
    badgeText.alignment = TextAlignment::Middle;
    badgeText.object().find<UiRect>()->fillParent();
    screen.elements.badge = badge.object();
    TextLabel& overload = label(page, "Overload", "OVERLOAD", 48, {kLeft + 320, -15}, {370, 70},
                                TextAlignment::Middle, theme::kLevelHigh);
    overload.bold = true;
    overload.object().setActive(false);
    screen.elements.overload = overload.object();

    TextLabel& value =
        label(page, "Reading", "--.-", 200, {kLeft, -80}, {680, 215}, TextAlignment::MiddleRight);
    value.bold = true;
    screen.elements.readingValue = value;
    TextLabel& fault = label(page, "Fault", "", 30, {kLeft, -85}, {820, 40},
                             TextAlignment::MiddleLeft, theme::kLevelHigh);
    fault.wordWrap = false;
    screen.elements.fault = fault;
    label(page, "Unit", "dB", 70, {kLeft + 690, -150}, {140, 80}, TextAlignment::MiddleLeft,
          theme::kDimText);
    // Beside the unit: hold the reading, and the rate it changes at.
    Button& hold = button(page, "Hold", "Hold", {kLeft + 840, -80}, {160, kTouch},
                          onScreen(screen, [](MeterScreen& s) { s.toggleHold(); }), 34);
    screen.elements.holdButton = hold.object().find<UiImage>();
    Button& rate = button(page, "Display Rate", "1.0 s", {kLeft + 840, -205}, {160, kTouch},
                          onScreen(screen, [](MeterScreen& s) { s.nextDisplayRate(); }), 34);
    screen.elements.rateButton = rate.object().findInChildren<TextLabel>();

    screen.elements.leqText = label(page, "Leq", "", 36, {kLeft, -330}, {330, 60},
                                    TextAlignment::MiddleLeft, theme::kDimText);
    screen.elements.maxText = label(page, "Max", "", 36, {kLeft + 335, -330}, {330, 60},
                                    TextAlignment::Middle, theme::kDimText);
    screen.elements.peakText = label(page, "Peak", "", 36, {kLeft + 670, -330}, {330, 60},
                                     TextAlignment::MiddleRight, theme::kDimText);
    for (TextLabel* l : {screen.elements.leqText.get(), screen.elements.maxText.get(),
                         screen.elements.peakText.get()})
        l->wordWrap = false;
}

void buildSelectors(SceneObject& page, MeterScreen& screen) {
    // The weightings share the room of three buttons in the row.
    constexpr float room = 480, gap = 10;
    const float width = (room + gap) / float(meter::kWeightingCount) - gap;
    for (const meter::Weighting w : meter::kAllWeightings) {
        const std::size_t i = std::size_t(w);
        const std::string letter(1, meter::weightingLetter(w));
        Button& b = button(page, "Weighting " + letter, letter,
                           {kLeft + float(i) * (width + gap), -400}, {width, kTouch},
                           onScreen(screen, [w](MeterScreen& s) { s.selectWeighting(w); }));
        screen.elements.weightingButtons[i] = b.object().find<UiImage>();
    }
    Button& fast =
        button(page, "Time F", "F", {kLeft + 520, -400}, {150, kTouch},
               onScreen(screen, [](MeterScreen& s) { s.selectTime(TimeWeighting::Fast); }));
    Button& slow =
        button(page, "Time S", "S", {kLeft + 680, -400}, {150, kTouch},
               onScreen(screen, [](MeterScreen& s) { s.selectTime(TimeWeighting::Slow); }));
    Button& leq = button(page, "Time Leq", "Leq", {kLeft + 840, -400}, {160, kTouch},
                         onScreen(screen, [](MeterScreen& s) { s.selectIntegrated(); }));
    screen.elements.timeButtons = {fast.object().find<UiImage>(), slow.object().find<UiImage>(),
                                   leq.object().find<UiImage>()};
}

void buildLimit(SceneObject& page, MeterScreen& screen) {
    UiImage& panel = makePanel(page, "Limit", theme::kPanel, 24);
    panel.object().find<UiRect>()->place({0, 1}, {0, 1}, {kLeft - 20, -535}, {kWidth + 40, 440});
    screen.elements.limitPanel = panel;
    SceneObject& p = panel.object();
    label(p, "Limit Title", "Event limit", 38, {20, -10}, {300, 60}, TextAlignment::MiddleLeft,
          theme::kAccent);
    screen.elements.limitLabel =
        label(p, "Limit Name", "", 38, {330, -10}, {690, 60}, TextAlignment::MiddleRight);
    // Over the limit the panel turns red; this acknowledges it.
    Button& ack = button(p, "Limit OK", "OK", {820, -210}, {200, kTouch},
                         onScreen(screen, [](MeterScreen& s) { s.acknowledgeLimit(); }), 36);
    ack.object().setActive(false);
    screen.elements.limitAck = ack.object();
    for (std::size_t i = 0; i < kLimitPresets.size(); ++i) {
        Button& b = button(p, "Limit " + std::to_string(i + 1), limitButtonText(kLimitPresets[i]),
                           {20 + float(i) * 340, -80}, {320, kTouch},
                           onScreen(screen, [i](MeterScreen& s) { s.selectLimit(i); }), 34);
        screen.elements.limitButtons[i] = b.object().find<UiImage>();
    }
    screen.elements.limitValue =
        label(p, "Limit Value", "", 36, {20, -210}, {kTrackWidth, 55}, TextAlignment::MiddleLeft);
    UiImage& track = makePanel(p, "Window Track", theme::kButton, 8);
    track.object().find<UiRect>()->place({0, 1}, {0, 1}, {20, -272}, {kTrackWidth, 26});
    UiImage& fill = makePanel(track.object(), "Window Fill", theme::kLevelLow, 8);
    fill.object().find<UiRect>()->place({0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 26});
    screen.elements.windowFill = fill.object().find<UiRect>();
    screen.elements.windowTrackWidth = kTrackWidth;
    screen.elements.limitWindow = label(p, "Limit Window", "", 32, {20, -302}, {kTrackWidth, 50},
                                        TextAlignment::MiddleRight, theme::kDimText);
    screen.elements.forecast =
        label(p, "Forecast", "", 36, {20, -360}, {kTrackWidth, 70}, TextAlignment::MiddleLeft);
}

void buildHistory(SceneObject& page, MeterScreen& screen) {
    label(page, "History Title", "Last 10 minutes", 32, {kLeft, -990}, {400, 45},
          TextAlignment::MiddleLeft, theme::kDimText);
    // The calibration in use and its date, beside the title.
    TextLabel& calibration = label(page, "Calibration", "", 28, {kLeft + 400, -990}, {600, 45},
                                   TextAlignment::MiddleRight, theme::kDimText);
    calibration.wordWrap = false;
    screen.elements.calibration = calibration;
    SceneObject& area = makeUiObject(page, "History");
    area.find<UiRect>()->place({0, 1}, {0, 1}, {kLeft + 120, -1035}, {kWidth - 120, 130});
    HistoryGraph& graph = area.add<HistoryGraph>();
    graph.lineColor = theme::kAccent;
    graph.groundColor = theme::kPanel;
    graph.gridColor = theme::withAlpha(theme::kText, 0.12f);
    screen.elements.graph = graph;
    screen.elements.graphTop = label(page, "History Top", "", 28, {kLeft, -1035}, {112, 40},
                                     TextAlignment::TopRight, theme::kDimText);
    screen.elements.graphBottom = label(page, "History Bottom", "", 28, {kLeft, -1125}, {112, 40},
                                        TextAlignment::BottomRight, theme::kDimText);
    screen.elements.graphTop->wordWrap = false;
    screen.elements.graphBottom->wordWrap = false;
}

void buildBands(SceneObject& page, MeterScreen& screen) {
    constexpr float top = -1180, step = kWidth / float(meter::kBandCount);
    SceneObject& row = makeUiObject(page, "Bands");
    row.find<UiRect>()->place({0, 1}, {0, 1}, {kLeft, top}, {kWidth, kBarsHeight});
    for (std::size_t i = 0; i < meter::kBandCount; ++i) {
        const double centre = meter::nominalBandCentre(meter::kLowestBand + int(i));
        UiImage& bar = makePanel(row, "Band " + bandLabel(centre), theme::kLevelLow);
        bar.object().find<UiRect>()->place({0, 0}, {0, 0}, {float(i) * step + 2, 0}, {step - 4, 2});
        screen.elements.bars.push_back(bar.object().find<UiRect>());
        // Every third band (31.5, 63, 125 ... 16k): the octaves.
        if (i % 3 == 1)
            label(page, "Band Label " + bandLabel(centre), bandLabel(centre), 26,
                  {kLeft + float(i) * step - step, top - kBarsHeight - 4}, {3 * step, 36},
                  TextAlignment::Top, theme::kDimText);
    }
    screen.elements.barsHeight = kBarsHeight;
}

void buildControls(SceneObject& page, MeterScreen& screen, SelfTestPage& selfTest) {
    // Three buttons a row; the status line beside the undo under them.
    const float y1 = -1350, y2 = y1 - kTouch - 8, y3 = y2 - kTouch - 8, y4 = y3 - kTouch - 8;
    const Vec2 size{325, kTouch};
    const float x2 = kLeft + 337, x3 = kLeft + 675;
    button(page, "Calibrate 94", "Calibrate 94 dB", {kLeft, y1}, size,
           onScreen(screen, [](MeterScreen& s) { s.calibrate(94); }), 36);
    button(page, "Calibrate 114", "Calibrate 114 dB", {x2, y1}, size,
           onScreen(screen, [](MeterScreen& s) { s.calibrate(114); }), 36);
    Button& range = button(page, "Mic range", "Mic range 102 dB", {x3, y1}, size,
                           onScreen(screen, [](MeterScreen& s) { s.nextMicRange(); }), 36);
    screen.elements.rangeButton = range.object().findInChildren<TextLabel>();
    Button& log = button(page, "Log", "Start log", {kLeft, y2}, size,
                         onScreen(screen, [](MeterScreen& s) { s.toggleLog(); }), 36);
    screen.elements.logButton = log.object().findInChildren<TextLabel>();
    button(page, "Reset", "Reset", {x2, y2}, size,
           onScreen(screen, [](MeterScreen& s) { s.askReset(); }), 36);
    button(page, "Export", "Export log", {x3, y2}, size,
           onScreen(screen, [](MeterScreen& s) { s.exportLog(); }), 36);
    button(page, "Show report", "Show report", {kLeft, y3}, size,
           onScreen(screen, [](MeterScreen& s) { s.showReport(); }), 36);
    button(page, "Self-test", "Self-test", {x2, y3}, size, showSelfTest(selfTest, true), 36);
    button(page, "Mic correction", "Mic correction", {x3, y3}, size,
           onScreen(screen, [](MeterScreen& s) { s.chooseMicCorrection(); }), 36);
    Button& undo = button(page, "Undo calibration", "Undo calibration", {x3, y4}, size,
                          onScreen(screen, [](MeterScreen& s) { s.undoCalibration(); }), 32);
    undo.object().setActive(false);
    screen.elements.undoButton = undo.object();
    screen.elements.status = label(page, "Status", "", 32, {kLeft, y4}, {660, kTouch},
                                   TextAlignment::TopLeft, theme::kDimText);
}

void buildSelfTestPage(SceneObject& page, SelfTestPage& selfTest) {
    button(page, "Close Self-test", "Meter", {kLeft, -10}, {250, kTouch},
           showSelfTest(selfTest, false), 36);
    selfTest.summary = label(page, "Self-test Summary", "", 34, {kLeft + 270, -10},
                             {kWidth - 270, kTouch}, TextAlignment::MiddleLeft);
    SceneObject& area = makeUiObject(page, "Self-test Area");
    UiRect& r = *area.find<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.size = {-40, -(kTouch + 30)};
    r.position = {0, -(kTouch + 30)};
    ScrollList list = makeScrollList(area, "Self-test List", 0);
    SceneObject& table = makeUiObject(list.content, "Self-test Table");
    HorizontalLayout& row = table.add<HorizontalLayout>();
    row.spacing = 4;
    constexpr float widths[kSelfTestColumns] = {150, 300, 110, 110, 110, 160, 60};
    const char* names[kSelfTestColumns] = {"Test",      "Item",   "Measured", "Expected",
                                           "Deviation", "Limits", "Result"};
    for (std::size_t i = 0; i < kSelfTestColumns; ++i) {
        TextLabel& column = makeLabel(table, std::string("Self-test ") + names[i], "", 21);
        column.color = theme::kText;
        column.wordWrap = false;
        column.alignment = i >= 2 && i <= 4 ? TextAlignment::TopRight : TextAlignment::TopLeft;
        column.object().add<LayoutSize>().preferredWidth = widths[i];
        selfTest.columns[i] = column;
    }
}

}  // namespace

void buildSoundLevelMeterScene(Scene& scene) {
    // A page of fixed places: it scrolls where the screen is shorter, centred where it is wider.
    ScreenFrame frame = makeScreenFrame(scene, {1080, 1920}, {kPageHeight, 1080});
    frame.canvas.add<SetOrientationPortrait>();
    SceneObject& safe = frame.safeArea;
    SceneObject& header = makeScreenHeader(safe, frame.states, theme::kHeaderHeight);
    // The navigation record has no title for this screen: it names itself.
    header.find<setTitle>()->title = {};
    header.find<RichTextLabel>()->text = "Sound Level Meter";
    header.find<RichTextLabel>()->fontSize = 38;  // beside "Share live" and the help button
    MeterScreen& screen = safe.add<MeterScreen>();
    SelfTestPage& selfTest = safe.add<SelfTestPage>();
    selfTest.sampleRate = MeterScreen::kSampleRate;
    Button& help = makeButton(*header.parent(), "Help", "?",
                              onScreen(screen, [](MeterScreen& s) { s.showHelp(); }));
    help.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-24, 0}, {120, 120});
    help.object().find<UiImage>()->color = theme::kHelpButton;
    // Each measured second to the remote meters' broker, while on.
    RemoteShare& share = safe.add<RemoteShare>();
    share.screen = screen;
    Toggle& shareLive = makeToggle(*header.parent(), "Share live", "Share live", false,
                                   [ref = Ref<RemoteShare>(share)](bool on) {
                                       if (RemoteShare* r = ref.get()) r->setSharing(on);
                                   });
    shareLive.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-160, 0},
                                             {300, theme::kTouchTarget});
    share.label = shareLive.object().findInChildren<TextLabel>();
    share.label->fontSize = 28;

    const auto page = [&](const char* name) -> SceneObject& {
        SceneObject& p = makeUiObject(safe, name);
        UiRect& r = *p.find<UiRect>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.size = {0, -(theme::kHeaderHeight + 10)};
        r.position = {0, -(theme::kHeaderHeight + 10)};
        return p;
    };
    SceneObject& meterPage = page("Meter Page");
    buildReading(meterPage, screen);
    buildSelectors(meterPage, screen);
    buildLimit(meterPage, screen);
    buildHistory(meterPage, screen);
    buildBands(meterPage, screen);
    buildControls(meterPage, screen, selfTest);
    SceneObject& selfTestPage = page("Self-test Page");
    buildSelfTestPage(selfTestPage, selfTest);
    selfTestPage.setActive(false);
    selfTest.meterPage = meterPage;
    selfTest.page = selfTestPage;
}

}  // namespace stagehand
