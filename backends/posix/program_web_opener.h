// Opens web addresses by starting a program (xdg-open unless told otherwise) with the address as
// its single argument, never through a shell. Main thread; each spawned program is reaped on a
// short-lived thread of its own.
#pragma once

#include <string>

#include "engine/platform/web_address.h"

namespace stagehand::posix {

class ProgramWebOpener : public platform::WebAddressOpener {
  public:
    explicit ProgramWebOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    // Failing to start the program is logged, naming it and the address.
    bool open(const std::string& address) override;
    const std::string& program() const { return program_; }

  private:
    std::string program_;
};

}  // namespace stagehand::posix
