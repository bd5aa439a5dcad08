// Opening web addresses in the system's browser. The engine checks the address; the system's
// opener (a backend, chosen by the app at start) hands it on. Main thread only; the opener in use
// is process-wide and owned here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace stagehand::platform {

// What a system provides to open an address. Implementations live under backends/.
class WebAddressOpener {
  public:
    virtual ~WebAddressOpener() = default;
    // Hands an address that passed the checks of openWebAddress to the system. Returns whether
    // the system took it; failures are logged by the opener.
    virtual bool open(const std::string& address) = 0;
};

// Opens the address with the opener in use. Refuses (false, log line) an empty address and one
// that begins with "-", which an opener program would read as an option; without an opener the
// log says so.
bool openWebAddress(std::string_view address);

// The opener in use from now on (null: none). Returns the one it replaces.
std::unique_ptr<WebAddressOpener> useWebAddressOpener(std::unique_ptr<WebAddressOpener> opener);

}  // namespace stagehand::platform
