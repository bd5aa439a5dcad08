// Asking the system for typed text: a text field that takes the focus starts text entry (on a
// phone this raises the on-screen keyboard), and stops it when it lets the focus go. The
// system's keyboard (a backend, chosen by the app at start) does the asking; the typed text then
// arrives through the input service. Main thread only; the keyboard in use is process-wide and
// owned here.
#pragma once

#include <memory>

#include "engine/core/math.h"

namespace stagehand::platform {

// What a system provides to turn text entry on and off. Implementations live under backends/.
class TextEntryKeyboard {
  public:
    virtual ~TextEntryKeyboard() = default;
    // `area` is the field in window pixels from the top-left corner, so that the system can keep
    // it clear of an on-screen keyboard and place an input method's candidates beside it.
    virtual void start(const Rect& area) = 0;
    virtual void stop() = 0;
};

// Starts text entry for a field (again, with the new area, when it is already on).
void startTextEntry(const Rect& area);
// Stops text entry; nothing happens when it is off.
void stopTextEntry();
// Whether a field has text entry on now.
bool textEntryActive();

// The keyboard in use from now on (null: none; text entry then only records its state).
// Returns the one it replaces.
std::unique_ptr<TextEntryKeyboard> useTextEntryKeyboard(
    std::unique_ptr<TextEntryKeyboard> keyboard);

}  // namespace stagehand::platform
