// The dashboard's model of an event's points: seconds in their place by sequence, repeats and
// late ones counted, online and offline, the clock offset, the limit's margin, the ranking, and
// bad messages ignored with one log line per point.
#include "app/remote/remote_board.h"

#include <gtest/gtest.h>

#include "app/remote/remote_topic.h"
#include "engine/core/log.h"

namespace stagehand::remote {
namespace {

using platform::LinkMessage;

constexpr double kNow = 1767530000;

LinkMessage levels(const std::string& point, std::int64_t seq, double laeq, bool late = false,
                   double clockOffset = 0, double limitLeq = kUnderRange) {
    LevelsMessage m;
    m.point = point;
    m.sequence = seq;
    m.senderTime = kNow + clockOffset;
    m.elapsed = double(seq);
    m.laeq = laeq;
    m.lcpeak = laeq + 10;
    m.limitLeq = limitLeq;
    m.late = late;
    return {topicFor("fest", point, TopicKind::Levels), encode(m), 1, false};
}

LinkMessage info(const std::string& point, std::optional<double> limit) {
    return {topicFor("fest", point, TopicKind::Info),
            encode(PointInfo{point, "somewhere", "", limit, 600}), 1, true};
}

LinkMessage status(const std::string& point, bool online) {
    return {topicFor("fest", point, TopicKind::Status), encode(StatusMessage{point, online}), 1,
            true};
}

TEST(RemoteBoard, PutsSecondsInTheirPlaceAndCountsRepeatsAndLateOnes) {
    RemoteBoard board("fest");
    EXPECT_EQ(board.pattern(), "stagehand/fest/+/#");
    for (std::int64_t s : {1, 2, 5, 3, 3, 4, 2})
        board.receive(levels("desk", s, 80 + double(s), s == 3 || s == 4), kNow);
    const RemotePoint* p = board.point("desk");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->received, 5u);
    EXPECT_EQ(p->repeats, 2u);
    EXPECT_EQ(p->late, 2u);
    EXPECT_EQ(p->missing(), 0u);
    std::vector<std::int64_t> order;
    for (const auto& [seq, m] : p->seconds) order.push_back(seq);
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(p->latest()->laeq, 85);
    EXPECT_FALSE(p->lastLate);  // the newest (5) came on time; 3 and 4 filled in behind it
    EXPECT_EQ(p->history(3), (std::vector<double>{83, 84, 85}));

    board.receive(levels("desk", 8, 88), kNow);
    EXPECT_EQ(board.point("desk")->missing(), 2u);  // 6 and 7
    const auto h = board.point("desk")->history(4);
    EXPECT_EQ(h[0], 85);
    EXPECT_EQ(h[1], kUnderRange);
    EXPECT_EQ(h[3], 88);
}

TEST(RemoteBoard, FollowsOnlineStateAndShowsAClockOffsetBeyondTwoSeconds) {
    RemoteBoard board("fest");
    board.receive(status("desk", true), kNow);
    EXPECT_TRUE(board.point("desk")->online);
    board.receive(levels("desk", 1, 80, false, 1.5), kNow);
    EXPECT_FALSE(board.point("desk")->showsClockOffset());
    board.receive(levels("desk", 2, 80, false, -3.25), kNow);
    EXPECT_TRUE(board.point("desk")->showsClockOffset());
    EXPECT_DOUBLE_EQ(board.point("desk")->clockOffset, -3.25);
    // A late second says nothing about the clock now.
    board.receive(levels("desk", 3, 80, true, 100), kNow);
    EXPECT_DOUBLE_EQ(board.point("desk")->clockOffset, -3.25);
    board.receive(status("desk", false), kNow);  // the last will
    EXPECT_FALSE(board.point("desk")->online);
    // Another event's points are not ours.
    board.receive({"stagehand/other/desk/status", encode(StatusMessage{"desk", true}), 1, true},
                  kNow);
    EXPECT_FALSE(board.point("desk")->online);
}

TEST(RemoteBoard, RanksTheWorstPointFirstWithItsMarginAndForecast) {
    RemoteBoard board("fest");
    board.receive(info("desk", 99.0), kNow);
    board.receive(info("stage", 99.0), kNow);
    board.receive(info("house", std::nullopt), kNow);
    board.receive(levels("desk", 1, 95, false, 0, 96.0), kNow);
    board.receive(levels("stage", 1, 101, false, 0, 98.5), kNow);
    board.receive(levels("house", 1, 70), kNow);
    board.receive(levels("garden", 1, 75), kNow);
    const auto ranked = board.ranked();
    ASSERT_EQ(ranked.size(), 4u);
    EXPECT_EQ(ranked[0]->name, "stage");
    EXPECT_DOUBLE_EQ(*ranked[0]->marginDb(), 0.5);
    EXPECT_EQ(ranked[1]->name, "desk");
    EXPECT_DOUBLE_EQ(*ranked[1]->marginDb(), 3.0);
    EXPECT_EQ(ranked[2]->name, "garden");  // no limit: by level
    EXPECT_EQ(ranked[3]->name, "house");
    ASSERT_TRUE(ranked[0]->limit);
    EXPECT_FALSE(ranked[0]->limit->forecast.empty());
    EXPECT_FALSE(ranked[2]->limit);
}

TEST(RemoteBoard, IgnoresBadMessagesWithOneLogLinePerPoint) {
    RemoteBoard board("fest");
    LogCapture logs;
    board.receive(levels("desk", 1, 80), kNow);
    const std::string levelsTopic = topicFor("fest", "desk", TopicKind::Levels);
    const LinkMessage bad[] = {
        {levelsTopic, "not json", 1, false},
        {levelsTopic, std::string(kMaxMessageBytes + 1, ' '), 1, false},
        {levelsTopic, "{\"v\":9,\"point\":\"desk\"}", 1, false},
        {levelsTopic, levels("stage", 2, 80).payload, 1, false},  // names another point
    };
    for (const LinkMessage& m : bad) board.receive(m, kNow);
    board.receive({"stagehand/fest/b\xc3\xa4r/levels", levels("desk", 2, 80).payload, 1, false},
                  kNow);
    board.receive({"stagehand/fest/b\xc3\xa4r/levels", "x", 1, false}, kNow);
    board.receive({topicFor("fest", "stage", TopicKind::Info), "{}", 1, true}, kNow);

    EXPECT_EQ(board.pointCount(), 1u);  // no point made from a refused message
    EXPECT_EQ(board.point("desk")->received, 1u);
    EXPECT_EQ(board.point("desk")->refused, 4u);
    std::size_t warnings = 0;
    for (const auto& r : logs.records()) warnings += r.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 3u) << "one line each for desk, the name needing escaping, and stage";
    bool escaped = false;
    for (const auto& r : logs.records())
        escaped |= r.message.find("b\\xc3\\xa4r") != std::string::npos;
    EXPECT_TRUE(escaped);
}

}  // namespace
}  // namespace stagehand::remote
