// The transport state on screen.
#include "app/mixer/transport_display.h"

namespace stagehand {

void TransportDisplay::onFrame() {
    const StartPlayback* t = transport.get();
    if (!t) return;
    using State = StartPlayback::State;
    const State state = t->state();
    if (TextLabel* text = stateText.get())
        text->text = state == State::Playing  ? "Playing"
                     : state == State::Paused ? "Paused"
                                              : "Stopped";
    auto mark = [&](Ref<UiImage>& button, State of) {
        if (UiImage* image = button.get()) image->color = state == of ? highlight : normal;
    };
    mark(playButton, State::Playing);
    mark(pauseButton, State::Paused);
    mark(stopButton, State::Stopped);
}

}  // namespace stagehand
