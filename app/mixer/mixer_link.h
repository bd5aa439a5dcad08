// The mixer screen's link to the audio mixer: a weak reference to the audio system's mixer, so a
// component that outlives the audio system finds no mixer instead of a dangling one. Main thread
// only; a plain value that components keep as a field.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace stagehand {

class AudioContext;
class World;

class MixerLink {
  public:
    MixerLink() = default;
    // The mixer of the world's audio system; no mixer when the world has no audio system.
    static MixerLink of(const World& world);

    bool linked() const { return !context_.expired(); }
    // Sets an exposed parameter; false when there is no mixer or it has no parameter of that name.
    bool setParameter(std::string_view name, float value) const;
    // The parameter's value; none without a mixer or for an unknown name.
    std::optional<float> parameter(std::string_view name) const;

  private:
    std::weak_ptr<AudioContext> context_;
};

}  // namespace stagehand
