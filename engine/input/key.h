// The keys the engine knows by name. Plain data, any thread.
#pragma once

#include <optional>
#include <string_view>

namespace stagehand {

enum class Key {
    Escape,  // also the phone's back button
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Backspace,
    Tab,
    F12,
    Home,
    End,
    Delete,
    Count
};

// The back key: Escape on a desktop, the back button on a phone.
inline constexpr Key kBackKey = Key::Escape;

const char* keyName(Key key);
// A key by its script word: "back", "escape", "left", "right", "up", "down", "enter", "space",
// "backspace", "tab", "f12", "home", "end", "delete".
std::optional<Key> keyFromWord(std::string_view word);

}  // namespace stagehand
