// Hands a web address to the system's opener (xdg-open on Linux), as the opener's single argument,
// never through a shell. Main thread; the spawned process is reaped in the background.
#pragma once

#include <string>
#include <string_view>

namespace stagehand::platform {

// Starts the opener with the address. Refuses (false, log line) an empty address and one that
// begins with "-", which the opener would read as an option.
bool openWebAddress(std::string_view address);

// The program that opens addresses ("xdg-open" unless changed; tests point it at a recorder).
void setWebOpener(std::string program);
const std::string& webOpener();

}  // namespace stagehand::platform
