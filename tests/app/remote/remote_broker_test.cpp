// Publishers and a dashboard over a real broker: every second of two points arrives in order
// with the values sent; with the broker stopped for 20 s and started again (the dashboard's
// session kept), no second is lost and those that waited arrive marked late.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/remote/remote_board.h"
#include "app/remote/remote_publisher.h"
#include "backends/mqtt/mosquitto_link.h"
#include "engine/core/log.h"
#include "temp_folder.h"
#include "test_broker.h"

namespace stagehand::remote {
namespace {

using platform::LinkState;
using stagehand::testing::TempFolder;
using stagehand::testing::TestBroker;
using stagehand::testing::waitFor;

meter::SecondRecord record(std::int64_t n, double base) {
    meter::SecondRecord r;
    r.elapsedSeconds = double(n);
    r.lowerLimit = 20;
    const double db = base + double(n % 17) * 0.37;
    r.weightedMeanSquare.fill(std::pow(10, db / 10));
    r.weightedFastMax.fill(db + 1.234);
    r.weightedPeak.fill(db + 12.345);
    return r;
}

// A point: its link, its publisher and what it sent.
struct Point {
    std::string name;
    double base;
    mqtt::MosquittoLink link;
    std::unique_ptr<RemotePublisher> publisher;
    std::int64_t sent = 0;

    Point(std::string n, double b, int port, const std::filesystem::path& folder)
        : name(std::move(n)), base(b) {
        platform::MessageLinkSettings s;
        s.port = port;
        PublisherSetup setup;
        setup.event = "fest";
        setup.point = name;
        setup.info.limitDb = 100;
        setup.queueFile = folder / (name + ".queue");
        publisher = std::make_unique<RemotePublisher>(link, setup);
        link.start(withLastWill(s, "fest", name));
    }
    void addSecond() {
        ++sent;
        publisher->addSecond(record(sent, base), 1767530000.0 + double(sent), true);
    }
};

struct Dashboard {
    mqtt::MosquittoLink link;
    RemoteBoard board{"fest"};
    explicit Dashboard(int port) {
        platform::MessageLinkSettings s;
        s.port = port;
        s.clientId = "stagehand-test-board";
        s.persistentSession = true;
        link.onMessage = [this](const platform::LinkMessage& m) { board.receive(m, 1767530000); };
        link.subscribe(board.pattern(), 1);
        link.start(s);
    }
};

// Checks that the board holds every second of the point, in order, with the values sent.
void expectAllArrived(const RemoteBoard& board, const Point& p) {
    const RemotePoint* got = board.point(p.name);
    ASSERT_TRUE(got) << p.name;
    EXPECT_EQ(got->received, std::size_t(p.sent)) << p.name;
    EXPECT_EQ(got->missing(), 0u) << p.name;
    std::int64_t expected = 1;
    for (const auto& [seq, m] : got->seconds) {
        ASSERT_EQ(seq, expected++) << p.name;
        const meter::SecondRecord r = record(seq, p.base);
        EXPECT_EQ(m.laeq, roundedLevel(10 * std::log10(r.weightedMeanSquare[0]))) << seq;
        EXPECT_EQ(m.lafmax, roundedLevel(r.weightedFastMax[0])) << seq;
        EXPECT_EQ(m.lcpeak, roundedLevel(r.weightedPeak[1])) << seq;
    }
}

TEST(RemoteOverBroker, TwoPointsArriveInOrderWithTheirValues) {
    TempFolder folder("remote");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start());
    Dashboard dash(broker.port());
    Point desk("desk", 85, broker.port(), folder.path()),
        stage("stage", 95, broker.port(), folder.path());
    auto pump = [&] {
        desk.publisher->update();
        stage.publisher->update();
        dash.link.poll();
    };
    ASSERT_TRUE(waitFor(
        [&] {
            return desk.publisher->state() == LinkState::Connected &&
                   stage.publisher->state() == LinkState::Connected &&
                   dash.link.state() == LinkState::Connected;
        },
        5, pump));
    for (int i = 0; i < 120; ++i) {
        desk.addSecond();
        stage.addSecond();
    }
    ASSERT_TRUE(waitFor(
        [&] {
            return desk.publisher->waiting() == 0 && stage.publisher->waiting() == 0 &&
                   dash.board.point("desk") && dash.board.point("stage") &&
                   dash.board.point("desk")->received == 120 &&
                   dash.board.point("stage")->received == 120;
        },
        10, pump));
    expectAllArrived(dash.board, desk);
    expectAllArrived(dash.board, stage);
    EXPECT_EQ(dash.board.point("desk")->late, 0u);
    EXPECT_TRUE(dash.board.point("desk")->online);
    ASSERT_TRUE(dash.board.point("stage")->info);
    EXPECT_EQ(dash.board.ranked()[0]->name, "stage");  // louder against the same limit
}

TEST(RemoteOverBroker, NoSecondIsLostWhileTheBrokerIsAwayForTwentySeconds) {
    TempFolder folder("remote");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start());
    Dashboard dash(broker.port());
    Point desk("desk", 85, broker.port(), folder.path()),
        stage("stage", 95, broker.port(), folder.path());
    auto pump = [&] {
        desk.publisher->update();
        stage.publisher->update();
        dash.link.poll();
    };
    auto allConnected = [&] {
        return desk.publisher->state() == LinkState::Connected &&
               stage.publisher->state() == LinkState::Connected &&
               dash.link.state() == LinkState::Connected;
    };
    ASSERT_TRUE(waitFor(allConnected, 5, pump));
    for (int i = 0; i < 5; ++i) {
        desk.addSecond();
        stage.addSecond();
    }
    ASSERT_TRUE(waitFor([&] { return desk.publisher->waiting() + stage.publisher->waiting() == 0; },
                        5, pump));

