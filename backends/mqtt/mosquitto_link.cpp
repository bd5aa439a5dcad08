/*
 * Runs an MQTT client on a private thread and exchanges work with the owner's thread through one
 * mutex-guarded Shared block. Outgoing messages wait in its outbox until the broker has accepted
 * the connection, then sendQueued() gives them to the library. Library callbacks fire inside
 * mosquitto_loop() on the network thread and turn into Event records, which poll() later hands to
 * the owner's callbacks. Network holds the connection's progress without a lock because one thread
 * alone uses it. start() must come before publish(), while subscribe() may be called at any time.
 */
#include "backends/mqtt/mosquitto_link.h"

#include <mosquitto.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace stagehand::mqtt {

using platform::LinkMessage;
using platform::LinkState;
using Clock = std::chrono::steady_clock;

namespace {

// mosquitto_lib_init() is global to the process and not thread-safe, so the static flag lets just
// the first link make the call, however many links are constructed.
void initialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The kind decides which fields count: id for Acked, message for Message, state and error for
// State. Events are built with positional braces, so the order of the fields must stay as it is.
struct Event {
    enum Kind { Acked, Message, State } kind;
    int id = 0;
    LinkMessage message;
    LinkState state = LinkState::Idle;
    std::string error;
};

// Serves both as the pause without a socket and as the longest wait inside mosquitto_loop().
// Notifying the condition variable does not interrupt the latter, so on a quiet open connection a
// new message or a stop may be noticed up to 50 ms late.
constexpr auto kLoopWait = std::chrono::milliseconds(50);
constexpr double kFirstRetrySeconds = 0.5, kLongestRetrySeconds = 4;

}  // namespace

struct MosquittoLink::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    platform::MessageLinkSettings settings;
    std::deque<std::pair<int, LinkMessage>> outbox;
    std::vector<std::pair<std::string, int>> subscriptions;  // all, kept for reconnections
    // Entries from this index on have still to be sent, so it must not exceed
    // subscriptions.size().
    std::size_t subscribed = 0;                              // how many the session has now
    std::deque<Event> events;
    LinkState state = LinkState::Idle;
    std::string error;

    // The state is updated here at once, while the owner's callback waits for poll(), so state()
    // can be ahead of the callbacks. An empty error keeps the previous text: error() still gives
    // the last problem after a reconnection.
    void post(Event event) {
        std::lock_guard lock(mutex);
        if (event.kind == Event::State) {
            state = event.state;
            if (!event.error.empty()) error = event.error;
        }
        events.push_back(std::move(event));
    }
};

namespace {

// What the network thread alone touches: the library's handle and the connection's progress.
struct Network {
    explicit Network(MosquittoLink::Shared& s) : shared(s) {}
    MosquittoLink::Shared& shared;
    mosquitto* handle = nullptr;
    bool socketOpen = false;  // a connection begun and not yet closed
    bool accepted = false;    // the broker answered the connection with an acceptance
    bool refused = false;     // for good: no more attempts
    std::string tlsProblem;   // the last TLS error the library logged
    Clock::time_point attemptStarted, nextAttempt;
    double retrySeconds = kFirstRetrySeconds;
    // lost() leaves the entries in place, so an acknowledgement that arrives after a reconnection
    // still finds its id.
    std::map<int, int> idOfMid;  // the library's message id -> ours, until acknowledged
    std::string endpoint;

    void setState(LinkState state, std::string error = {}) {
        shared.post({Event::State, 0, {}, state, std::move(error)});
    }
    // The refusal is marked before disconnecting, so that onDisconnect() ignores the closing that
    // follows and schedules no retry. It holds for the rest of this thread's life; a stop() and a
    // new start() begin with a fresh Network.
    void fail(const std::string& why) {
        refused = true;
        if (socketOpen) mosquitto_disconnect(handle);
        socketOpen = false;
        setState(LinkState::Failed, why);
    }
    // A connection that ended or never came: try again later, a little later each time.
    void lost(const std::string& why) {
        if (socketOpen) mosquitto_disconnect(handle);
        socketOpen = false;
        // Clears the flag but remembers it, because only an attempt that was not accepted
        // lengthens the delay.
        const bool wasAccepted = std::exchange(accepted, false);
        nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(retrySeconds));
        // The wait above uses the delay before it is doubled, so failures in a row wait 0.5, 1, 2,
        // 4, 4 seconds. After an accepted connection is lost the delay stays at 0.5 for the next
        // failure too.
        if (!wasAccepted) retrySeconds = std::min(retrySeconds * 2, kLongestRetrySeconds);
        setState(LinkState::Connecting, why);
    }
};

