// Command-line choices for the audio system, and their parser. Main thread.
//
//   --audio speakers|offline|null   the output: the platform's sound device (default; falls back
//                                   to null when there is none), the offline device driven
//                                   sample-exactly by the frame loop (headless runs, tests), or
//                                   the null device (no sound, still paced by the frame loop)
//   --audio-rate HZ                 output rate asked for (default 48000; 8000 .. 192000)
//   --audio-buffer FRAMES           output buffer asked for (default 512; 16 .. 16384)
//   --mic sine:HZ:AMPLITUDE         the microphone hears a sine (amplitude 0 .. 1, peak)
//   --mic noise:AMPLITUDE           pink noise with the RMS level of a sine of that amplitude
//   --mic file:PATH                 a sound file, looped (mixed to mono)
//   --mic room:IR.WAV[:NOISE_DBFS]  the app's own output as heard in a room: convolved with the
//                                   impulse response in the file, plus white noise at that level
//   --mic silence                   a microphone that hears nothing
//   --mic none                      no capture device at all
// Without --mic the platform's microphones are used with the speakers; with the offline or null
// output the microphone is silence. Both "--flag value" and "--flag=value" are read; other
// arguments are left to the app. A bad value is logged and the default kept.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace stagehand {

enum class AudioOutput { Speakers, Offline, Null };

struct MicrophoneInput {
    enum class Kind { Platform, Sine, Noise, File, Room, Silence, None };
    Kind kind = Kind::Platform;
    float frequency = 0;     // Hz, Sine
    float amplitude = 0;     // Sine, Noise
    std::string path;        // File, Room (the impulse response)
    float noiseDbfs = -200;  // Room: the white noise's RMS level
};

struct AudioOptions {
    AudioOutput output = AudioOutput::Speakers;
    int sampleRate = 48000;
    int bufferFrames = 512;
    MicrophoneInput microphone;
    // The mixer layout loaded at start ("" for a bare master).
    std::string mixerLayout = "Mixers/Trainer";
};

// One --mic value ("sine:440:0.5"); nothing (logged) when it does not parse.
std::optional<MicrophoneInput> parseMicrophoneInput(std::string_view text);
// The audio options among the program's arguments. With `error`, the first bad value's reason
// goes there instead of the log (and a --mic file that cannot be read is one), for a command
// line that refuses them.
AudioOptions parseAudioOptions(std::span<const std::string_view> args,
                               std::string* error = nullptr);
AudioOptions parseAudioOptions(int argc, const char* const* argv);

}  // namespace stagehand
