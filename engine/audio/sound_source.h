// A sound source on a scene object: plays a clip (looping or not) at a volume, a stereo pan and a
// mute state, into a group of the mixer (or the master), and keeps its most recent output (after
// volume, pan and mute) for sample and spectrum reads. Playing starts from the beginning, at once
// or after a delay counted in output samples; pause, resume and stop act at the start of the next
// audio block (sample-exactly with a frame-driven device).
//
// Main thread only. The source owns its audio-thread voice and shares its clip; both are handed
// back to the audio system when the source goes, which frees them once the audio thread has let
// go. Without an audio system in the world the source logs once and stays silent (it joins a
// system added later at its next play). A streamed clip is decoded for this source alone, into a
// stream that the audio system's feeder keeps filled.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/sound_clip.h"
#include "engine/audio/spectrum_window.h"
#include "engine/core/component.h"

namespace stagehand {

class AudioContext;
class StreamDecoder;
class StreamFeeder;
namespace realtime {
class SignalFeed;
class Voice;
class VoiceInsert;
}  // namespace realtime

class SoundSource : public Component {
    STAGEHAND_COMPONENT(SoundSource)

  public:
    SoundSource() = default;
    SoundSource(const SoundSource& other);
    ~SoundSource() override;

    // ---- Settings ----
    // A new clip stops playback. Null: no clip.
    void setClip(std::shared_ptr<SoundClip> clip);
    const std::shared_ptr<SoundClip>& clip() const { return clip_; }
    // A signal computed while it plays (mono, at the output's rate, endless) instead of a clip;
    // it replaces the clip (and a clip replaces it), and stops playback. Null: none. A feed is
    // one voice's: a copy of the source has no signal.
    void setSignal(std::shared_ptr<realtime::SignalFeed> signal);
    const std::shared_ptr<realtime::SignalFeed>& signal() const { return signal_; }
    void setLoop(bool loop);
    bool loop() const { return loop_; }
    // Linear volume 0 .. 1 (clamped).
    void setVolume(float volume);
    float volume() const { return volume_; }
    // -1 (left) .. 1 (right), constant-power (clamped).
    void setPan(float pan);
    float pan() const { return pan_; }
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // The mixer group it plays into; "" for the master.
    void setOutputGroup(std::string group);
    const std::string& outputGroup() const { return group_; }
    // What the source plays goes through the insert (null: none) before its output and tap; it
    // runs from now on, playing or not. Owned by this source alone: a copy starts without one.
    void setInsert(std::shared_ptr<realtime::VoiceInsert> insert);
    const std::shared_ptr<realtime::VoiceInsert>& insert() const { return insert_; }
    // Start playing when the component starts.
    bool playOnStart = false;

    // ---- Transport ----
    void play();
    // Starts from the beginning after `seconds` (rounded to output samples).
    void playDelayed(float seconds);
    void pause();
    void resume();
    void stop();
    // True from play() (also while a delay runs) until pause(), stop() or the end of a clip that
    // does not loop; resume() makes it true again.
    bool isPlaying() const;
    // Playback position in samples of the clip (frames), and in seconds.
    std::int64_t position() const;
    double positionSeconds() const;

    // ---- What it plays ----
    // The most recent out.size() output samples of a channel (0 left, 1 right), oldest first.
    // False (out zeroed) without an audio system or for another channel.
    bool outputSamples(std::span<float> out, int channel) const;
    // Frames of output kept since the source joined the audio system, and a gap-free read of
    // them: frames [first, first + frames) of both channels interleaved into out, those no
    // longer (or not yet) held reading 0; returns how many were missing (all of them without an
    // audio system).
    std::uint64_t outputFrames() const;
    std::size_t copyOutput(std::uint64_t first, std::size_t frames, float* interleavedOut) const;
    // The magnitude spectrum of that output (see SpectrumAnalyzer for bins and scaling).
    bool spectrum(std::span<float> out, int channel, SpectrumWindow window) const;

    void onCreated() override;
    void onStart() override;
    void onDestroyed() override;

  private:
    enum class Transport { None, Play, Pause, Resume, Stop };

    // Joins the world's audio system (at creation, or at the first transport call when the
    // system came later).
    void attach();
    // The object named in log lines (none before the source is on one).
    const SceneObject* where() const;
    std::shared_ptr<AudioContext> connect() const;
    void disconnect();
    void sendClip();
    void sendInsert();
    void sendTransport(Transport t, std::int64_t delayFrames = 0);
    void pushSettings();

    // Whether there is anything to play (a clip or a signal); logs when not.
    bool playable() const;

    std::shared_ptr<SoundClip> clip_;
    std::shared_ptr<realtime::SignalFeed> signal_;
    std::shared_ptr<realtime::VoiceInsert> insert_;
    bool loop_ = false;
    float volume_ = 1;
    float pan_ = 0;
    bool muted_ = false;
    std::string group_;

    std::weak_ptr<AudioContext> context_;
    std::weak_ptr<StreamFeeder> streams_;
    std::shared_ptr<realtime::Voice> voice_;
    std::shared_ptr<StreamDecoder> decoder_;  // a streamed clip's, for this source's voice
    Transport lastTransport_ = Transport::None;
    std::uint64_t transportSerial_ = 0;
    bool expectPlaying_ = false;
    bool created_ = false;  // onCreated has run: the source is on an object of a world
    mutable bool warnedNoSystem_ = false;
};

}  // namespace stagehand