void onConnect(mosquitto*, void* self, int code) {
    auto& net = *static_cast<Network*>(self);
    // Acceptance also resets the retry delay. Any other code goes to fail() and ends the attempts.
    if (code == 0) {
        net.accepted = true;
        net.retrySeconds = kFirstRetrySeconds;
        {
            std::lock_guard lock(net.shared.mutex);
            net.shared.subscribed = 0;  // subscribe again: the session may be new
        }
        net.setState(LinkState::Connected);
        return;
    }
    // 4: bad user name or password, 5: not authorised; others: a setting the broker refuses.
    net.fail("the broker at " + net.endpoint + " refused the connection (" +
             mosquitto_connack_string(code) + "); check the user name and password");
}

void onDisconnect(mosquitto*, void* self, int code) {
    auto& net = *static_cast<Network*>(self);
    if (code == 0 || net.refused) return;  // our own goodbye, or after a refusal
    // The library has already closed the socket. Clearing this first keeps lost() from
    // disconnecting again, and makes runNetwork() skip its own error branch when mosquitto_loop()
    // returns the same failure.
    net.socketOpen = false;
    net.lost(net.accepted ? "lost the connection to the broker at " + net.endpoint
                          : "the broker at " + net.endpoint +
                                " closed the connection before accepting it (TLS or not?)");
}

// For QoS 0 the library calls this once the message is sent, for QoS 1 and 2 once the handshake
// with the broker is complete. An unknown mid is ignored.
void onPublish(mosquitto*, void* self, int mid) {
    auto& net = *static_cast<Network*>(self);
    const auto found = net.idOfMid.find(mid);
    if (found == net.idOfMid.end()) return;
    net.shared.post({Event::Acked, found->second, {}, LinkState::Idle, {}});
    net.idOfMid.erase(found);
}

void onMessage(mosquitto*, void* self, const mosquitto_message* m) {
    auto& net = *static_cast<Network*>(self);
    LinkMessage message;
    message.topic = m->topic ? m->topic : "";
    // The library frees the message after the callback, so topic and payload are copied. A message
    // without a payload arrives as an empty string.
    if (m->payload && m->payloadlen > 0)
        message.payload.assign(static_cast<const char*>(m->payload), std::size_t(m->payloadlen));
    message.qos = m->qos;
    message.retained = m->retain;
    net.shared.post({Event::Message, 0, std::move(message), LinkState::Idle, {}});
}

void onLog(mosquitto*, void* self, int, const char* line) {
    auto& net = *static_cast<Network*>(self);
    // Keeps the first such line of an attempt, as later ones find the text already set;
    // runNetwork() clears it before the next attempt.
    if (line && std::strstr(line, "OpenSSL Error") && net.tlsProblem.empty()) net.tlsProblem = line;
}

// The settings the library takes before the first connection; a reason when one is refused.
std::string configure(Network& net, const platform::MessageLinkSettings& s) {
    mosquitto* m = net.handle;
    // This thread drives mosquitto_loop() itself instead of using mosquitto_loop_start(), and the
    // library has to be told that threads are in use.
    mosquitto_threaded_set(m, true);
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m, onConnect);
    mosquitto_disconnect_callback_set(m, onDisconnect);
    mosquitto_publish_callback_set(m, onPublish);
    mosquitto_message_callback_set(m, onMessage);
    mosquitto_log_callback_set(m, onLog);
    // Without a user name the password is not used. An empty password is passed as null, which
    // sends none at all rather than one of zero length.
    if (!s.userName.empty() &&
        mosquitto_username_pw_set(m, s.userName.c_str(),
                                  s.password.empty() ? nullptr : s.password.c_str()) !=
            MOSQ_ERR_SUCCESS)
        return "the user name is not accepted";
    if (s.tls) {
        // Without a CA file the system's certificates decide which brokers are trusted; with one,
        // that file is used instead.
        if (s.caFile.empty()) {
            mosquitto_int_option(m, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            if (mosquitto_tls_set(m, nullptr, nullptr, nullptr, nullptr, nullptr) !=
                MOSQ_ERR_SUCCESS)
                return "TLS cannot be set up with the system's certificate store";
        } else if (mosquitto_tls_set(m, s.caFile.c_str(), nullptr, nullptr, nullptr, nullptr) !=
                   MOSQ_ERR_SUCCESS) {
            return "the CA file '" + s.caFile + "' cannot be read";
        }
        mosquitto_tls_insecure_set(m, false);  // the certificate must name the host
    }
    // The will travels in the connect packet, so it has to be set before the first attempt.
    if (s.lastWill &&
        mosquitto_will_set(m, s.lastWill->topic.c_str(), int(s.lastWill->payload.size()),
                           s.lastWill->payload.data(), s.lastWill->qos,
                           s.lastWill->retained) != MOSQ_ERR_SUCCESS)
        return "the last will on '" + s.lastWill->topic + "' is not accepted";
    return {};
}

