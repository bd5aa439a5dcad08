// The publisher over a scripted link: nothing is sent before the broker accepts the connection,
// seconds that waited are marked late, only acknowledged seconds leave the queue, the number in
// flight is bounded, and after a lost connection the unacknowledged ones go again in order.
#include "app/remote/remote_publisher.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/remote/remote_topic.h"

namespace stagehand::remote {
namespace {

using platform::LinkMessage;
using platform::LinkState;

class ScriptedLink final : public platform::MessageLink {
  public:
    void start(const platform::MessageLinkSettings&) override {}
    void stop() override {}
    std::optional<int> publish(const LinkMessage& m) override {
        sent.emplace_back(next, m);
        return next++;
    }
    void subscribe(const std::string&, int) override {}
    void poll() override {
        auto events = std::move(pending_);
        pending_.clear();
        for (auto& e : events) e();
    }
    LinkState state() const override { return state_; }
    std::string error() const override { return {}; }

    void become(LinkState s) {
        state_ = s;
        pending_.push_back([this, s] { onState(s, {}); });
    }
    void ack(int id) {
        pending_.push_back([this, id] { onAcked(id); });
    }
    // The levels sent, as (link id, sequence, late).
    std::vector<std::tuple<int, std::int64_t, bool>> levelsSent() const {
        std::vector<std::tuple<int, std::int64_t, bool>> out;
        for (const auto& [id, m] : sent) {
            if (!m.topic.ends_with("/levels")) continue;
            const auto d = decodeLevels(m.payload);
            out.emplace_back(id, d.message->sequence, d.message->late);
        }
        return out;
    }

    std::vector<std::pair<int, LinkMessage>> sent;

  private:
    int next = 1;
    LinkState state_ = LinkState::Connecting;
    std::vector<std::function<void()>> pending_;
};

meter::SecondRecord record(double elapsed) {
    meter::SecondRecord r;
    r.elapsedSeconds = elapsed;
    r.lowerLimit = 20;
    r.weightedMeanSquare.fill(1e9);  // 90 dB
    r.weightedFastMax.fill(92);
    r.weightedPeak.fill(105);
    return r;
}

TEST(RemotePublisher, SendsInOrderAndKeepsEverySecondUntilAcknowledged) {
    ScriptedLink link;
    PublisherSetup setup;
    setup.event = "fest";
    setup.point = "desk";
    setup.maxInFlight = 2;
    RemotePublisher publisher(link, setup);

    publisher.addSecond(record(1), 1000, true);
    publisher.addSecond(record(2), 1001, true);
    EXPECT_TRUE(link.sent.empty());  // not connected yet
    link.become(LinkState::Connected);
    publisher.update();
    // The description and the online state first (retained), then at most two seconds.
    ASSERT_GE(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].second.topic, "stagehand/fest/desk/info");
    EXPECT_TRUE(link.sent[0].second.retained);
    EXPECT_EQ(link.sent[1].second.topic, "stagehand/fest/desk/status");
    EXPECT_TRUE(decodeStatus(link.sent[1].second.payload).message->online);
    auto sent = link.levelsSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::get<1>(sent[0]), 1);
    EXPECT_TRUE(std::get<2>(sent[0]));  // waited for the connection
    const auto first = decodeLevels(link.sent[2].second.payload).message;
    EXPECT_EQ(first->laeq, 90);
    EXPECT_EQ(first->lafmax, 92);
    EXPECT_EQ(first->lcpeak, 105);
    EXPECT_EQ(first->limitLeq, 90);
    EXPECT_TRUE(first->calibrated);

    publisher.addSecond(record(3), 1002, true);  // behind late ones: late too
    publisher.addSecond(record(4), 1003, true);
    EXPECT_EQ(link.levelsSent().size(), 2u);  // the window is full
    link.ack(std::get<0>(sent[1]));           // acknowledged out of order
    publisher.update();
    EXPECT_EQ(publisher.waiting(), 3u);
    sent = link.levelsSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(std::get<1>(sent[2]), 3);

    // The connection goes: 1, 3 and 4 are sent again, in order, once it is back.
    link.become(LinkState::Connecting);
    publisher.update();
    link.become(LinkState::Connected);
    publisher.update();
    sent = link.levelsSent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(std::get<1>(sent[3]), 1);
    EXPECT_EQ(std::get<1>(sent[4]), 3);
    for (std::size_t i = 3; i < 5; ++i) link.ack(std::get<0>(sent[i]));
    publisher.update();
    sent = link.levelsSent();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(std::get<1>(sent[5]), 4);
    link.ack(std::get<0>(sent[5]));
    publisher.update();
    EXPECT_EQ(publisher.waiting(), 0u);
    EXPECT_EQ(publisher.acknowledged(), 4u);

    // Now on time again.
    publisher.addSecond(record(5), 1004, true);
    EXPECT_FALSE(std::get<2>(link.levelsSent().back()));
    EXPECT_EQ(publisher.late(), 4u);
}

TEST(RemotePublisher, TheLastWillMarksThePointOffline) {
    const auto s = withLastWill({}, "fest", "desk");
    ASSERT_TRUE(s.lastWill);
    EXPECT_EQ(s.lastWill->topic, "stagehand/fest/desk/status");
    EXPECT_TRUE(s.lastWill->retained);
    EXPECT_FALSE(decodeStatus(s.lastWill->payload).message->online);
}

}  // namespace
}  // namespace stagehand::remote
