// The stagehand binary's command line: what to open, how long to run, what to drive it with and
// where to write. Plain data; parsed once on the main thread at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace stagehand {

struct AppOptions {
    bool headless = false;
    int frames = 0;  // stop after this many frames; 0: no limit
    int width = 540;
    int height = 960;
    // Whether --size set them: a window of the size asked keeps it, and a screen of the other
    // orientation is boxed inside it; the default window turns with the screen.
    bool sizeAsked = false;
    // Antialiasing, samples a pixel (0: off, for slow devices); -1: 4 in a window, 0 headless
    // (the software renderer of headless runs pays for every sample).
    int samples = -1;
    DeviceType device = DeviceType::Desktop;
    std::string scene;             // empty: the first scene of the build list
    std::filesystem::path script;  // empty: no script
    std::filesystem::path outDir = ".";
    std::filesystem::path logFile;      // empty: the console only
    std::filesystem::path resourceDir;  // empty: found from the binary's place
    // The audio options (--audio ..., --mic ...), in order, each with its value when it has one.
    std::vector<std::string> audioArguments;
    bool help = false;
    bool showFrameRate = false;  // the frame counter on the main menu (a debugging aid)
};

// None, and the reason in error, for an option that is unknown or lacks a good value.
std::optional<AppOptions> parseAppOptions(const std::vector<std::string>& arguments,
                                          std::string* error);
const char* appUsage();

}  // namespace stagehand
