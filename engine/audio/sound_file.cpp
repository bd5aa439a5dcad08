// Sound file reading and writing; see sound_file.h. Main thread.
#include "engine/audio/sound_file.h"

#include <sndfile.h>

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
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SoundFileHandle handle(sf_open(file.string().c_str(), SFM_WRITE, &info));
    if (!handle) {
        log::error("Cannot write sound file '" + file.string() + "': " + sf_strerror(nullptr));
        return false;
    }
    const auto frames = sf_count_t(interleaved.size() / std::size_t(channels));
    if (sf_writef_float(handle.get(), interleaved.data(), frames) != frames) {
        log::error("Writing sound file '" + file.string() +
                   "' failed: " + sf_strerror(handle.get()));
        return false;
    }
    return true;
}

}  // namespace stagehand
