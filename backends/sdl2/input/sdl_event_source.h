// The desktop's input events through SDL2: keys, typed text (and an input method's composition),
// the mouse (its primary button), fingers and the window's resize and close, turned into the
// engine's input events with positions in pixels from the window's bottom-left corner. Main thread
// only. The source keeps SDL's event subsystem open while it lives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/input/input_event.h"

union SDL_Event;

namespace stagehand {

// The window's size in pixels, read at each event (it changes when the window is resized).
using WindowSizeReader = std::function<void(int& width, int& height)>;

// Gives SDL's 64-bit finger ids small numbers of their own (1, 2, ...). A lifted finger's number
// is free again from the next poll on, so that its end and a new finger never share a frame.
class FingerNumbers {
  public:
    int numberFor(std::int64_t finger);
    void release(std::int64_t finger);
    // A new poll begins: numbers released before it are free.
    void nextPoll() { released_.clear(); }

  private:
    bool taken(int number) const;
    std::vector<std::pair<std::int64_t, int>> live_;
    std::vector<int> released_;
};

// The engine's event for one SDL event, or none for events it does not use (and for the mouse
// events SDL makes up from fingers).
std::optional<InputEvent> translateSdlEvent(const SDL_Event& event, int windowWidth,
                                            int windowHeight, FingerNumbers& fingers);

class SdlEventSource : public InputEventSource {
  public:
    explicit SdlEventSource(WindowSizeReader windowSize);
    ~SdlEventSource() override;
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    void poll(std::vector<InputEvent>& out) override;

  private:
    WindowSizeReader windowSize_;
    FingerNumbers fingers_;
    bool initialised_ = false;
};

}  // namespace stagehand
