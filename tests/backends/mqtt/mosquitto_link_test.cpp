// The message link against a real broker: acknowledged publishing, subscriptions, retained
// messages, the last will of a killed client, and the clear errors of a refused login, an
// untrusted certificate and a broker that never answers.
#include "backends/mqtt/mosquitto_link.h"

#include <gtest/gtest.h>

#include <set>

#include "temp_folder.h"
#include "test_broker.h"

namespace stagehand::mqtt {
namespace {

using platform::LinkMessage;
using platform::LinkState;
using platform::MessageLinkSettings;
using stagehand::testing::TempFolder;
using stagehand::testing::TestBroker;
using stagehand::testing::waitFor;

MessageLinkSettings local(int port, std::string id = {}) {
    MessageLinkSettings s;
    s.port = port;
    s.clientId = std::move(id);
    return s;
}

// A link whose events are collected.
struct Client {
    MosquittoLink link;
    std::set<int> acked;
    std::vector<LinkMessage> received;
    std::vector<std::string> errors;
    Client() {
        link.onAcked = [this](int id) { acked.insert(id); };
        link.onMessage = [this](const LinkMessage& m) { received.push_back(m); };
        link.onState = [this](LinkState, const std::string& e) {
            if (!e.empty()) errors.push_back(e);
        };
    }
    bool waitState(LinkState want, double seconds = 5) {
        return waitFor([&] { return link.state() == want; }, seconds, [&] { link.poll(); });
    }
    bool waitReceived(std::size_t n, double seconds = 5) {
        return waitFor([&] { return received.size() >= n; }, seconds, [&] { link.poll(); });
    }
};

TEST(MosquittoLink, PublishesAcknowledgedSubscribesAndKeepsRetained) {
    TempFolder folder("mqtt");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start()) << "mosquitto did not start (scripts/setup installs it)";

    Client publisher, reader;
    publisher.link.start(local(broker.port()));
    ASSERT_TRUE(publisher.waitState(LinkState::Connected));
    // A retained message published before anyone listens reaches a later subscriber.
    const auto retainedId = publisher.link.publish({"t/info", "kept", 1, true});
    ASSERT_TRUE(retainedId);
    ASSERT_TRUE(waitFor([&] { return publisher.acked.contains(*retainedId); }, 5,
                        [&] { publisher.link.poll(); }));

    reader.link.subscribe("t/#", 1);
    reader.link.start(local(broker.port()));
    ASSERT_TRUE(reader.waitReceived(1));
    EXPECT_EQ(reader.received[0].topic, "t/info");
    EXPECT_EQ(reader.received[0].payload, "kept");
    EXPECT_TRUE(reader.received[0].retained);

    // Messages arrive in order, each acknowledged, payloads byte for byte (a zero byte too).
    std::vector<int> ids;
    for (int i = 0; i < 50; ++i)
        ids.push_back(*publisher.link.publish(
            {"t/levels", "second " + std::to_string(i) + std::string(1, '\0'), 1, false}));
    ASSERT_TRUE(reader.waitReceived(51));
    ASSERT_TRUE(
        waitFor([&] { return publisher.acked.size() == 51; }, 5, [&] { publisher.link.poll(); }));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(reader.received[std::size_t(i) + 1].payload,
                  "second " + std::to_string(i) + std::string(1, '\0'));
        EXPECT_FALSE(reader.received[std::size_t(i) + 1].retained);
        EXPECT_TRUE(publisher.acked.contains(ids[std::size_t(i)]));
    }
    EXPECT_TRUE(publisher.errors.empty());
}

