// The checks every web address passes before it reaches the system's opener. Main thread.
#include "engine/platform/web_address.h"

#include "engine/core/log.h"
#include "engine/platform/system_slot.h"

namespace stagehand::platform {

std::unique_ptr<WebAddressOpener> useWebAddressOpener(std::unique_ptr<WebAddressOpener> opener) {
    return replaceInSlot(std::move(opener));
}

bool openWebAddress(std::string_view address) {
    if (address.empty() || address.front() == '-') {
        log::warning("Refused to open the web address '" + std::string(address) +
                     "': it is empty or begins with '-'");
        return false;
    }
    if (!systemSlot<WebAddressOpener>()) {
        log::warning("Cannot open " + std::string(address) +
                     ": this system has no web address opener; nothing is opened");
        return false;
    }
    return systemSlot<WebAddressOpener>()->open(std::string(address));
}

}  // namespace stagehand::platform
