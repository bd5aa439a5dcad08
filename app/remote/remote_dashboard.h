// The "Remote Meters" screen's controller: listens to an event's points over the system's message
// link (the broker in the settings) and shows them worst first, each with its level, limit margin
// and forecast, online, offline or late, its clock offset when over 2 s, and the last half minute
// as bars; a tapped row shows that point's meter (level, maxima, limit, a ten-minute graph).
// Main thread only; the scene owns the elements it links to, the controller its link.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/remote/remote_board.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/platform/message_link.h"

namespace stagehand {

class HistoryGraph;
class SceneObject;
class TextLabel;
class UiImage;
class UiRect;

inline constexpr std::size_t kRemoteRowBars = 30;  // seconds of history in a row

struct RemoteRowElements {
    Ref<SceneObject> row;
    Ref<UiImage> panel;  // coloured by the margin
    Ref<TextLabel> name, level, detail;
    std::array<Ref<UiRect>, kRemoteRowBars> bars;
    float barsHeight = 100;
};

struct RemoteDashboardElements {
    Ref<TextLabel> status;  // the connection, or why there is none
    Ref<SceneObject> listPage, pointPage;
    std::vector<RemoteRowElements> rows;  // a pool, the worst point first
    Ref<TextLabel> pointName, pointLevel, pointFigures, pointLimit, pointState;
    Ref<HistoryGraph> pointGraph;
};

class RemoteDashboard : public Component {
    STAGEHAND_COMPONENT(RemoteDashboard)

  public:
    static constexpr float kRefreshSeconds = 0.25f;
    static constexpr const char* kEventKey = "remote.event";
    static constexpr const char* kDefaultEvent = "stagehand";

    RemoteDashboardElements elements;  // set by the scene
    // Our clock for the messages (seconds since 1970 UTC); tests set a fixed one.
    std::function<double()> clock;

    RemoteDashboard();
    // A copy links the same elements and listens to nothing until it starts.
    RemoteDashboard(const RemoteDashboard& other);
    ~RemoteDashboard() override;

    // The point in that row, shown as its meter; and back to the list.
    void showPoint(std::size_t row);
    void showList();
    const std::string& shownPoint() const { return selected_; }

    remote::RemoteBoard& board() { return *board_; }
    // Shows the board as it is now (also done every kRefreshSeconds).
    void refresh();

    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void refreshRow(RemoteRowElements& row, const remote::RemotePoint& point);
    void refreshPoint(const remote::RemotePoint& point);
    void setStatus(const std::string& text);

    std::unique_ptr<platform::MessageLink> link_;
    std::unique_ptr<remote::RemoteBoard> board_;
    std::vector<std::string> rowPoints_;  // the point shown in each row
    std::string selected_;
    std::string linkText_;
    std::string lastError_;  // logged once until another comes
    float sinceRefresh_ = 0;
};

}  // namespace stagehand