    broker.stop();
    // One second measured per second while it is away, as a meter would.
    const auto outageStart = std::chrono::steady_clock::now();
    for (int s = 1; s <= 20; ++s) {
        waitFor(
            [&] {
                return std::chrono::steady_clock::now() >= outageStart + std::chrono::seconds(s);
            },
            2, pump);
        desk.addSecond();
        stage.addSecond();
    }
    EXPECT_NE(desk.publisher->state(), LinkState::Connected);
    EXPECT_EQ(desk.publisher->waiting(), 20u);
    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(waitFor(allConnected, 10, pump));
    for (int i = 0; i < 5; ++i) {
        desk.addSecond();
        stage.addSecond();
    }
    ASSERT_TRUE(waitFor(
        [&] {
            const RemotePoint* d = dash.board.point("desk");
            const RemotePoint* st = dash.board.point("stage");
            return desk.publisher->waiting() + stage.publisher->waiting() == 0 && d && st &&
                   d->received == 30 && st->received == 30;
        },
        15, pump));

    std::printf("point   sent  received  late  lost\n");
    for (const Point* p : {&desk, &stage}) {
        const RemotePoint* got = dash.board.point(p->name);
        std::printf("%-6s %5lld %9zu %5zu %5zu\n", p->name.c_str(), static_cast<long long>(p->sent),
                    got->received, got->late, std::size_t(p->sent) - got->received);
        expectAllArrived(dash.board, *p);
        // The 20 seconds of the outage waited; so did any that queued behind them.
        EXPECT_GE(got->late, 20u);
        EXPECT_EQ(p->publisher->late(), got->late);
        for (std::int64_t s = 6; s <= 25; ++s) EXPECT_TRUE(got->seconds.at(s).late) << s;
        for (std::int64_t s = 1; s <= 5; ++s) EXPECT_FALSE(got->seconds.at(s).late) << s;
    }
}

TEST(RemoteOverBroker, BadMessagesFromAnotherClientAreIgnoredWithOneLinePerPoint) {
    TempFolder folder("remote");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start());
    LogCapture logs;
    Dashboard dash(broker.port());
    ASSERT_TRUE(waitFor([&] { return dash.link.state() == LinkState::Connected; }, 5,
                        [&] { dash.link.poll(); }));
    const std::string port = std::to_string(broker.port());
    const std::filesystem::path big = folder.path() / "big.json";
    std::ofstream(big) << "{\"v\":1,\"point\":\"desk\",\"pad\":\"" << std::string(9000, 'x')
                       << "\"}";
    LevelsMessage good;
    good.point = "desk";
    good.sequence = 1;
    good.laeq = 80;
    const std::string newer = [&] {
        std::string s = encode(good);
        s.replace(s.find("\"v\":1"), 5, "\"v\":7");
        return s;
    }();
    const std::vector<std::vector<std::string>> sends = {
        {"-t", "stagehand/fest/desk/levels", "-m", "not json"},
        {"-t", "stagehand/fest/desk/levels", "-f", big.string()},
        {"-t", "stagehand/fest/desk/levels", "-m", newer},
        {"-t", "stagehand/fest/desk/levels", "-m",
         "{\"v\":1,\"point\":\"desk\",\"seq\":2,\"time\":1e400}"},
        {"-t", "stagehand/fest/b\xc3\xa4r/levels", "-m", encode(good)},
        {"-t", "stagehand/fest/ba r/info", "-m", "{}"},
        {"-t", "stagehand/fest/desk/levels", "-m", encode(good)},  // the one good message
    };
    for (const auto& args : sends) {
        std::vector<std::string> argv{"mosquitto_pub", "-h", "127.0.0.1", "-p", port, "-q", "1"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(stagehand::testing::runProgram(argv, folder.path() / "pub.log"), 0);
    }
    ASSERT_TRUE(
        waitFor([&] { return dash.board.point("desk") && dash.board.point("desk")->received == 1; },
                5, [&] { dash.link.poll(); }));
    EXPECT_EQ(dash.board.pointCount(), 1u);
    EXPECT_EQ(dash.board.point("desk")->latest()->laeq, 80);
    EXPECT_EQ(dash.board.point("desk")->seconds.size(), 1u);  // none of the bad ones as data
    std::vector<std::string> lines;
    for (const auto& r : logs.records())
        if (r.message.starts_with("Remote meters: ignoring")) lines.push_back(r.message);
    ASSERT_EQ(lines.size(), 3u) << "desk, b\\xc3\\xa4r and 'ba r' once each";
    EXPECT_NE(lines[0].find("not a JSON object"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace stagehand::remote
