// Command-line parsing. Main thread only.
#include "desktop/app_options.h"

#include <charconv>
#include <string_view>

#include "engine/audio/audio_options.h"

namespace stagehand {
namespace {

bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) &&
           width > 0 && height > 0;
}

// The options the audio system reads (as "--name value" or "--name=value").
bool isAudioOption(const std::string& name) {
    return name == "--mic" || name == "--audio" || name == "--audio-rate" ||
           name == "--audio-buffer";
}

}  // namespace

const char* appUsage() {
    return "Usage: stagehand [options]\n"
           "  --headless            render offscreen at a fixed frame duration (1/60 s)\n"
           "  --frames N            stop after N frames\n"
           "  --size WxH            window size in pixels (default 540x960, portrait)\n"
           "  --samples N           antialiasing samples a pixel, 0 (off) to 16\n"
           "                        (default 4 in a window, 0 headless)\n"
           "  --device desktop|handheld\n"
           "                        what the app takes the device to be\n"
           "  --scene NAME          start in this scene instead of the start-up scene\n"
           "  --script FILE         drive the app with a script, one command per frame\n"
           "  --out DIR             where screenshots, dumps and recordings go (default .)\n"
           "  --log FILE            also write the log to FILE\n"
           "  --resources DIR       read the app's resources from DIR\n"
           "  --audio speakers|offline|null\n"
           "                        the sound output (headless runs default to offline)\n"
           "  --audio-rate HZ, --audio-buffer FRAMES\n"
           "  --mic sine:HZ:AMP|noise:AMP|file:PATH|room:IR.WAV[:NOISE_DBFS]|silence|none\n"
           "                        what the microphone hears (default: the system's\n"
           "                        microphone with the speakers; silence headless, with\n"
           "                        --audio offline|null, or where there is no sound)\n"
           "  --show-fps            show the frame counter on the main menu\n"
           "  --help                this text\n"
           "Commands (each with its own --help or usage line):\n"
           "  stagehand measure FILE|- [options]   levels of a sound file, as the meter measures\n"
           "  stagehand selftest [--rate HZ]        the meter's electrical self-test\n"
           "  stagehand broker [options]            the remote meters' broker and login\n"
           "  stagehand report LOG.csv --pdf OUT.pdf [options]\n"
           "                                        the end-of-show report of a measurement log\n"
           "  stagehand profile record --input FILE|mic --profile PATH [options]\n"
           "                                        record a spectrum profile\n";
}

std::optional<AppOptions> parseAppOptions(const std::vector<std::string>& args,
                                          std::string* error) {
    AppOptions o;
    auto fail = [&](std::string why) -> std::optional<AppOptions> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        auto value = [&]() -> const std::string& { return args[++i]; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--show-fps") {
            o.showFrameRate = true;
        } else if (const std::string name = a.substr(0, a.find('=')); isAudioOption(name)) {
            o.audioArguments.push_back(a);
            if (name == a) {
                if (!hasValue || args[i + 1].rfind("--", 0) == 0) return fail(a + " needs a value");
                o.audioArguments.push_back(value());
            }
        } else if (a == "--frames" || a == "--size" || a == "--device" || a == "--script" ||
                   a == "--out" || a == "--log" || a == "--scene" || a == "--resources" ||
                   a == "--samples") {
            if (!hasValue) return fail(a + " needs a value");
            const std::string& v = value();
            if (a == "--frames") {
                if (!parseInt(v, o.frames) || o.frames < 1)
                    return fail("--frames needs a whole number above 0, not '" + v + "'");
            } else if (a == "--samples") {
                if (!parseInt(v, o.samples) || o.samples < 0 || o.samples > 16)
                    return fail("--samples needs a whole number from 0 to 16, not '" + v + "'");
            } else if (a == "--size") {
                if (!parseSize(v, o.width, o.height))
                    return fail("--size needs WIDTHxHEIGHT in pixels, such as 540x960, not '" + v +
                                "'");
                o.sizeAsked = true;
            } else if (a == "--device") {
                const auto d = parseDeviceType(v);
                if (!d) return fail("--device is desktop or handheld, not '" + v + "'");
                o.device = *d;
            } else if (a == "--script") {
                o.script = v;
            } else if (a == "--scene") {
                o.scene = v;
            } else if (a == "--out") {
                o.outDir = v;
            } else if (a == "--resources") {
                o.resourceDir = v;
            } else {
                o.logFile = v;
            }
        } else {
            return fail("unknown option '" + a + "' (try --help)");
        }
    }
    // A sound output or microphone asked for that cannot be had is refused here, not run without.
    const std::vector<std::string_view> audio(o.audioArguments.begin(), o.audioArguments.end());
    std::string audioError;
    parseAudioOptions(audio, &audioError);
    if (!audioError.empty()) return fail(audioError);
    return o;
}

}  // namespace stagehand
