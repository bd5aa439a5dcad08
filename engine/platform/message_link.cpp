#include "engine/platform/message_link.h"

#include <utility>

namespace stagehand::platform {
namespace {

MessageLinkMaker& maker() {
    static MessageLinkMaker chosen;
    return chosen;
}

}  // namespace

std::unique_ptr<MessageLink> makeMessageLink() {
    return maker() ? maker()() : nullptr;
}

void useMessageLinkMaker(MessageLinkMaker m) {
    maker() = std::move(m);
}

const char* linkStateName(LinkState state) {
    switch (state) {
        case LinkState::Idle:
            return "idle";
        case LinkState::Connecting:
            return "connecting";
        case LinkState::Connected:
            return "connected";
        case LinkState::Failed:
            return "failed";
    }
    return "unknown";
}

}  // namespace stagehand::platform
