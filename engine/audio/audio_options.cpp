// Audio command-line options; see audio_options.h. Main thread.
#include "engine/audio/audio_options.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace stagehand {

namespace {

// A finite number filling the whole text, within [low, high].
bool numberIn(std::string_view text, float low, float high, float& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && value >= low && value <= high;
}

std::optional<int> wholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

const char* outputName(AudioOutput output) {
    switch (output) {
        case AudioOutput::Speakers:
            return "speakers";
        case AudioOutput::Offline:
            return "offline";
        case AudioOutput::Null:
            return "null";
    }
    return "speakers";
}

// A bad value: logged with what is used instead, or the first one kept in error when the
// caller refuses them.
void report(const std::string& problem, std::string* error, const std::string& instead = "") {
    if (!error)
        log::error(instead.empty() ? problem : problem + "; " + instead);
    else if (error->empty())
        *error = problem;
}

void badMicrophone(std::string_view text, std::string_view why, std::string* error) {
    report("--mic " + std::string(text) + ": " + std::string(why) +
               " (use sine:HZ:AMPLITUDE, noise:AMPLITUDE, file:PATH, room:IR.WAV[:NOISE_DBFS], "
               "silence "
               "or none)",
           error);
}

// The value of --name in args[i] ("--name=value" or "--name value"); advances i past it.
std::optional<std::string_view> valueOf(std::span<const std::string_view> args, std::size_t& i,
                                        std::string_view name, std::string* error) {
    const std::string_view arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            report(std::string(name) + " needs a value", error);
            return std::nullopt;
        }
        return args[++i];
    }
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

std::optional<MicrophoneInput> parseMicrophone(std::string_view text, std::string* error) {
    MicrophoneInput in;
    const std::size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view rest = colon == std::string_view::npos ? "" : text.substr(colon + 1);
    if (kind == "none" || kind == "silence") {
        if (!rest.empty()) {
            badMicrophone(text, "takes no value", error);
            return std::nullopt;
        }
        in.kind = kind == "none" ? MicrophoneInput::Kind::None : MicrophoneInput::Kind::Silence;
        return in;
    }
    if (kind == "file") {
        if (rest.empty()) {
            badMicrophone(text, "no file given", error);
            return std::nullopt;
        }
        in.kind = MicrophoneInput::Kind::File;
        in.path = std::string(rest);
        return in;
    }
    if (kind == "room") {
        // A last ":number" is the noise level; anything else belongs to the path.
        std::string_view path = rest;
        const std::size_t last = rest.rfind(':');
        float noise = 0;
        if (last != std::string_view::npos && numberIn(rest.substr(last + 1), -200, 0, noise)) {
            path = rest.substr(0, last);
            in.noiseDbfs = noise;
        }
        if (path.empty()) {
            badMicrophone(text, "no impulse response file given", error);
            return std::nullopt;
        }
        in.kind = MicrophoneInput::Kind::Room;
        in.path = std::string(path);
        return in;
    }
    if (kind == "noise") {
        if (!numberIn(rest, 0, 1, in.amplitude)) {
            badMicrophone(text, "the amplitude must be a number from 0 to 1", error);
            return std::nullopt;
        }
        in.kind = MicrophoneInput::Kind::Noise;
        return in;
    }
    if (kind == "sine") {
        const std::size_t second = rest.find(':');
        const bool ok = second != std::string_view::npos &&
                        numberIn(rest.substr(0, second), 0, 1e6f, in.frequency) &&
                        in.frequency > 0 && numberIn(rest.substr(second + 1), 0, 1, in.amplitude);
        if (!ok) {
            badMicrophone(text, "needs a frequency above 0 Hz and an amplitude from 0 to 1", error);
            return std::nullopt;
        }
        in.kind = MicrophoneInput::Kind::Sine;
        return in;
    }
    badMicrophone(text, "unknown kind", error);
    return std::nullopt;
}

}  // namespace

std::optional<MicrophoneInput> parseMicrophoneInput(std::string_view text) {
    return parseMicrophone(text, nullptr);
}

AudioOptions parseAudioOptions(std::span<const std::string_view> args, std::string* error) {
    AudioOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (auto v = valueOf(args, i, "--mic", error)) {
            auto mic = parseMicrophone(*v, error);
            if (!mic) continue;
            // Refused here when the caller refuses bad values; else the capture says so at start.
            if (error && (mic->kind == MicrophoneInput::Kind::File ||
                          mic->kind == MicrophoneInput::Kind::Room)) {
                if (const std::string why = unreadableFileReason(mic->path); !why.empty())
                    report("--mic " + std::string(*v) + ": the file cannot be read (" + why + ")",
                           error);
            }
            options.microphone = *mic;
        } else if (auto out = valueOf(args, i, "--audio", error)) {
            if (*out == "speakers")
                options.output = AudioOutput::Speakers;
            else if (*out == "offline")
                options.output = AudioOutput::Offline;
            else if (*out == "null")
                options.output = AudioOutput::Null;
            else
                report("--audio " + std::string(*out) +
                           ": unknown output (use speakers, offline or null)",
                       error, std::string("keeping ") + outputName(options.output));
        } else if (auto rate = valueOf(args, i, "--audio-rate", error)) {
            if (auto r = wholeNumber(*rate, 8000, 192000))
                options.sampleRate = *r;
            else
                report("--audio-rate " + std::string(*rate) + ": not a rate from 8000 to 192000 Hz",
                       error, "using 48000");
        } else if (auto buffer = valueOf(args, i, "--audio-buffer", error)) {
            if (auto b = wholeNumber(*buffer, 16, 16384))
                options.bufferFrames = *b;
            else
                report("--audio-buffer " + std::string(*buffer) +
                           ": not a frame count from 16 to 16384",
                       error, "using 512");
        }
    }
    return options;
}

AudioOptions parseAudioOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseAudioOptions(args);
}

}  // namespace stagehand
