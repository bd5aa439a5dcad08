#include "engine/platform/message_link.h"

namespace stagehand::platform {

const char* linkStateName(LinkState state) {
    switch (state) {
        case LinkState::Idle: return "idle";
        case LinkState::Connecting: return "connecting";
        case LinkState::Connected: return "connected";
        case LinkState::Failed: return "failed";
    }
    return "unknown";
}

}  // namespace stagehand::platform
