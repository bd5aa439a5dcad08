// Main-thread audio state; see audio_context.h. Main thread.
#include "engine/audio/audio_context.h"

#include "engine/core/log.h"

namespace stagehand {

using realtime::AudioCommand;

AudioContext::AudioContext(int sampleRate)
    : renderer_(sampleRate), link_(renderer_), mixer_(plainMixerLayout(), sampleRate) {
    // Sent here so that the graph is queued ahead of any voice or route.
    sendGraph();
}

void AudioContext::sendGraph() {
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetGraph;
    // Only a raw pointer crosses over, so the graph must be kept alive here until the renderer has
    // moved on from it.
    c.graph = mixer_.graph().get();
    link_.send(c);
}

void AudioContext::useMixer(const MixerLayout& layout) {
    auto old = mixer_.replace(layout, sampleRate());
    sendGraph();
    // Retired after the new graph is sent, so the command that ends its use comes before its
    // release.
    link_.retire(std::move(old));
    // Group indices belong to one layout, so each voice's group name is looked up again in the new
    // one.
    for (auto& [voice, group] : routes_) routeVoice(*voice, group);
}

int AudioContext::routeIndex(const std::string& group) const {
    // A negative index means the master, for no group and for an unknown one.
    if (group.empty()) return -1;
    const int index = mixer_.groupIndex(group);
    if (index < 0)
        log::warning("Mixer '" + mixer_.name() + "' has no group '" + group +
                     "'; the source plays into the master");
    return index;
}

bool AudioContext::addVoice(const std::shared_ptr<realtime::Voice>& voice,
                            const std::string& group) {
    if (routes_.size() >= realtime::MixRenderer::kMaxVoices) {
        log::error("Too many sound sources (at most " +
                   std::to_string(realtime::MixRenderer::kMaxVoices) + "); this one stays silent");
        return false;
    }
    AudioCommand c;
    c.kind = AudioCommand::Kind::AddVoice;
    c.voice = voice.get();
    if (!link_.send(c)) return false;
    // Recorded once the link has taken the voice, and before routeVoice, which ignores voices not
    // in routes_.
    routes_[voice.get()] = group;
    routeVoice(*voice, group);
    return true;
}

void AudioContext::routeVoice(realtime::Voice& voice, const std::string& group) {
    auto it = routes_.find(&voice);
    if (it == routes_.end()) return;
    // The name is kept even if this mixer lacks the group, as a later mixer may have it.
    it->second = group;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetRoute;
    c.voice = &voice;
    c.route = routeIndex(group);
    link_.send(c);
}

void AudioContext::removeVoice(const std::shared_ptr<realtime::Voice>& voice) {
    // Erasing doubles as the check, so removing a voice twice does nothing.
    if (routes_.erase(voice.get()) == 0) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::RemoveVoice;
    c.voice = voice.get();
    link_.send(c);
    link_.retire(voice);
}

}  // namespace stagehand
