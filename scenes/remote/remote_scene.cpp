// Building the "Remote Meters" screen. Everything is anchored in the safe area: rows span its
// width, the list and the point's page fill what the header leaves, so the screen fits any
// window from 800 x 480 to 2400 x 1080 and 4:3. Main thread only.
#include "scenes/remote/remote_scene.h"

#include <string>

#include "app/look/theme.h"
#include "app/meter/history_graph.h"
#include "app/navigation/screen_setup.h"
#include "app/remote/remote_dashboard.h"
#include "engine/core/scene.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"

namespace stagehand {
namespace {

constexpr std::size_t kRows = 12;
constexpr float kRowHeight = 230;  // reference units; far above 48 dp on every screen
constexpr float kPad = 24;

// A page under the header, filling the rest of the safe area.
SceneObject& page(SceneObject& safe, const char* name, float top) {
    SceneObject& p = makeUiObject(safe, name);
    UiRect& r = *p.find<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.size = {-2 * kPad, -top};
    r.position = {0, -top};
    return p;
}

// A label stretched across its parent at a distance from the top.
TextLabel& band(SceneObject& parent, const char* name, float top, float height, float size,
                Color color = theme::kText) {
    TextLabel& l = makeLabel(parent, name, "", size);
    l.color = color;
    l.alignment = TextAlignment::MiddleLeft;
    UiRect& r = *l.object().find<UiRect>();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0, 1};
    r.size = {-2 * kPad, height};
    r.position = {kPad, -top};
    return l;
}

template <class F>
UiAction onDashboard(RemoteDashboard& d, F f) {
    return [ref = Ref<RemoteDashboard>(d), f] {
        if (RemoteDashboard* r = ref.get()) f(*r);
    };
}

void buildRow(SceneObject& list, RemoteDashboard& dashboard, std::size_t index) {
    Button& b =
        makeButton(list, "Point " + std::to_string(index + 1), "",
                   onDashboard(dashboard, [index](RemoteDashboard& d) { d.showPoint(index); }));
    b.object().find<LayoutSize>()->preferredHeight = kRowHeight;
    RemoteRowElements row;
    row.row = b.object();
    row.panel = b.object().find<UiImage>();
    row.name = band(b.object(), "Name", 14, 60, 44);
    row.name->object().find<UiRect>()->size.x = -(2 * kPad + 340);  // the level on its right
    row.name->bold = true;
    row.name->wordWrap = false;
    row.detail = band(b.object(), "Detail", 80, 50, 32, theme::kDimText);
    row.detail->wordWrap = false;
    TextLabel& levelLabel = makeLabel(b.object(), "Level", "--.- dB", 64);
    levelLabel.bold = true;
    levelLabel.alignment = TextAlignment::MiddleRight;
    levelLabel.object().find<UiRect>()->place({1, 1}, {1, 1}, {-kPad, -10}, {330, 80});
    row.level = levelLabel;
    // The last half minute, one bar a second, along the bottom of the row.
    SceneObject& bars = makeUiObject(b.object(), "History");
    UiRect& area = *bars.find<UiRect>();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 0};
    area.pivot = {0.5f, 0};
    area.size = {-2 * kPad, 90};
    area.position = {0, 12};
    row.barsHeight = 90;
    for (std::size_t i = 0; i < kRemoteRowBars; ++i) {
        UiImage& bar = makePanel(bars, "Bar " + std::to_string(i), theme::kLevelLow);
        UiRect& r = *bar.object().find<UiRect>();
        const float from = float(i) / float(kRemoteRowBars),
                    to = float(i + 1) / float(kRemoteRowBars);
        r.anchorMin = {from, 0};
        r.anchorMax = {to, 0};
        r.pivot = {0.5f, 0};
        r.size = {-4, 2};
        r.position = {0, 0};
        row.bars[i] = r;
    }
    dashboard.elements.rows.push_back(row);
}

void buildPointPage(SceneObject& p, RemoteDashboard& dashboard) {
    Button& back = makeButton(p, "All Points", "All points",
                              onDashboard(dashboard, [](RemoteDashboard& d) { d.showList(); }));
    back.object().find<UiRect>()->place({0, 1}, {0, 1}, {kPad, -10}, {300, 100});
    RemoteDashboardElements& e = dashboard.elements;
    e.pointName = band(p, "Point Name", 130, 70, 48, theme::kAccent);
    e.pointName->bold = true;
    TextLabel& value = band(p, "Point Level", 210, 230, 200);
    value.bold = true;
    e.pointLevel = value;
    e.pointFigures = band(p, "Point Figures", 450, 60, 38, theme::kDimText);
    e.pointLimit = band(p, "Point Limit", 520, 130, 36);
    e.pointState = band(p, "Point State", 660, 110, 32, theme::kDimText);
    SceneObject& graph = makeUiObject(p, "Point Graph");
    UiRect& r = *graph.find<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.size = {-2 * kPad, -800};
    r.position = {0, -790};
    HistoryGraph& g = graph.add<HistoryGraph>();
    g.lineColor = theme::kAccent;
    g.groundColor = theme::kPanel;
    e.pointGraph = g;
}

}  // namespace

void buildRemoteMetersScene(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& safe = frame.safeArea;
    SceneObject& header = makeScreenHeader(safe, frame.states, theme::kHeaderHeight);
    // The navigation record has no title for this screen: it names itself.
    header.find<setTitle>()->title = {};
    header.find<RichTextLabel>()->text = "Remote Meters";
    RemoteDashboard& dashboard = safe.add<RemoteDashboard>();
    RemoteDashboardElements& e = dashboard.elements;
    e.status = band(safe, "Link Status", theme::kHeaderHeight + 4, 56, 30, theme::kDimText);
    e.status->wordWrap = false;
    const float top = theme::kHeaderHeight + 70;
    SceneObject& listPage = page(safe, "Points Page", top);
    ScrollList list = makeScrollList(listPage, "Points", 14);
    for (std::size_t i = 0; i < kRows; ++i) buildRow(list.content, dashboard, i);
    SceneObject& pointPage = page(safe, "Point Page", top);
    buildPointPage(pointPage, dashboard);
    pointPage.setActive(false);
    e.listPage = listPage;
    e.pointPage = pointPage;
}

}  // namespace stagehand
