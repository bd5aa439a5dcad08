// `stagehand broker [--host HOST] [--port N] [--user NAME] [--tls on|off|auto] [--ca FILE]
// [--password-stdin | --forget-password] [--event NAME] [--point NAME]`: shows or changes the
// broker the remote meters use (the settings of the app). The password is read from standard
// input, never from the command line (where other users could see it), stored in its own 0600
// file and never printed: the listing only says whether one is set. Main thread; runs to
// completion.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace stagehand {

// 0; 2 for a bad option or a setting that could not be stored.
int runBrokerCommand(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out,
                     std::FILE* err);

}  // namespace stagehand
