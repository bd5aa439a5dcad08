/*
 * Turns a publish address into a checked target, then sends measured seconds to that broker and
 * counts what it acknowledges. parsePublishUrl runs first; its target and the login go to the
 * constructor, which starts the link and waits briefly for a connection. Each addSecond hands over
 * one record, and finish drives the publisher until nothing waits or waiting has become pointless.
 * The publisher is driven by update() calls made on the caller's thread, so the waits here are
 * polling loops around it.
 */
#include "desktop/commands/measure_publish.h"

#include <chrono>
#include <thread>

#include "app/remote/broker_settings.h"
#include "app/remote/remote_topic.h"
#include "backends/mqtt/mosquitto_link.h"

namespace stagehand {
namespace {

using Clock = std::chrono::steady_clock;
using platform::LinkState;

// Used both for the first connection and for the last chance in finish. The printed "no answer
// within 5 s" is fixed text and has to change with it.
constexpr double kConnectWaitSeconds = 5;
constexpr double kAckQuietSeconds = 10;

// Wall-clock time for the record's stamp; deadlines use the steady clock instead, so a clock
// adjustment cannot stretch or cut a wait.
double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs the publisher's upkeep until done() or the deadline; whether done() held.
template <class Done>
bool pumpUntil(remote::RemotePublisher& publisher, Clock::time_point deadline, Done done) {
    // done() is tested before the deadline, so a deadline already reached still gives true when
    // the condition holds. finish relies on this when it passes the current time.
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        publisher.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

std::optional<PublishTarget> parsePublishUrl(const std::string& url, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<PublishTarget> {
        *error = "--publish '" + remote::printableName(url) + "': " + why +
                 " (mqtt://HOST:PORT/EVENT/POINT or mqtts://...)";
        return std::nullopt;
    };
    PublishTarget t;
    std::string rest;
    if (url.starts_with("mqtt://")) {
        rest = url.substr(7);
    } else if (url.starts_with("mqtts://")) {
        t.tls = true;
        rest = url.substr(8);
    } else {
        return fail("the address must begin with mqtt:// or mqtts://");
    }
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return fail("no /EVENT/POINT");
    const std::string authority = rest.substr(0, slash);
    const std::string path = rest.substr(slash + 1);
    if (authority.find('@') != std::string::npos)
        return fail("no login in the address; the settings keep the user name and password");
    std::string port;
    if (authority.starts_with("[")) {  // [IPv6]:port
        const auto close = authority.find(']');
        if (close == std::string::npos) return fail("an unclosed [ in the host");
        // For [::1]:1884, close is 4, the host becomes ::1 without its brackets, and the port text
        // starts at index 6.
        t.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return fail("a port must follow ':'");
            port = authority.substr(close + 2);
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        // Splitting at the last colon leaves a colon in the host of a bare IPv6 address: ::1 gives
        // host ":" and port "1", which the next check refuses.
        t.host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (t.host.find(':') != std::string::npos) return fail("an IPv6 host goes in [ ]");
    } else {
        t.host = authority;
    }
    if (!remote::isValidHost(t.host)) return fail("no host name or address");
    // "host:" is refused here, while "host" without a colon goes on to the scheme's default port.
    if (port.empty() && authority.back() == ':') return fail("an empty port");
    if (port.empty()) {
        t.port = t.tls ? remote::kTlsPort : remote::kPlainPort;
    } else {
        // At most five digits reach std::stoi, so it cannot throw or overflow; 0 and 65536 to
        // 99999 are left to the range check.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return fail("the port must be a number from 1 to 65535");
        t.port = std::stoi(port);
        if (t.port < 1 || t.port > 65535) return fail("the port must be a number from 1 to 65535");
    }
    // Only the first slash splits, so a further one stays in the point and is left to the name
    // check.
    const auto split = path.find('/');
    if (split == std::string::npos) return fail("no POINT after the EVENT");
    t.event = path.substr(0, split);
    t.point = path.substr(split + 1);
    if (!remote::isValidName(t.event) || !remote::isValidName(t.point))
        return fail("EVENT and POINT must be 1 to 64 letters, digits, '-' or '_'");
    return t;
}

MeasurePublishing::MeasurePublishing(const PublishTarget& target,
                                     platform::MessageLinkSettings login, std::FILE* err)
    : target_(target), err_(err), link_(std::make_unique<mqtt::MosquittoLink>()) {
    remote::PublisherSetup setup;
    setup.event = target.event;
    setup.point = target.point;
    setup.info.position = "from a file";
    publisher_ = std::make_unique<remote::RemotePublisher>(*link_, setup);
    // Only the address and TLS choice are replaced; the other login fields stay as the caller
    // filled them.
    login.host = target.host;
    login.port = target.port;
    login.tls = target.tls;
    // One second shorter than the wait below, leaving time for the link's own timeout to be
    // noticed first.
    login.answerTimeoutSeconds = kConnectWaitSeconds - 1;
    // The last will goes in before the start because MQTT carries it in the connect request.
    link_->start(remote::withLastWill(login, target.event, target.point));
    // True also when the link failed or reported an error, so the state is tested again below;
    // false means only that time ran out.
    const bool connected =
        pumpUntil(*publisher_, Clock::now() + std::chrono::seconds(int(kConnectWaitSeconds)), [&] {
            return publisher_->state() == LinkState::Connected ||
                   publisher_->state() == LinkState::Failed || !publisher_->error().empty();
        });
    if (publisher_->state() != LinkState::Connected)
        std::fprintf(err_, "stagehand measure: cannot publish to %s:%d: %s; measuring goes on\n",
                     target.host.c_str(), target.port,
                     publisher_->error().empty()
                         ? (connected ? "no connection" : "no answer within 5 s")
                         : publisher_->error().c_str());
}

MeasurePublishing::~MeasurePublishing() {
    // The publisher was built on *link_, so it goes first, while the link still exists and has not
    // been stopped.
    publisher_.reset();
    link_->stop();
}

// Stamps the record with the time of this call, not its position in the file, and runs one round
// of upkeep so that publishing proceeds while measuring does.
void MeasurePublishing::addSecond(const meter::SecondRecord& record, bool calibrated) {
    publisher_->addSecond(record, secondsSince1970(), calibrated);
    publisher_->update();
}

bool MeasurePublishing::finish() {
    const std::int64_t total = publisher_->lastSequence();
    std::size_t acknowledged = publisher_->acknowledged();
    auto quietDeadline = [] { return Clock::now() + std::chrono::seconds(int(kAckQuietSeconds)); };
    auto deadline = quietDeadline();
    // Not connected: a link still trying without a fault gets a last chance; one that already
    // said why (refused, untrusted, no answer) is not waited for again.
    if (publisher_->state() != LinkState::Connected)
        deadline = publisher_->error().empty()
                       ? Clock::now() + std::chrono::seconds(int(kConnectWaitSeconds))
                       : Clock::now();
    // Each pass ends on progress, completion, failure or the deadline. While connected, progress
    // renews the 10 s: acknowledgements at 4 s and 12 s move the deadline from 10 to 14, then to
    // 22. Without a connection the deadline stays put, so the wait remains bounded.
    for (;;) {
        const bool done = pumpUntil(*publisher_, deadline, [&] {
            return publisher_->waiting() == 0 || publisher_->state() == LinkState::Failed ||
                   publisher_->acknowledged() != acknowledged;
        });
        if (!done || publisher_->waiting() == 0 || publisher_->state() == LinkState::Failed) break;
        acknowledged = publisher_->acknowledged();
        if (publisher_->state() == LinkState::Connected) deadline = quietDeadline();
    }
    // Read after the loop, so the result depends on what is still unacknowledged, not on how the
    // loop ended.
    const std::size_t waiting = publisher_->waiting();
    if (waiting == 0) {
        std::fprintf(
            err_, "stagehand measure: published %lld second(s) to %s:%d, %s/%s, all acknowledged\n",
            static_cast<long long>(total), target_.host.c_str(), target_.port,
            target_.event.c_str(), target_.point.c_str());
        return true;
    }
    std::fprintf(err_,
                 "stagehand measure: %zu of %lld second(s) were not acknowledged by %s:%d%s%s\n",
                 waiting, static_cast<long long>(total), target_.host.c_str(), target_.port,
                 publisher_->error().empty() ? "" : ": ", publisher_->error().c_str());
    return false;
}

}  // namespace stagehand
