// The one process-wide slot of a system service (the web address opener, the settings page):
// empty until the app chooses a backend at start. Main thread only.
#pragma once

#include <memory>
#include <utility>

namespace stagehand::platform {

template <class Service>
std::unique_ptr<Service>& systemSlot() {
    static std::unique_ptr<Service> service;
    return service;
}

// Puts a service in its slot; returns the one it replaces.
template <class Service>
std::unique_ptr<Service> replaceInSlot(std::unique_ptr<Service> service) {
    return std::exchange(systemSlot<Service>(), std::move(service));
}

}  // namespace stagehand::platform
