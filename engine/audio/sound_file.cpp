// Sound file reading and writing; see sound_file.h. Main thread.
#include "engine/audio/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand {

namespace {

struct FileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, FileCloser>;

// The format checks every reader makes; false (logged) when the file has no usable format.
bool usableFormat(const SF_INFO& info, const std::string& file) {
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 || info.frames < 0) {
        log::error("Sound file '" + file + "' has no usable format");
        return false;
    }
    return true;
}

// Decodes an open file to its end, at most kMaxClipSamples, handing each piece to take(samples,
// frames), and logs a file that is cut, damaged or shorter than its header says. Reads in pieces
// rather than trusting the header's length: a damaged file may claim more than it holds, or more
// than memory allows. Returns the frames decoded.
template <class Take>
std::size_t decodeWhole(SNDFILE* handle, const SF_INFO& info, const std::string& file, Take take) {
    const auto channels = std::size_t(info.channels);
    const std::size_t maxFrames = kMaxClipSamples / channels;
    constexpr sf_count_t kChunkFrames = 65536;
    std::vector<float> chunk(std::size_t(kChunkFrames) * channels);
    std::size_t frames = 0;
    while (frames < maxFrames) {
        const auto want = sf_count_t(std::min<std::size_t>(kChunkFrames, maxFrames - frames));
        const sf_count_t got = sf_readf_float(handle, chunk.data(), want);
        if (got <= 0) break;
        take(chunk.data(), std::size_t(got));
        frames += std::size_t(got);
    }
    if (frames == maxFrames && sf_readf_float(handle, chunk.data(), 1) > 0)
        log::warning("Sound file '" + file + "' is longer than the " +
                     std::to_string(kMaxClipSamples) + " samples a clip may hold; the rest is cut");
    else if (sf_error(handle) != SF_ERR_NO_ERROR)
        log::warning("Sound file '" + file + "' could not be decoded to its end (" +
                     sf_strerror(handle) + "): " + std::to_string(frames) + " of " +
                     std::to_string(info.frames) + " frames are played");
    else if (sf_count_t(frames) < info.frames)
        log::warning("Sound file '" + file + "' ends early: " + std::to_string(frames) + " of " +
                     std::to_string(info.frames) + " frames are played");
    return frames;
}

}  // namespace

std::shared_ptr<SoundClip> readSoundFile(const std::filesystem::path& file, std::string name) {
    if (const std::string why = unreadableFileReason(file); !why.empty()) {
        log::error("Cannot read sound file '" + file.string() + "': " + why);
        return nullptr;
    }
    SF_INFO info{};
    SoundFileHandle handle(sf_open(file.string().c_str(), SFM_READ, &info));
    if (!handle) {
        log::error("Cannot read sound file '" + file.string() + "': " + sf_strerror(nullptr));
        return nullptr;
    }
    if (!usableFormat(info, file.string())) return nullptr;
    const auto channels = std::size_t(info.channels);
    std::vector<float> samples;
    // The header's length is a hint: reserve at most a minute's worth up front.
    samples.reserve(std::min({std::size_t(info.frames), kMaxClipSamples / channels,
                              std::size_t(info.samplerate) * 60}) *
                    channels);
    decodeWhole(handle.get(), info, file.string(), [&](const float* piece, std::size_t frames) {
        samples.insert(samples.end(), piece, piece + frames * channels);
    });
    return std::make_shared<SoundClip>(std::move(name), std::move(samples), info.channels,
                                       info.samplerate);
}

