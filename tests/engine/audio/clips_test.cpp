// Clips from resources (WAV, FLAC, Ogg Vorbis) and what happens when one is missing.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/sound_file.h"
#include "engine/resources/resources.h"
#include "offline_audio.h"
#include "tests/support/temp_folder.h"

namespace stagehand::testing {
namespace {

// Writes interleaved samples through libsndfile, so the size of the vector must be a multiple of
// the channel count. It returns void because ASSERT_NE needs that; a failure there leaves only
// this helper, and the calling test goes on.
void writeFile(const std::filesystem::path& file, int format, const std::vector<float>& samples,
               int channels, int rate) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    // There is no handle to ask after a failed open, so the error text is fetched with a null one.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // The count is in frames, not samples: 8820 stereo floats are 4410 frames.
    sf_writef_float(f, samples.data(), sf_count_t(samples.size() / std::size_t(channels)));
    // Closing completes the file, so it must come before the callers read it or cut it short.
    sf_close(f);
}

TEST(Clips, LoadedByPathWithoutExtensionInEachFormat) {
    const testing::TempFolder rootFolder("clips");
    const auto& root = rootFolder.path();
    std::filesystem::create_directories(root / "Audio");
    // The clip paths below are relative to this root, so it must be set before the first load.
    resources::setRoot(root);
    std::vector<float> sine(4410 * 2);
    // Both channels carry the same sine; frame i sits at 2 * i and 2 * i + 1.
    for (std::size_t i = 0; i < 4410; ++i)
        sine[2 * i] = sine[2 * i + 1] = 0.5f * float(std::sin(0.05 * double(i)));
    struct Case {
        const char* name;
        const char* extension;
        int format;
        float tolerance;
    };
    // The tolerance follows the format: float WAV keeps samples exactly, 16-bit FLAC rounds to
    // steps of 1/32768 (about 3e-5), and Vorbis is lossy.
    for (const Case c : {Case{"Wave", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
                         Case{"Lossless", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-4f},
                         Case{"Vorbis", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05f}}) {
        writeFile(root / "Audio" / (std::string(c.name) + c.extension), c.format, sine, 2, 44100);
        auto clip = loadSoundClip(std::string("Audio/") + c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_EQ(clip->frames(), 4410u) << c.name;
        // Frame 1000 of channel 1 is interleaved sample 2 * 1000 + 1 = 2001.
        EXPECT_NEAR(clip->sample(1000, 1), sine[2001], c.tolerance + 1e-7f) << c.name;
        EXPECT_EQ(clip->sample(99999, 0), 0.0f);  // past the end reads 0
        // A channel the clip does not have reads 0 as well.
        EXPECT_EQ(clip->sample(0, 5), 0.0f);
    }
}

TEST(Clips, AWrittenWavHasTheStandardFloatHeaderAndReadsBackExactly) {
    const testing::TempFolder fileFolder("written");
    const auto file = fileFolder / "written.wav";
    // Three stereo frames. Stored as floats they lose nothing, so they can be compared for
    // equality at the end.
    const std::vector<float> samples{0.5f, -0.25f, 1.0f, -1.0f, 0.125f, 0.0f};
    ASSERT_TRUE(writeWavFile(file, samples, 2, 48000));
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The header takes 58 bytes: 12 for RIFF and WAVE, 8 + 18 for the format chunk, 12 for the
    // fact chunk and 8 for the head of the data chunk.
    ASSERT_GE(bytes.size(), 58u);
    // The explicit lengths here and below keep the zero bytes; without them the string would end
    // at the first one.
    EXPECT_EQ(bytes.substr(12, 8), std::string("fmt \x12\0\0\0", 8)) << "an 18-byte format";
    EXPECT_EQ(bytes.substr(20, 2), std::string("\x03\0", 2)) << "IEEE float";
    // The fact chunk follows the format chunk at 12 + 8 + 18 = 38. It holds 4 bytes, low byte
    // first: the 3 frames, not the 6 samples.
    EXPECT_EQ(bytes.substr(38, 12), std::string("fact\x04\0\0\0\x03\0\0\0", 12));
    auto clip = readSoundFile(file, "written");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(clip->sample(i, 0), samples[2 * i]);
        EXPECT_EQ(clip->sample(i, 1), samples[2 * i + 1]);
    }
}

TEST(Clips, AMissingClipLogsAndPlaysNothing) {
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    // Made before the load, so that its log capture sees the message about the missing clip.
    OfflineAudio audio;
    auto clip = loadSoundClip("Audio/NoSuchStem");
    EXPECT_FALSE(clip);
    EXPECT_TRUE(audio.logs.contains("Sound clip 'Audio/NoSuchStem' not loaded"));
    // A source may be given a null clip: play() then logs and leaves it stopped.
    auto& s = audio.source(clip);
    s.play();
    EXPECT_TRUE(audio.logs.contains("has no clip; nothing plays"));
    EXPECT_FALSE(s.isPlaying());
    // Rendering two frames shows that nothing starts late either.
    audio.frames(2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(rms(audio.output(kFrameSamples)), 0.0);
}

TEST(Clips, AFileThatIsNotSoundIsRefused) {
    const testing::TempFolder fileFolder("not_sound");
    const auto file = fileFolder / "not_sound.wav";
    {
        // The name ends in .wav, so the refusal must come from the content. The file is closed
        // before it is read, since the text may sit in the buffer until then.
        std::FILE* f = std::fopen(file.string().c_str(), "w");
        std::fputs("this is text", f);
        std::fclose(f);
    }
    LogCapture logs;
    EXPECT_FALSE(readSoundFile(file, "text"));
    EXPECT_TRUE(logs.contains("Cannot read sound file"));
}

// Files cut short or damaged after a good start: what could be decoded plays, with one warning;
// paths that are not files are refused before the decoder sees them.
TEST(Clips, DamagedFilesKeepWhatDecodes) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "stagehand_damaged";
    std::filesystem::create_directories(dir);
    std::vector<float> sine(48000 * 2);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * float(std::sin(0.01 * double(i)));
    struct Case {
        const char* name;
        int format;
        double keptShare;  // of the file's bytes
    };
    // (A WAV file cut short only reads as shorter: its length comes from the file's size.)
    for (const Case c : {Case{"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.5},
                         Case{"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.5}}) {
        const auto file = dir / c.name;
        writeFile(file, c.format, sine, 2, 48000);
        // Cuts off the tail and keeps the start, so the decoder can open the file and runs out of
        // data part way.
        std::filesystem::resize_file(
            file, std::uintmax_t(double(std::filesystem::file_size(file)) * c.keptShare));
        // A new capture for each case, so the count of one warning covers this file alone.
        LogCapture logs;
        const auto clip = readSoundFile(file, c.name);
        if (!clip) {  // a decoder may refuse the file outright: that is logged too
            EXPECT_TRUE(logs.contains("Cannot read sound file")) << c.name;
            continue;
        }
        EXPECT_GT(clip->frames(), 0u) << c.name;
        // One second was written, 48000 frames; fewer must come back, as half the bytes are gone.
        EXPECT_LT(clip->frames(), 48000u) << c.name;
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u) << c.name;
        EXPECT_TRUE(logs.contains("frames are played")) << c.name;
    }
    LogCapture logs;
    // The folder must still exist here, so it is removed only after this check.
    EXPECT_FALSE(readSoundFile(dir, "folder"));
    EXPECT_TRUE(logs.contains("a folder, not a regular file"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace stagehand::testing
