// Sound file reading and writing; see sound_file.h. Main thread.
#include "engine/audio/sound_file.h"

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand {

namespace {

struct FileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, FileCloser>;

}  // namespace

std::shared_ptr<SoundClip> readSoundFile(const std::filesystem::path& file, std::string name) {
    SF_INFO info{};
    SoundFileHandle handle(sf_open(file.string().c_str(), SFM_READ, &info));
    if (!handle) {
        log::error("Cannot read sound file '" + file.string() + "': " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        log::error("Sound file '" + file.string() + "' has no usable format");
        return nullptr;
    }
    std::vector<float> samples(std::size_t(info.frames) * std::size_t(info.channels));
    const sf_count_t read = sf_readf_float(handle.get(), samples.data(), info.frames);
    if (read < info.frames) {
        log::warning("Sound file '" + file.string() + "' ended early: " + std::to_string(read) +
                     " of " + std::to_string(info.frames) + " frames");
        samples.resize(std::size_t(read) * std::size_t(info.channels));
    }
    return std::make_shared<SoundClip>(std::move(name), std::move(samples), info.channels,
                                       info.samplerate);
}

std::shared_ptr<SoundClip> loadSoundClip(std::string_view resourcePath) {
    const ResourceFile found = resources::locate(resourcePath, {".wav", ".flac", ".ogg"});
    if (!found.ok()) {
        log::error("Sound clip '" + std::string(resourcePath) + "' not loaded: " + found.error);
        return nullptr;
    }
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
