// A link to a message broker: publish (with an acknowledgement for at-least-once messages),
// subscribe, retained messages, a last will, the connection's state and a clear error. A system
// service like the web address opener: the contract is here, the implementations live under
// backends/. The network runs on a thread of the implementation's own; the owner's thread (the
// main thread, or a command) calls every method here and gets every callback from inside poll(),
// which never waits on the network. One owner.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stagehand::platform {

struct LinkMessage {
    std::string topic;
    std::string payload;
    int qos = 1;
    bool retained = false;
};

struct MessageLinkSettings {
    std::string host = "127.0.0.1";
    int port = 1883;
    // The broker keeps a session (subscriptions, messages for them) by this name when
    // persistentSession is set; empty: a name made for this run.
    std::string clientId;
    bool persistentSession = false;
    std::string userName;  // empty: no login
    std::string password;
    bool tls = false;
    std::string caFile;  // empty: the system's certificate store
    int keepAliveSeconds = 5;
    // A connection the broker has not accepted within this time is an error (a broker that
    // never answers).
    double answerTimeoutSeconds = 4;
    // Published by the broker when this link goes away without saying goodbye.
    std::optional<LinkMessage> lastWill;
};

enum class LinkState {
    Idle,        // not started
    Connecting,  // starting, or trying again after a lost connection
    Connected,
    Failed,  // refused for good (login, certificate, settings): error() says why; no retries
};

const char* linkStateName(LinkState state);

class MessageLink {
  public:
    virtual ~MessageLink() = default;

    // Starts connecting (and reconnecting after a lost connection, until stop or a refusal).
    virtual void start(const MessageLinkSettings& settings) = 0;
    // Sends what was handed over, says goodbye (no last will) and ends the network thread;
    // waits at most about a second.
    virtual void stop() = 0;

    // Hands a message to the network thread; returns its id (acknowledged through onAcked once
    // the broker has it, for qos 1), or none when the link is not started.
    virtual std::optional<int> publish(const LinkMessage& message) = 0;
    // Subscribes now and again after each reconnection; a pattern may hold + and #.
    virtual void subscribe(const std::string& pattern, int qos) = 0;

    // Runs the callbacks for everything that happened since the last call, in order.
    virtual void poll() = 0;

    virtual LinkState state() const = 0;
    // Why the link failed or last lost its connection ("" when it never did).
    virtual std::string error() const = 0;

    std::function<void(int id)> onAcked;
    std::function<void(const LinkMessage&)> onMessage;
    std::function<void(LinkState, const std::string& error)> onState;
};

// A new link of the system's kind (none when the app chose none: the caller says so and does
// without), and the maker the app chooses at start.
using MessageLinkMaker = std::function<std::unique_ptr<MessageLink>()>;
std::unique_ptr<MessageLink> makeMessageLink();
void useMessageLinkMaker(MessageLinkMaker maker);

}  // namespace stagehand::platform
