// Stands in for the system's web address opener while it lives: the addresses that pass the
// platform's checks are recorded instead of opened. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web_address.h"

namespace stagehand::testing {

class RecordedWebAddresses {
  public:
    RecordedWebAddresses()
        : previous_(platform::useWebAddressOpener(std::make_unique<Recorder>(addresses_))) {}
    ~RecordedWebAddresses() { platform::useWebAddressOpener(std::move(previous_)); }
    RecordedWebAddresses(const RecordedWebAddresses&) = delete;
    RecordedWebAddresses& operator=(const RecordedWebAddresses&) = delete;

    // Every address handed over so far, oldest first.
    const std::vector<std::string>& addresses() const { return addresses_; }

  private:
    class Recorder : public platform::WebAddressOpener {
      public:
        explicit Recorder(std::vector<std::string>& into) : into_(into) {}
        bool open(const std::string& address) override {
            into_.push_back(address);
            return true;
        }

      private:
        std::vector<std::string>& into_;
    };
    std::vector<std::string> addresses_;
    std::unique_ptr<platform::WebAddressOpener> previous_;
};

}  // namespace stagehand::testing
