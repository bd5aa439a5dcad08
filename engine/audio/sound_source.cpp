// Sound sources; see sound_source.h. Main thread.
#include "engine/audio/sound_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_context.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/number_text.h"
#include "engine/audio/realtime/signal_feed.h"
#include "engine/audio/stream_feeder.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

using realtime::AudioCommand;

// The clip is shared with the copy, but voice, context, decoder and created_ start at their
// defaults, so the copy makes its own voice once its own onCreated runs.
SoundSource::SoundSource(const SoundSource& other)
    : Component(other),
      playOnStart(other.playOnStart),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      pan_(other.pan_),
      muted_(other.muted_),
      group_(other.group_) {}

SoundSource::~SoundSource() {
    disconnect();
}

// Doesn't join anything, which is attach's work: it locks the weak context and gives null when
// that is gone. The warning waits for created_, and its flag is mutable because const queries come
// through here.
std::shared_ptr<AudioContext> SoundSource::connect() const {
    auto context = context_.lock();
    if (!context && !warnedNoSystem_ && created_) {
        warnedNoSystem_ = true;
        log::warning("Sound source has no audio system; it stays silent", where());
    }
    return context;
}

const SceneObject* SoundSource::where() const {
    return created_ ? &object() : nullptr;
}

void SoundSource::onCreated() {
    created_ = true;
    attach();
}

void SoundSource::attach() {
    // Before onCreated the source may not be on an object of a world yet.
    if (voice_ || !created_) return;
    AudioSystem* system = world().service<AudioSystem>();
    if (!system) {
        connect();  // logs once
        return;
    }
    auto context = system->context();
    context_ = context;
    streams_ = system->streams();
    auto voice = std::make_shared<realtime::Voice>(context->sampleRate());
    // A refused voice leaves voice_ null, so the next transport call runs attach again from the
    // start.
    if (!context->addVoice(voice, group_)) {
        context_.reset();
        return;
    }
    // Has to be set before the calls below, which return early without a voice. They pass on what
    // the setters could only store until now.
    voice_ = std::move(voice);
    pushSettings();
    sendClip();
    if (insert_) sendInsert();
}

void SoundSource::onStart() {
    if (playOnStart) play();
}

void SoundSource::onDestroyed() {
    disconnect();
}

// Runs from onDestroyed and again from the destructor; the cleared voice_ makes the second call do
// nothing.
void SoundSource::disconnect() {
    if (!voice_) return;
    if (auto context = context_.lock()) {
        // Commands gave the audio thread raw pointers, so the voice is removed first and what it
        // reads is then retired through the link, not just released here.
        context->removeVoice(voice_);
        if (clip_) context->link().retire(clip_);
        if (signal_) context->link().retire(signal_);
        if (insert_) context->link().retire(insert_);
        if (decoder_) context->link().retire(std::move(decoder_));
    }
    decoder_.reset();
    voice_.reset();
    context_.reset();
}

void SoundSource::pushSettings() {
    if (!voice_) return;
    voice_->setVolume(volume_);
    voice_->setPan(pan_);
    voice_->setMuted(muted_);
}

// Describes the current clip, signal or neither to the voice, then repeats the loop flag, which a
// voice made after setLoop has not heard yet.
void SoundSource::sendClip() {
    auto context = context_.lock();
    if (!context || !voice_) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetClip;
    c.voice = voice_.get();
    // The voice may still be reading the old decoder's stream, so it is kept alive here and
    // retired only after the command that replaces it.
    std::shared_ptr<StreamDecoder> old = std::move(decoder_);
    if (clip_) c.clip = clip_->data();
    if (signal_) {
        c.clip.signal = signal_.get();
        c.clip.channels = 1;
        c.clip.sampleRate = context->sampleRate();
    }
    if (clip_ && clip_->streamed()) {
        // Each send makes a fresh decoder, so a streamed clip starts on a new stream; only a raw
        // pointer to that stream goes into the command.
        decoder_ = std::make_shared<StreamDecoder>(clip_);
        if (auto streams = streams_.lock()) streams->add(decoder_);
        c.clip.stream = &decoder_->stream();
    }
    context->link().send(c);
    if (old) context->link().retire(std::move(old));
    c.kind = AudioCommand::Kind::SetLoop;
    c.flag = loop_;
    context->link().send(c);
    // Recorded as a stop under the newest serial: until the audio thread gets there, isPlaying
    // gives false and position 0 instead of the previous clip's values.
    expectPlaying_ = false;
    lastTransport_ = Transport::Stop;
    transportSerial_ = context->link().lastSerial();
}

