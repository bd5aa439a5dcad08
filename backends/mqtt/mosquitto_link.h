// The message link over libmosquitto (Debian libmosquitto-dev), MQTT 3.1.1. The library's socket
// and callbacks run on a network thread of this link's own, which connects, reconnects after a
// lost connection and gives up for good on a refused login or a certificate it cannot trust. The
// owner's thread hands messages and subscriptions to it through a mutex-guarded queue and takes
// its events back in poll(); neither side waits on the network while holding the lock. Only this
// folder includes the library's header.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/message_link.h"

namespace stagehand::mqtt {

class MosquittoLink final : public platform::MessageLink {
  public:
    MosquittoLink();
    ~MosquittoLink() override;
    MosquittoLink(const MosquittoLink&) = delete;
    MosquittoLink& operator=(const MosquittoLink&) = delete;

    void start(const platform::MessageLinkSettings& settings) override;
    void stop() override;
    std::optional<int> publish(const platform::LinkMessage& message) override;
    void subscribe(const std::string& pattern, int qos) override;
    void poll() override;
    platform::LinkState state() const override;
    std::string error() const override;

    struct Shared;  // the state both threads see, behind its mutex

  private:
    std::shared_ptr<Shared> shared_;
    std::thread network_;
    int nextId_ = 1;
};

}  // namespace stagehand::mqtt
