// SDL event translation. Main thread only.
#include "backends/sdl2/input/sdl_event_source.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace stagehand {
namespace {

// Drains SDL's event queue into the engine's input events. poll() gets the window size, then
// passes each SDL event through translateSdlEvent(), which maps keys here, flips positions to a
// bottom-left origin and gives fingers small numbers from FingerNumbers. Events without an engine
// counterpart, such as keys not listed in this switch, come back as none and are dropped. The
// finger numbers are state kept between polls, so each event must be translated once and in order.
std::optional<Key> keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_F12:
            return Key::F12;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_DELETE:
            return Key::Delete;
        default:
            return std::nullopt;
    }
}

// SDL counts y down from the top edge: in a window 960 high, y 100 becomes 860.
Vec2 mousePoint(int x, int y, int height) {
    return {static_cast<float>(x), static_cast<float>(height - y)};
}

// Finger positions come as fractions of the window, from its top-left corner.
Vec2 fingerPoint(float x, float y, int width, int height) {
    // Half across and a quarter down a 540 x 960 window gives (270, 720).
    return {x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height)};
}

}  // namespace

// A number counts as taken while its finger is down and also while it waits in released_.
bool FingerNumbers::taken(int number) const {
    const auto live = [&](const auto& e) { return e.second == number; };
    return std::any_of(live_.begin(), live_.end(), live) ||
           std::find(released_.begin(), released_.end(), number) != released_.end();
}

// Gives a known finger its existing number, a new one the lowest number not taken. With fingers 1
// and 2 down, lifting 1 and touching again within the same poll gives 3; in a later poll the new
// finger would get 1.
int FingerNumbers::numberFor(std::int64_t finger) {
    for (const auto& [id, number] : live_)
        if (id == finger) return number;
    int number = 1;
    while (taken(number)) ++number;
    live_.push_back({finger, number});
    return number;
}

// The number is noted in released_ before the entry that holds it is erased. An unknown finger
// changes nothing.
void FingerNumbers::release(std::int64_t finger) {
    for (const auto& [id, number] : live_)
        if (id == finger) released_.push_back(number);
    std::erase_if(live_, [&](const auto& e) { return e.first == finger; });
}

std::optional<InputEvent> translateSdlEvent(const SDL_Event& e, int width, int height,
                                            FingerNumbers& fingers) {
    switch (e.type) {
        case SDL_QUIT:
            return InputEvent::closed();
        case SDL_WINDOWEVENT:
            // SDL sends this for every change of size, by the user or by the program, so its
            // separate resized event is not needed.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                return InputEvent::resized(e.window.data1, e.window.data2);
            // SDL by default also sends SDL_QUIT when the last window is closed, so one click can
            // yield two closed events.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return InputEvent::closed();
            return std::nullopt;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = keyOf(e.key.keysym.sym);
            if (!key) return std::nullopt;
            // SDL repeats key-down events while a key is held and the repeat flag is not looked
            // at, so a held key gives several keyDown events.
            return e.type == SDL_KEYDOWN ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key);
        }
        case SDL_TEXTINPUT:
            return InputEvent::typed(e.text.text);
        case SDL_TEXTEDITING:
            return InputEvent::composing(e.edit.text);
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::mouseMove(mousePoint(e.motion.x, e.motion.y, height));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            const Vec2 p = mousePoint(e.button.x, e.button.y, height);
            return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(p)
                                                 : InputEvent::mouseUp(p);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Looked up before the release below, so touchUp carries the same number as the
            // finger's touchDown.
            const int id = fingers.numberFor(e.tfinger.fingerId);
            const Vec2 p = fingerPoint(e.tfinger.x, e.tfinger.y, width, height);
            if (e.type == SDL_FINGERDOWN) return InputEvent::touchDown(id, p);
            if (e.type == SDL_FINGERMOTION) return InputEvent::touchMove(id, p);
            fingers.release(e.tfinger.fingerId);
            return InputEvent::touchUp(id, p);
        }
        default:
            return std::nullopt;
    }
}

// On failure initialised_ stays false, which makes poll() do nothing and keeps the destructor from
// quitting a subsystem this object does not hold.
SdlEventSource::SdlEventSource(WindowSizeReader windowSize) : windowSize_(std::move(windowSize)) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        log::error(std::string("SDL events could not start: ") + SDL_GetError());
        return;
    }
    initialised_ = true;
}

SdlEventSource::~SdlEventSource() {
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlEventSource::poll(std::vector<InputEvent>& out) {
    if (!initialised_) return;
    int width = 0, height = 0;
    // Read once per poll. Without a reader both stay 0 until a size event arrives.
    if (windowSize_) windowSize_(width, height);
    fingers_.nextPoll();
    fingers_.nextPoll();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Events queued after a resize must be flipped against the new height: once it drops from
        // 960 to 540, a click at y 100 is at 440, not 860.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            width = e.window.data1;
            height = e.window.data2;
        }
        // Events are appended in SDL's order; what the caller already had in out stays.
        if (auto event = translateSdlEvent(e, width, height, fingers_)) out.push_back(*event);
    }
}

}  // namespace stagehand