// Hands the queued messages and new subscriptions to the library (connected only).
void sendQueued(Network& net) {
    std::deque<std::pair<int, LinkMessage>> outbox;
    std::vector<std::pair<std::string, int>> subscriptions;
    {
        // The work is moved out under the lock and sent after its release. The owner is then not
        // held up by library calls, and post() below can take the same non-recursive mutex without
        // a deadlock.
        std::lock_guard lock(net.shared.mutex);
        outbox.swap(net.shared.outbox);
        // With three subscriptions and subscribed at 2, only the third is copied and the count
        // becomes 3. After onConnect() has set it to 0, all three are sent again.
        subscriptions.assign(
            net.shared.subscriptions.begin() + std::ptrdiff_t(net.shared.subscribed),
            net.shared.subscriptions.end());
        net.shared.subscribed = net.shared.subscriptions.size();
    }
    for (const auto& [pattern, qos] : subscriptions)
        mosquitto_subscribe(net.handle, nullptr, pattern.c_str(), qos);
    for (auto& [id, message] : outbox) {
        int mid = 0;
        const int rc =
            mosquitto_publish(net.handle, &mid, message.topic.c_str(), int(message.payload.size()),
                              message.payload.data(), message.qos, message.retained);
        // The mid is known only after publishing, so the pair is stored here for onPublish() to
        // translate back.
        if (rc == MOSQ_ERR_SUCCESS)
            net.idOfMid[mid] = id;
        else
            net.shared.post({Event::State,
                             0,
                             {},
                             LinkState::Connected,
                             "the broker link did not take a message for '" + message.topic +
                                 "': " + mosquitto_strerror(rc)});
    }
}

// The refusal of a broker whose certificate the CA does not vouch for.
std::string untrusted(const Network& net, int rc) {
    return "the broker at " + net.endpoint + " has a certificate that cannot be trusted (" +
           (net.tlsProblem.empty() ? std::string(mosquitto_strerror(rc)) : net.tlsProblem) +
           "); check the CA file";
}

// Holds its own reference to Shared and copies the settings once, so they can be read without the
// lock afterwards. The address of net is given to the library for its callbacks, so net must
// outlive the handle.
void runNetwork(std::shared_ptr<MosquittoLink::Shared> shared) {
    platform::MessageLinkSettings s;
    {
        std::lock_guard lock(shared->mutex);
        s = shared->settings;
    }
    Network net(*shared);
    net.endpoint = s.host + ":" + std::to_string(s.port);
    // An empty client id lets the library generate one, which it permits only for a clean session.
    // Asking for a persistent session without an id therefore gives a null handle and ends in the
    // failure below.
    net.handle = mosquitto_new(s.clientId.empty() ? nullptr : s.clientId.c_str(),
                               !s.persistentSession, &net);
    if (!net.handle) {
        net.fail("the broker link cannot be made (" + std::string(std::strerror(errno)) + ")");
        return;
    }
    if (const std::string problem = configure(net, s); !problem.empty()) net.fail(problem);
    // After a failed configure() this repeats Failed with an empty text, which leaves the reason
    // stored by fail() in place.
    net.setState(net.refused ? LinkState::Failed : LinkState::Connecting);
    bool everStarted = false;
    const auto answerTimeout = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(s.answerTimeoutSeconds));
    for (;;) {
        {
            std::unique_lock lock(shared->mutex);
            if (shared->stopping) break;
            // Without a socket nothing else would pause the loop, also after a refusal, when the
            // thread just idles until stop(). With one, mosquitto_loop() does the waiting. An
            // early wake is harmless because the conditions are tested again.
            if (!net.socketOpen) shared->wake.wait_for(lock, kLoopWait);
            if (shared->stopping) break;
        }
        if (net.refused) continue;
        const auto now = Clock::now();
        if (!net.socketOpen) {
            // nextAttempt starts at the clock's epoch, so the first attempt is made at once.
            if (now < net.nextAttempt) continue;
            net.tlsProblem.clear();
            // Reconnecting reuses the host, port and keep-alive that the first call gave the
            // library, so that call must come first.
            const int rc = everStarted ? mosquitto_reconnect_async(net.handle)
                                       : mosquitto_connect_async(net.handle, s.host.c_str(), s.port,
                                                                 s.keepAliveSeconds);
            everStarted = true;
            net.attemptStarted = now;
            if (rc == MOSQ_ERR_SUCCESS) {
                net.socketOpen = true;
            } else if (s.tls && (rc == MOSQ_ERR_TLS || !net.tlsProblem.empty())) {
                // On the loopback the handshake can finish inside the connecting call.
                net.fail(untrusted(net, rc));
                continue;
            } else {
                net.lost("cannot reach the broker at " + net.endpoint + " (" +
                         (rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc)) +
                         ")");
                continue;
            }
        }
        if (net.accepted) sendQueued(net);
        const int rc = mosquitto_loop(net.handle, int(kLoopWait.count()), 1);
        // A callback inside mosquitto_loop() may already have called lost() or fail(). The two
        // flags prevent a second report and a second lengthening of the delay.
        if (rc != MOSQ_ERR_SUCCESS && net.socketOpen && !net.refused) {
            // Saved at once, because building the text and disconnecting can overwrite errno.
            const int why = errno;
            // A TLS error before acceptance is taken as a bad certificate and is final; after
            // acceptance it counts as a lost connection and is retried.
            if (s.tls && !net.accepted && (rc == MOSQ_ERR_TLS || !net.tlsProblem.empty())) {
                net.fail(untrusted(net, rc));
            } else {
                net.lost(std::string(net.accepted ? "lost the connection to" : "cannot reach") +
                         " the broker at " + net.endpoint + " (" +
                         (rc == MOSQ_ERR_ERRNO ? std::strerror(why) : mosquitto_strerror(rc)) +
                         ")");
            }
        } else if (net.socketOpen && !net.accepted &&
                   Clock::now() - net.attemptStarted > answerTimeout) {
            net.lost("no answer from the broker at " + net.endpoint + " within " +
                     std::to_string(int(s.answerTimeoutSeconds)) + " s");
        }
    }
    // What was handed over goes out first (at most a quarter of a second), then a goodbye the
    // broker takes as a clean end: no last will.
    if (net.socketOpen && net.accepted) {
        sendQueued(net);
        // At most 12 rounds of 20 ms, 240 ms in all, and fewer once nothing is left to write. The
        // goodbye gets up to 5 more rounds, 100 ms, and ends early when the loop reports the
        // closed connection.
        for (int i = 0; i < 12 && mosquitto_want_write(net.handle); ++i)
            if (mosquitto_loop(net.handle, 20, 1) != MOSQ_ERR_SUCCESS) break;
        mosquitto_disconnect(net.handle);
        for (int i = 0; i < 5 && mosquitto_loop(net.handle, 20, 1) == MOSQ_ERR_SUCCESS; ++i) {
        }
    }
    mosquitto_destroy(net.handle);
}

}  // namespace

