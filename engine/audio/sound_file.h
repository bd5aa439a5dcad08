// Reading clips from sound files (WAV, FLAC, Ogg Vorbis) and writing WAV files, through
// libsndfile. Main thread. Failures are logged and give no clip (or false), never an exception.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/sound_clip.h"

namespace stagehand {

// A clip from the resources, by path without extension ("Audio/Stem1"): .wav, .flac or .ogg.
std::shared_ptr<SoundClip> loadSoundClip(std::string_view resourcePath);
// The most samples (all channels) one clip holds: 64 Mi floats, 256 MB, about 11 minutes of
// 48 kHz stereo. Longer files are cut there, with a log line.
constexpr std::size_t kMaxClipSamples = std::size_t(64) * 1024 * 1024;

// A clip from a file on disk, named `name`. A file that cannot be decoded to its end keeps what
// was decoded (logged).
std::shared_ptr<SoundClip> readSoundFile(const std::filesystem::path& file, std::string name);
// Writes interleaved float samples as a 32-bit float WAV file.
bool writeWavFile(const std::filesystem::path& file, std::span<const float> interleaved,
                  int channels, int sampleRate);

}  // namespace stagehand
