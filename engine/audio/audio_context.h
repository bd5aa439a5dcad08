// The main-thread state of the audio system that components reach: the renderer and the command
// link to it, the spectrum analyzer, the current mixer and the voices with the group each is
// routed to. Owned by the AudioSystem through a shared pointer; sound sources keep a weak pointer,
// so a source outliving the system finds it gone instead of dangling. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/command_link.h"
#include "engine/audio/mixer.h"
#include "engine/audio/realtime/mix_renderer.h"
#include "engine/audio/realtime/voice.h"
#include "engine/audio/spectrum_analyzer.h"

namespace stagehand {

class AudioContext {
  public:
    explicit AudioContext(int sampleRate);
    AudioContext(const AudioContext&) = delete;
    AudioContext& operator=(const AudioContext&) = delete;

    int sampleRate() const { return renderer_.sampleRate(); }
    realtime::MixRenderer& renderer() { return renderer_; }
    CommandLink& link() { return link_; }
    SpectrumAnalyzer& analyzer() { return analyzer_; }
    // The same object for the system's life, whatever layouts are loaded.
    Mixer& mixer() { return mixer_; }

    // Replaces the mixer; every voice is routed again by its group name.
    void useMixer(const MixerLayout& layout);

    // Voices join with the name of their group ("" or an unknown name: the master). False, with
    // a log line, when the renderer has no room for another voice.
    bool addVoice(const std::shared_ptr<realtime::Voice>& voice, const std::string& group);
    void routeVoice(realtime::Voice& voice, const std::string& group);
    void removeVoice(const std::shared_ptr<realtime::Voice>& voice);
    std::size_t voiceCount() const { return routes_.size(); }

  private:
    int routeIndex(const std::string& group) const;
    void sendGraph();

    realtime::MixRenderer renderer_;
    CommandLink link_;
    SpectrumAnalyzer analyzer_;
    Mixer mixer_;
    std::map<realtime::Voice*, std::string> routes_;
};

}  // namespace stagehand