std::shared_ptr<SoundClip> streamSoundFile(const std::filesystem::path& file, std::string name) {
    auto encoded = std::make_shared<EncodedSound>();
    encoded->file = file.string();
    FileText read = readFileText(file, kMaxEncodedBytes);
    if (!read.ok()) {
        log::error("Cannot read sound file '" + encoded->file + "': " + read.error);
        return nullptr;
    }
    encoded->bytes = std::move(read.text);
    std::vector<float> kept;
    std::size_t frames = 0;
    int channels = 0, rate = 0;
    {
        const EncodedSoundReader reader(*encoded);
        if (!reader.handle()) {
            log::error("Cannot read sound file '" + encoded->file + "': " + sf_strerror(nullptr));
            return nullptr;
        }
        const SF_INFO& info = reader.info();
        if (!usableFormat(info, encoded->file)) return nullptr;
        channels = info.channels;
        rate = info.samplerate;
        // Decoded once to its end, for its exact length and the log lines a whole clip gives;
        // only the first frames are kept.
        const std::size_t keep = kStreamHeadSeconds * std::size_t(rate) * 2 * std::size_t(channels);
        frames = decodeWhole(
            reader.handle(), info, encoded->file, [&](const float* piece, std::size_t n) {
                const std::size_t take = std::min(n * std::size_t(channels), keep - kept.size());
                kept.insert(kept.end(), piece, piece + take);
            });
    }
    // A clip no longer than twice its head is played whole.
    if (frames * std::size_t(channels) <= kept.size())
        return std::make_shared<SoundClip>(std::move(name), std::move(kept), channels, rate);
    kept.resize(kStreamHeadSeconds * std::size_t(rate) * std::size_t(channels));
    kept.shrink_to_fit();
    return std::make_shared<SoundClip>(std::move(name), std::move(encoded), std::move(kept), frames,
                                       channels, rate);
}

std::shared_ptr<SoundClip> loadSoundClip(std::string_view resourcePath, ClipStorage storage) {
    const ResourceFile found = resources::locate(resourcePath, {".wav", ".flac", ".ogg"});
    if (!found.ok()) {
        log::error("Sound clip '" + std::string(resourcePath) + "' not loaded: " + found.error);
        return nullptr;
    }
    if (storage == ClipStorage::Streamed)
        return streamSoundFile(found.path, std::string(resourcePath));
    return readSoundFile(found.path, std::string(resourcePath));
}

bool writeWavFile(const std::filesystem::path& file, std::span<const float> interleaved,
                  int channels, int sampleRate) {
    if (channels < 1 || sampleRate < 1) {
        log::error("Cannot write '" + file.string() + "': bad format");
        return false;
    }
    // The standard header of a float WAV: an 18-byte format chunk (with its empty extension
    // size) and a fact chunk with the frame count, which every common tool reads without a
    // warning. Written by hand: the sound file library writes a 16-byte format chunk.
    const auto frames = static_cast<std::uint32_t>(interleaved.size() / std::size_t(channels));
    const std::uint32_t dataBytes = frames * std::uint32_t(channels) * 4;
    std::string header;
    auto u16 = [&](std::uint32_t v) {
        header.push_back(char(v & 0xff));
        header.push_back(char((v >> 8) & 0xff));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    header += "RIFF";
    u32(4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    header += "WAVEfmt ";
    u32(18);
    u16(3);  // IEEE float
    u16(std::uint32_t(channels));
    u32(std::uint32_t(sampleRate));
    u32(std::uint32_t(sampleRate) * std::uint32_t(channels) * 4);
    u16(std::uint32_t(channels) * 4);
    u16(32);
    u16(0);  // no extension
    header += "fact";
    u32(4);
    u32(frames);
    header += "data";
    u32(dataBytes);

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(header.data(), std::streamsize(header.size()));
    std::vector<char> sample(4);
    for (std::size_t i = 0; i < std::size_t(frames) * std::size_t(channels); ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &interleaved[i], 4);
        for (int b = 0; b < 4; ++b) sample[std::size_t(b)] = char((bits >> (8 * b)) & 0xff);
        out.write(sample.data(), 4);
    }
    out.flush();
    if (!out) {
        log::error("Writing sound file '" + file.string() + "' failed");
        return false;
    }
    return true;
}

}  // namespace stagehand