MosquittoLink::MosquittoLink() : shared_(std::make_shared<Shared>()) {
    initialiseLibraryOnce();
}

// Destroying a std::thread that is still joinable terminates the program, so the thread is joined
// first.
MosquittoLink::~MosquittoLink() {
    stop();
}

void MosquittoLink::start(const platform::MessageLinkSettings& settings) {
    // A second start() is ignored and its settings are dropped, even when the link has failed: the
    // thread stays joinable until stop().
    if (network_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->settings = settings;
        shared_->stopping = false;
        shared_->state = LinkState::Connecting;
    }
    network_ = std::thread(runNetwork, shared_);
}

void MosquittoLink::stop() {
    if (!network_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    // Joined without the lock, which the thread needs in order to finish. Idle is set only
    // afterwards, so that no late post() can overwrite it. Subscriptions and undelivered events
    // are kept.
    network_.join();
    std::lock_guard lock(shared_->mutex);
    shared_->state = LinkState::Idle;
    shared_->outbox.clear();
    shared_->subscribed = 0;
}

std::optional<int> MosquittoLink::publish(const LinkMessage& message) {
    // Null means that the link is not started. An id says only that the message is queued, perhaps
    // while there is no connection; onAcked later reports the same id.
    if (!network_.joinable()) return std::nullopt;
    const int id = nextId_++;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->outbox.emplace_back(id, message);
    }
    shared_->wake.notify_all();
    return id;
}

void MosquittoLink::subscribe(const std::string& pattern, int qos) {
    {
        std::lock_guard lock(shared_->mutex);
        // Also works before start(). Nothing removes an entry, so a pattern given twice is sent
        // twice on each new connection.
        shared_->subscriptions.emplace_back(pattern, qos);
    }
    shared_->wake.notify_all();
}

void MosquittoLink::poll() {
    std::deque<Event> events;
    {
        std::lock_guard lock(shared_->mutex);
        // The callbacks run after the lock is released, so they may call publish() or state() on
        // this link. Events posted meanwhile wait for the next poll().
        events.swap(shared_->events);
    }
    for (Event& e : events) {
        switch (e.kind) {
            case Event::Acked:
                if (onAcked) onAcked(e.id);
                break;
            case Event::Message:
                if (onMessage) onMessage(e.message);
                break;
            case Event::State:
                if (onState) onState(e.state, e.error);
                break;
        }
    }
}

LinkState MosquittoLink::state() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::string MosquittoLink::error() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

}  // namespace stagehand::mqtt