void SoundSource::setClip(std::shared_ptr<SoundClip> clip) {
    // Setting the same clip again leaves playback alone. The signal test matters for null: while a
    // signal is set clip_ is null too, and setClip(nullptr) must still remove the signal.
    if (clip == clip_ && !signal_) return;
    // Held past sendClip so the last reference cannot go while the voice still reads the clip; the
    // link takes it over afterwards.
    std::shared_ptr<SoundClip> old = std::move(clip_);
    std::shared_ptr<realtime::SignalFeed> oldSignal = std::move(signal_);
    clip_ = std::move(clip);
    sendClip();
    if (auto context = context_.lock()) {
        if (old) context->link().retire(std::move(old));
        if (oldSignal) context->link().retire(std::move(oldSignal));
    }
}

void SoundSource::setSignal(std::shared_ptr<realtime::SignalFeed> signal) {
    // With a clip set, signal_ is already null, so setSignal(nullptr) returns here and the clip
    // stays.
    if (signal == signal_) return;
    std::shared_ptr<SoundClip> oldClip = std::move(clip_);
    std::shared_ptr<realtime::SignalFeed> old = std::move(signal_);
    signal_ = std::move(signal);
    sendClip();
    if (auto context = context_.lock()) {
        if (oldClip) context->link().retire(std::move(oldClip));
        if (old) context->link().retire(std::move(old));
    }
}

bool SoundSource::playable() const {
    if (clip_ || signal_) return true;
    log::warning("Sound source has no clip; nothing plays", where());
    return false;
}

// A null insert_ is sent as well, which is how setInsert takes an insert off the voice.
void SoundSource::sendInsert() {
    auto context = context_.lock();
    if (!context || !voice_) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetInsert;
    c.voice = voice_.get();
    c.insert = insert_.get();
    context->link().send(c);
}

void SoundSource::setInsert(std::shared_ptr<realtime::VoiceInsert> insert) {
    if (insert == insert_) return;
    std::shared_ptr<realtime::VoiceInsert> old = std::move(insert_);
    insert_ = std::move(insert);
    sendInsert();
    if (auto context = context_.lock(); context && old) context->link().retire(std::move(old));
}

void SoundSource::setLoop(bool loop) {
    loop_ = loop;
    auto context = context_.lock();
    if (!context || !voice_) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetLoop;
    c.voice = voice_.get();
    c.flag = loop;
    context->link().send(c);
}

