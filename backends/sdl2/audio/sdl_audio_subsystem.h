// Holds SDL's audio subsystem open while it lives (SDL counts the holders). Main thread; every
// SDL audio object of this backend keeps one.
#pragma once

namespace stagehand::sdl2 {

class AudioSubsystem {
  public:
    AudioSubsystem();
    ~AudioSubsystem();
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    // False (logged) when SDL has no audio driver.
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

}  // namespace stagehand::sdl2