TEST(MosquittoLink, LastWillAnnouncesAKilledClient) {
    TempFolder folder("mqtt");
    TestBroker broker(folder.path());
    ASSERT_TRUE(broker.start());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child starts its link before the parent has any thread of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        MosquittoLink link;
        MessageLinkSettings s = local(broker.port(), "will-child");
        s.lastWill = LinkMessage{"t/status", "offline", 1, true};
        link.start(s);
        waitFor([&] { return link.state() == LinkState::Connected; }, 5, [&] { link.poll(); });
        const char c = link.state() == LinkState::Connected ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        for (;;) ::pause();  // until killed
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, 'y');

    Client watcher;
    watcher.link.subscribe("t/status", 1);
    watcher.link.start(local(broker.port()));
    ASSERT_TRUE(watcher.waitState(LinkState::Connected));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(watcher.waitReceived(1));
    EXPECT_EQ(watcher.received[0].topic, "t/status");
    EXPECT_EQ(watcher.received[0].payload, "offline");
}

TEST(MosquittoLink, TlsWithTheRightCaAndLoginConnects) {
    TempFolder folder("mqtts");
    TestBroker broker(folder.path(), true);
    ASSERT_TRUE(broker.start()) << "see " << broker.log();
    Client client;
    MessageLinkSettings s = local(broker.port());
    s.tls = true;
    s.caFile = broker.tls().caFile.string();
    s.userName = broker.tls().user;
    s.password = broker.tls().password;
    client.link.start(s);
    ASSERT_TRUE(client.waitState(LinkState::Connected)) << client.link.error();
    const auto id = client.link.publish({"t/x", "y", 1, false});
    EXPECT_TRUE(
        waitFor([&] { return client.acked.contains(*id); }, 5, [&] { client.link.poll(); }));
}

// Each fault ends in a clear error within 5 s; refusals are final, silence is retried.
struct FaultCase {
    const char* name;
    LinkState state;
    const char* words;  // in the error
};

class MosquittoLinkFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MosquittoLinkFault, ReportsAClearErrorQuickly) {
    const FaultCase& c = GetParam();
    TempFolder folder("mqttfault");
    TestBroker broker(folder.path(), true);
    stagehand::testing::SilentListener silent;
    MessageLinkSettings s = local(broker.port());
    s.tls = true;
    s.caFile = broker.tls().caFile.string();
    s.userName = broker.tls().user;
    s.password = broker.tls().password;
    const std::string name = c.name;
    if (name == "wrong password") s.password = "wrong";
    if (name == "no login") s.userName.clear();
    if (name == "wrong CA") s.caFile = broker.tls().otherCaFile.string();
    if (name == "missing CA file") s.caFile = (folder.path() / "none.crt").string();
    if (name == "plain to TLS") s.tls = false;
    if (name == "silent") {
        s.port = silent.port();
        s.tls = false;
        s.answerTimeoutSeconds = 1;  // the mechanism; the command's own 4 s is an end-to-end test
    } else {
        ASSERT_TRUE(broker.start());
    }
    Client client;
    client.link.start(s);
    ASSERT_TRUE(waitFor([&] { return !client.errors.empty(); }, 5, [&] { client.link.poll(); }))
        << c.name;
    EXPECT_NE(client.errors[0].find(c.words), std::string::npos) << client.errors[0];
    EXPECT_EQ(client.link.state(), c.state) << client.errors[0];
    EXPECT_EQ(client.errors[0].find(broker.tls().password), std::string::npos);
    if (c.state == LinkState::Failed) {
        // Not a retry loop: nothing more happens.
        client.link.poll();
        EXPECT_EQ(client.errors.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MosquittoLinkFault,
    ::testing::Values(FaultCase{"wrong password", LinkState::Failed, "refused the connection"},
                      FaultCase{"no login", LinkState::Failed, "refused the connection"},
                      FaultCase{"wrong CA", LinkState::Failed, "cannot be trusted"},
                      FaultCase{"missing CA file", LinkState::Failed, "cannot be read"},
                      FaultCase{"plain to TLS", LinkState::Connecting, "closed the connection"},
                      FaultCase{"silent", LinkState::Connecting, "no answer"}),
    [](const auto& test) {
        std::string n = test.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace
}  // namespace stagehand::mqtt