void SoundSource::setVolume(float volume) {
    // std::clamp would let NaN through, as its comparisons with NaN are all false; infinities
    // clamp normally.
    if (std::isnan(volume)) {
        log::warning("Sound source volume NaN ignored", where());
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    pushSettings();
}

void SoundSource::setPan(float pan) {
    if (std::isnan(pan)) {
        log::warning("Sound source pan NaN ignored", where());
        return;
    }
    pan_ = std::clamp(pan, -1.0f, 1.0f);
    pushSettings();
}

void SoundSource::setMuted(bool muted) {
    muted_ = muted;
    pushSettings();
}

void SoundSource::setOutputGroup(std::string group) {
    group_ = std::move(group);
    // Without a voice the name is only stored, and attach hands it to addVoice later.
    if (auto context = context_.lock(); context && voice_) context->routeVoice(*voice_, group_);
}

void SoundSource::sendTransport(Transport t, std::int64_t delayFrames) {
    attach();  // an audio system added after this source was made
    auto context = connect();
    if (!context || !voice_) return;
    AudioCommand c;
    c.voice = voice_.get();
    c.frames = delayFrames;
    switch (t) {
        case Transport::Play:
            c.kind = AudioCommand::Kind::Play;
            break;
        case Transport::Pause:
            c.kind = AudioCommand::Kind::Pause;
            break;
        case Transport::Resume:
            c.kind = AudioCommand::Kind::Resume;
            break;
        case Transport::Stop:
        case Transport::None:
            c.kind = AudioCommand::Kind::Stop;
            break;
    }
    // If the command was not sent, the expected state and serial stay as they were, so isPlaying
    // and position don't report a change that won't happen.
    if (!context->link().send(c)) return;
    // What the source will be doing once the audio thread has the command.
    switch (t) {
        case Transport::Play:
            expectPlaying_ = true;
            break;
        case Transport::Resume:
            // Resume takes effect only after a pause: play, pause, resume expects true, while
            // stop, resume stays false. This reads the previous transport, so lastTransport_ is
            // updated after the switch.
            expectPlaying_ = expectPlaying_ || lastTransport_ == Transport::Pause;
            break;
        case Transport::Pause:
        case Transport::Stop:
        case Transport::None:
            expectPlaying_ = false;
            break;
    }
    lastTransport_ = t;
    transportSerial_ = context->link().lastSerial();
}

void SoundSource::play() {
    if (!playable()) return;
    sendTransport(Transport::Play);
}

void SoundSource::playDelayed(float seconds) {
    if (!playable()) return;
    // Written as a negation so that NaN is caught along with negative delays.
    if (!(seconds >= 0)) {
        log::warning("Sound source delay " + numberText(double(seconds)) + " s; playing at once",
                     where());
        seconds = 0;
    }
    // Joins now because the delay needs the output's sample rate; the attach inside sendTransport
    // then returns at once. At 48000 Hz, 0.5 s gives 24000 frames.
    attach();
    auto context = connect();
    if (!context) return;
    const auto frames = std::llround(double(seconds) * context->sampleRate());
    sendTransport(Transport::Play, frames);
}

void SoundSource::pause() {
    sendTransport(Transport::Pause);
}
void SoundSource::resume() {
    sendTransport(Transport::Resume);
}
void SoundSource::stop() {
    sendTransport(Transport::Stop);
}

bool SoundSource::isPlaying() const {
    auto context = context_.lock();
    if (!context || !voice_) return false;
    // Until the audio thread has applied the last transport command, the voice's published state
    // is out of date, so the expected one answers. After that the voice does, which also covers a
    // clip that ran out.
    if (!context->link().applied(transportSerial_)) return expectPlaying_;
    return voice_->publishedPlaying();
}

std::int64_t SoundSource::position() const {
    auto context = context_.lock();
    if (!context || !voice_) return 0;
    const bool pending = !context->link().applied(transportSerial_);
    // A pending play or stop will put the position at the beginning, so the old one is not shown.
    // A pending pause or resume keeps the published position.
    if (pending && (lastTransport_ == Transport::Play || lastTransport_ == Transport::Stop))
        return 0;
    return voice_->publishedPosition();
}

double SoundSource::positionSeconds() const {
    auto context = context_.lock();
    // Positions count clip frames, so the clip's own rate applies, or the output's for a signal.
    // With neither, the rate is 0 and the check below avoids dividing by it.
    const int rate = clip_ ? clip_->sampleRate() : signal_ && context ? context->sampleRate() : 0;
    if (rate <= 0) return 0;
    return double(position()) / rate;
}

bool SoundSource::outputSamples(std::span<float> out, int channel) const {
    if (!voice_ || !connect() || !voice_->tap().latest(out, channel)) {
        std::fill(out.begin(), out.end(), 0.0f);
        return false;
    }
    return true;
}

std::uint64_t SoundSource::outputFrames() const {
    return voice_ && connect() ? voice_->tap().framesWritten() : 0;
}

std::size_t SoundSource::copyOutput(std::uint64_t first, std::size_t frames,
                                    float* interleavedOut) const {
    // The caller's buffer must hold frames times kChannels floats; without a voice they are all
    // zeroed and every frame counts as missing.
    if (!voice_ || !connect()) {
        std::fill_n(interleavedOut, frames * realtime::SampleTap::kChannels, 0.0f);
        return frames;
    }
    return voice_->tap().copyRange(first, frames, interleavedOut);
}

bool SoundSource::spectrum(std::span<float> out, int channel, SpectrumWindow window) const {
    // The analyzer belongs to the context, so the context is needed here as well as the voice
    // whose tap is read.
    auto context = connect();
    if (!context || !voice_) {
        std::fill(out.begin(), out.end(), 0.0f);
        return false;
    }
    return context->analyzer().compute(voice_->tap(), channel, out, window);
}

}  // namespace stagehand
