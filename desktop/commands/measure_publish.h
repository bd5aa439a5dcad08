// The publishing part of `stagehand measure FILE --publish mqtt://HOST[:PORT]/EVENT/POINT`
// (mqtts:// for TLS): each measured second of the first channel measured goes to the broker as
// the remote meters' levels message, with the broker login and CA file of the settings. The URL
// is read strictly: only the two schemes, a host name or address, a port, and exactly two names
// of letters, digits, '-' and '_' (nothing that could change the topic). Main thread; one owner.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/meter/sound_level_meter.h"
#include "app/remote/remote_publisher.h"
#include "engine/platform/message_link.h"

namespace stagehand {

struct PublishTarget {
    bool tls = false;
    std::string host;
    int port = 0;
    std::string event, point;
};

// None, and the reason in error, for a URL that is not one of the forms above.
std::optional<PublishTarget> parsePublishUrl(const std::string& url, std::string* error);

class MeasurePublishing {
  public:
    // Connects with login's user name, password and CA file, waiting at most 5 s for the
    // broker; a failure is printed to err and measuring goes on (finish then reports it).
    MeasurePublishing(const PublishTarget& target, platform::MessageLinkSettings login,
                      std::FILE* err);
    ~MeasurePublishing();
    MeasurePublishing(const MeasurePublishing&) = delete;
    MeasurePublishing& operator=(const MeasurePublishing&) = delete;

    void addSecond(const meter::SecondRecord& record, bool calibrated);
    // Waits for the broker's acknowledgements (until none has come for 10 s, or at most 5 s
    // for a connection that has not failed yet); true when every second was acknowledged. Prints
    // what happened to err.
    bool finish();

  private:
    PublishTarget target_;
    std::FILE* err_;
    std::unique_ptr<platform::MessageLink> link_;
    std::unique_ptr<remote::RemotePublisher> publisher_;
};

}  // namespace stagehand
