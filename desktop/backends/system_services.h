// The desktop's choice of system services: the POSIX web address opener and settings page. Main
// thread, once at start, before any scene can open an address.
#pragma once

namespace stagehand {

void useDesktopSystemServices();

}  // namespace stagehand
