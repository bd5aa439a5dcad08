// The checks every web address passes before it reaches the system's opener. Main thread.
#include "engine/platform/web_address.h"

#include <cctype>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/system_slot.h"

namespace stagehand::platform {
namespace {

// Only web pages and mail: a link in a text must not start a local file or a script.
bool allowedScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "https" || scheme == "http" || scheme == "mailto";
}

}  // namespace

std::unique_ptr<WebAddressOpener> useWebAddressOpener(std::unique_ptr<WebAddressOpener> opener) {
    return replaceInSlot(std::move(opener));
}

bool openWebAddress(std::string_view address) {
    if (address.empty() || address.front() == '-') {
        log::warning("Refused to open the web address '" + std::string(address) +
                     "': it is empty or begins with '-'");
        return false;
    }
    if (!allowedScheme(address)) {
        log::warning("Refused to open '" + std::string(address) +
                     "': only http, https and mailto addresses are opened");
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
