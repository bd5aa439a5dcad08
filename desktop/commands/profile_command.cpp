// Recording a spectrum profile; see profile_command.h.
//
//   stagehand profile record --input FILE|mic --profile PATH [--seconds S] [--bands OPTION]
//                            [--mic ...] [--audio ...]
//
// A file plays into the offline device as fast as it renders; the microphone is heard in real
// time through the audio options given (the system's by default; refused where there is none).
// The profile is never the input nor anything but a regular file in an existing folder. The
// profile's existing settings (window, size, amplitude mode) are kept; its curve and peak are
// replaced.
#include "desktop/commands/profile_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include "app/signal/frequency_types.h"
#include "app/spectrum/input_device.h"
#include "app/spectrum/spectrum_source.h"
#include "desktop/backends/audio_startup.h"
#include "desktop/commands/output_file.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

const char* kUsage =
    "usage: stagehand profile record --input FILE|mic --profile PATH [--seconds S]\n"
    "                                [--bands OneThirdOctave|OneOctave|...] [--mic ...]\n"
    "  records the band peaks heard over S seconds (default 10) into the profile PATH\n"
    "  (.json added when it has no extension); its window, size and amplitude mode are kept\n";

struct RecordOptions {
    std::string input;
    std::filesystem::path profile;
    float seconds = 10;
    BandOption bands = BandOption::OneThirdOctave;
    std::vector<std::string> audioArguments;
};

std::optional<BandOption> bandOptionNamed(std::string_view name) {
    constexpr const char* names[] = {
        "FullRange",      "StandardRanges", "OneOctave",         "OneHalfOctave",
        "OneThirdOctave", "OneSixthOctave", "OneTwelvethOctave", "A440"};
    for (int i = 0; i < 8; ++i)
        if (name == names[i]) return BandOption(i);
    return std::nullopt;
}

std::optional<RecordOptions> parse(const std::vector<std::string>& args, std::string& error) {
    if (args.empty() || args[0] != "record") {
        error = "the only profile command is 'record'";
        return std::nullopt;
    }
    RecordOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (!hasValue) {
            error = a + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (a == "--input") {
            o.input = v;
        } else if (a == "--profile") {
            o.profile = v;
        } else if (a == "--seconds") {
            char* end = nullptr;
            o.seconds = std::strtof(v.c_str(), &end);
            if (end == v.c_str() || *end || !(o.seconds > 0) || o.seconds > 3600) {
                error = "--seconds needs a number of seconds from 0 to 3600";
                return std::nullopt;
            }
        } else if (a == "--bands") {
            auto b = bandOptionNamed(v);
            if (!b) {
                error = "--bands needs a band option name such as OneThirdOctave";
                return std::nullopt;
            }
            o.bands = *b;
        } else if (a.rfind("--mic", 0) == 0 || a.rfind("--audio", 0) == 0) {
            o.audioArguments.push_back(a);
            o.audioArguments.push_back(v);
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.input.empty() || o.profile.empty()) {
        error = "--input and --profile are needed";
        return std::nullopt;
    }
    if (!o.profile.has_extension()) o.profile += ".json";
    return o;
}

// The profile's current settings, or the defaults when the file is missing or unreadable.
PeaksProfile readProfile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (auto p = PeaksProfile::fromJson(text.str(), &why)) return *p;
    log::warning(why + "Error Reading: " + file.string() + " (recording with default settings)");
    return {};
}

}  // namespace

int runProfileCommand(const std::vector<std::string>& arguments) {
    std::string error;
    auto options = parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "stagehand profile: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const bool fromMic = options->input == "mic";
    const std::optional<FileIdentity> input =
        fromMic ? std::nullopt : identityOf(std::filesystem::path(options->input));
    if (const std::string problem = outputFileProblem(options->profile, input); !problem.empty()) {
        std::fprintf(stderr, "stagehand profile: cannot write the profile: %s\n", problem.c_str());
        return 2;
    }
    std::vector<std::string_view> audioArgs;
    if (!fromMic) audioArgs.push_back("--audio=offline");
    for (const std::string& a : options->audioArguments) audioArgs.push_back(a);
    AudioOptions audioOptions = parseAudioOptions(audioArgs, &error);
    if (!error.empty()) {
        std::fprintf(stderr, "stagehand profile: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // Without --mic the system's microphone is there only with the speakers on a machine that
    // has sound; anywhere else it would be a silent stand-in, and the profile a silent one.
    if (fromMic && audioOptions.microphone.kind == MicrophoneInput::Kind::Platform &&
        (audioOptions.output != AudioOutput::Speakers || !soundOutputAvailable())) {
        std::fprintf(stderr,
                     "stagehand profile: no microphone to record from (no sound card or sound "
                     "server; --mic chooses a stand-in)\n");
        return 1;
    }
    std::shared_ptr<SoundClip> clip;
    if (!fromMic) {
        clip = readSoundFile(options->input, options->input);
        if (!clip) {
            std::fprintf(stderr, "stagehand profile: cannot read the input '%s' as a sound file\n",
                         options->input.c_str());
            return 1;
        }
    }

    World world;
    audioOptions.mixerLayout.clear();  // straight into the master
    startAudio(world, audioOptions);

    SceneObject& object = world.createObject("Profile Recorder");
    SoundSource& sound = object.add<SoundSource>();
    if (fromMic) {
        if (!object.add<InputDevice>().Listen()) {
            std::fprintf(stderr, "stagehand profile: no microphone to record from\n");
            return 1;
        }
    } else {
        sound.setClip(clip);
        sound.play();
    }

    auto profile = std::make_shared<PeaksProfile>(readProfile(options->profile));
    profile->ResetPeaks();
    SpectrumSource& spectrum = object.add<SpectrumSource>();
    spectrum.peaksProfile = profile;
    spectrum.audioSource = &sound;
    spectrum.bandOption = options->bands;
    spectrum.normalizeMode = NormalizeMode::Raw;
    spectrum.Refresh();
    spectrum.setRecordProfile(true);

    // A file ends the recording when it has played out, whichever comes first.
    const double seconds =
        fromMic ? double(options->seconds) : std::min(double(options->seconds), clip->seconds());
    using Clock = std::chrono::steady_clock;
    const int frames = std::max(1, int(seconds / double(kFrameSeconds) + 0.5));
    for (int f = 1; f <= frames; ++f) {
        const auto start = Clock::now();
        world.step(kFrameSeconds);
        if (f % 30 == 0 || f == frames)
            std::fprintf(stderr, "\rRecording %5.1f / %.1f s   peak %.4f",
                         double(f) * double(kFrameSeconds), seconds, double(spectrum.peakLevel()));
        if (fromMic)
            std::this_thread::sleep_until(start + std::chrono::duration<float>(kFrameSeconds));
    }
    std::fputc('\n', stderr);

    if (spectrum.recordProfile()) {
        profile->SetPeaks(spectrum.peaks, spectrum.peakLevel());
        spectrum.setRecordProfile(false);
        spectrum.Refresh();
    }
    if (!profile->save(options->profile, &error)) {
        std::fprintf(stderr, "stagehand profile: %s\n", error.c_str());
        return 1;
    }
    std::printf("Recorded %.1f s into %s (peak %.4f, hash %d)\n", seconds, options->profile.c_str(),
                double(profile->peak), profile->hash);
    return 0;
}

}  // namespace stagehand
