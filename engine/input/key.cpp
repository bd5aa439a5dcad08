// Key names for scripts and log lines. Any thread.
#include "engine/input/key.h"

#include <array>

namespace stagehand {
namespace {

// Translates between keys and script words through one table indexed by the enum value, so the
// words must stand in the same order as Key.
constexpr std::array<const char*, static_cast<std::size_t>(Key::Count)> kNames = {
    "escape",    "left", "right", "up",   "down", "enter", "space",
    "backspace", "tab",  "f12",   "home", "end",  "delete"};

}  // namespace

const char* keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : "unknown";
}

std::optional<Key> keyFromWord(std::string_view word) {
    // An alias for input only: keyName(kBackKey) still gives "escape".
    if (word == "back") return kBackKey;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (word == kNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace stagehand
