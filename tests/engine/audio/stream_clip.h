// Test helper: a long Ogg Vorbis file of a few partials (so every frame differs from its
// neighbours), written into a folder, to read back whole and streamed. Main thread only.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace stagehand::testing {

inline std::filesystem::path writeStemFile(const std::filesystem::path& folder, double seconds,
                                           int channels, int rate) {
    const auto frames = std::size_t(seconds * rate);
    std::vector<float> s(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double t = double(i) / rate;
            s[i * std::size_t(channels) + std::size_t(c)] =
                float(0.3 * std::sin(2 * std::numbers::pi * (220 + 110 * c) * t) +
                      0.2 * std::sin(2 * std::numbers::pi * 1234.5 * t * (1 + 0.1 * std::sin(t))));
        }
    const auto file =
        folder / ("stem" + std::to_string(channels) + "-" + std::to_string(rate) + ".ogg");
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (f) {
        sf_writef_float(f, s.data(), sf_count_t(frames));
        sf_close(f);
    }
    return file;
}

}  // namespace stagehand::testing
