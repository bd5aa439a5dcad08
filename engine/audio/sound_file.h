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

// How a loaded clip is held: decoded whole in memory, or streamed (its file kept compressed in
// memory and decoded while it plays; for long clips such as a song's stems). A streamed clip no
// longer than twice its head is held whole all the same.
enum class ClipStorage { Whole, Streamed };

// A clip from the resources, by path without extension ("Audio/Stem1"): .wav, .flac or .ogg.
std::shared_ptr<SoundClip> loadSoundClip(std::string_view resourcePath,
                                         ClipStorage storage = ClipStorage::Whole);
// The most samples (all channels) one clip holds: 64 Mi floats, 256 MB, about 11 minutes of
// 48 kHz stereo. Longer files are cut there, with a log line.
constexpr std::size_t kMaxClipSamples = std::size_t(64) * 1024 * 1024;

// A clip from a file on disk, named `name`. A file that cannot be decoded to its end keeps what
// was decoded (logged).
std::shared_ptr<SoundClip> readSoundFile(const std::filesystem::path& file, std::string name);
// The same as a streamed clip: the file is read into memory (at most kMaxEncodedBytes) and
// decoded once to its end for its length and its first kStreamHeadSeconds.
std::shared_ptr<SoundClip> streamSoundFile(const std::filesystem::path& file, std::string name);
constexpr std::size_t kMaxEncodedBytes = std::size_t(256) * 1024 * 1024;
constexpr std::size_t kStreamHeadSeconds = 1;
// Writes interleaved float samples as a 32-bit float WAV file.
bool writeWavFile(const std::filesystem::path& file, std::span<const float> interleaved,
                  int channels, int sampleRate);

}  // namespace stagehand
