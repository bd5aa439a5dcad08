// The world's session record.
#include "app/common/app_session.h"

#include <memory>

#include "engine/core/world.h"

namespace stagehand {

AppSession& AppSession::of(World& world) {
    if (AppSession* session = world.service<AppSession>()) return *session;
    return world.addService(std::make_unique<AppSession>());
}

}  // namespace stagehand
