// The audio mixer as the app sees it: the groups of a layout and its exposed parameters, set and
// read by name. Setting a value clamps it to the parameter's range and hands it to the audio
// thread, which glides to it (no clicks). Main thread only; owned by the AudioContext for the
// audio system's life, so a reference to it stays good when another layout is loaded (the layout
// is replaced in place). The audio-thread groups live in graph().
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/mixer_layout.h"
#include "engine/audio/realtime/mix_graph.h"

namespace stagehand {

class Mixer {
  public:
    Mixer(const MixerLayout& layout, int sampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Takes another layout; returns the graph it replaces (the caller keeps it alive until the
    // audio thread has let go of it).
    std::shared_ptr<realtime::MixGraph> replace(const MixerLayout& layout, int sampleRate);

    const std::string& name() const { return name_; }

    // Sets an exposed parameter. False when no parameter has that name (nothing changes then).
    // A value that is not a number is refused with a log line (still true: the name exists).
    bool setParameter(std::string_view name, float value);
    // The value last set (or the layout's), or nothing for an unknown name.
    std::optional<float> parameter(std::string_view name) const;
    std::vector<std::string> parameterNames() const;

    // Groups, by name; -1 for an unknown name.
    int groupIndex(std::string_view group) const;
    std::size_t groupCount() const { return groupNames_.size(); }
    const std::string& groupName(std::size_t index) const { return groupNames_[index]; }
    // Any group's parameter directly (tools and tests); false for an unknown group.
    bool setGroupParameter(std::string_view group, realtime::GroupParameter p, float value);
    std::optional<float> groupParameter(std::string_view group, realtime::GroupParameter p) const;

    const std::shared_ptr<realtime::MixGraph>& graph() const { return graph_; }

  private:
    struct Binding {
        int group;
        realtime::GroupParameter parameter;
    };
    void write(int group, realtime::GroupParameter p, float value);

    std::string name_;
    std::vector<std::string> groupNames_;
    std::map<std::string, Binding, std::less<>> exposed_;
    std::shared_ptr<realtime::MixGraph> graph_;
};

}  // namespace stagehand
