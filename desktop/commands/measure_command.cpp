#include "desktop/commands/measure_command.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/meter/band_filter_design.h"
#include "app/meter/calibration_range.h"
#include "app/meter/measurement_log.h"
#include "app/remote/broker_settings.h"
#include "desktop/commands/measure_publish.h"
#include "desktop/commands/number_option.h"
#include "desktop/commands/output_file.h"
#include "desktop/commands/sound_input.h"

namespace stagehand {
namespace {

std::string usage() {
    return "usage: stagehand measure FILE|- [--calibration DB] [--weighting " +
           meter::weightingLetters("|", "|") +
           "] [--criterion 85/3|90/5] [--csv OUT] [--json] [--channel N] [--mic-correction FILE]"
           " [--publish URL]";
}

std::string help() {
    return "usage: stagehand measure FILE|- [options]\n"
           "  Measures a WAV, FLAC or Ogg file (or standard input, '-', or any pipe) with the\n"
           "  sound level meter and prints the levels of each channel.\n"
           "  --calibration DB       the offset from dB re full scale to dB SPL, 0 to 200\n"
           "                         (default: uncalibrated, levels re full-scale mean square)\n"
           "  --weighting LETTER     the weighting (" +
           meter::weightingLetters() +
           ") of Leq, Lmax and the statistical levels\n"
           "                         (default A)\n"
           "  --criterion 85/3|90/5  the noise dose's criterion level and exchange rate (default "
           "85/3)\n"
           "  --csv OUT              a per-second log to OUT (a new or regular file in an "
           "existing\n"
           "                         folder; with several channels, OUT-chN.csv for each)\n"
           "  --json                 print the results as JSON\n"
           "  --channel N            measure channel N only (from 1)\n"
           "  --mic-correction FILE  the microphone's response, lines of \"frequency dB\" (as\n"
           "                         its calibration sheet gives it): each level is corrected\n"
           "                         by subtracting it, so a line \"4000 -3\" (the microphone\n"
           "                         reads 3 dB low at 4 kHz) raises a 4 kHz tone by 3 dB\n"
           "  --publish URL          publish each second (of the first channel measured) to a\n"
           "                         broker, mqtt://HOST:PORT/EVENT/POINT or mqtts:// for TLS,\n"
           "                         with the login kept in the settings; the exit status is 4\n"
           "                         unless every second was acknowledged\n"
           "  --help                 this text\n";
}

// The per-second log of one channel: OUT, or OUT with "-ch<N>" before the extension when the
// file has several channels measured.
std::filesystem::path csvPath(const std::filesystem::path& csv, int channel, bool several) {
    if (!several) return csv;
    std::filesystem::path p = csv;
    p.replace_filename(csv.stem().string() + "-ch" + std::to_string(channel) +
                       csv.extension().string());
    return p;
}

nlohmann::json level(double value) {
    if (!std::isfinite(value)) return nullptr;
    return std::round(value * 100) / 100;
}

}  // namespace

std::optional<MeasureOptions> parseMeasureOptions(const std::vector<std::string>& arguments,
                                                  std::string* error) {
    MeasureOptions options;
    auto fail = [&](const std::string& why) {
        *error = why;
        return std::nullopt;
    };
    bool haveFile = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&]() -> const std::string* {
            return i + 1 < arguments.size() ? &arguments[++i] : nullptr;
        };
        if (a == "--json") {
            options.json = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--calibration" || a == "--weighting" || a == "--csv" || a == "--channel" ||
                   a == "--criterion" || a == "--mic-correction" || a == "--publish") {
            const std::string* v = value();
            if (!v) return fail("option " + a + " needs a value");
            if (a == "--calibration") {
                options.calibration = parseNumberOption(*v);
                if (!options.calibration ||
                    !meter::isCalibrationOffsetInRange(*options.calibration))
                    return fail("--calibration needs a number of dB from " +
                                std::to_string(int(meter::kMinCalibrationOffsetDb)) + " to " +
                                std::to_string(int(meter::kMaxCalibrationOffsetDb)) + ", not '" +
                                *v + "'");
            } else if (a == "--weighting") {
                const auto w = meter::weightingFromLetter(*v);
                if (!w)
                    return fail("--weighting must be " + meter::weightingLetters() + ", not '" +
                                *v + "'");
                options.weighting = *w;
            } else if (a == "--criterion") {
                if (*v == "85/3")
                    options.criterion = meter::kDose85Exchange3;
                else if (*v == "90/5")
                    options.criterion = meter::kDose90Exchange5;
                else
                    return fail("--criterion must be 85/3 or 90/5, not '" + *v + "'");
            } else if (a == "--csv") {
                options.csv = *v;
            } else if (a == "--publish") {
                if (!parsePublishUrl(*v, error)) return std::nullopt;
                options.publish = *v;
            } else if (a == "--mic-correction") {
                meter::MicCorrectionResult read = meter::readMicCorrectionFile(*v);
                if (!read.correction)
                    return fail("--mic-correction '" + *v + "' refused: " + read.error);
                options.micCorrectionFile = *v;
                options.micCorrection = std::move(*read.correction);
            } else {
                const auto n = parseNumberOption(*v);
                if (!n || *n < 1 || *n != std::floor(*n) || *n > 1024)
                    return fail("--channel needs a channel number from 1, not '" + *v + "'");
                options.channel = int(*n);
            }
        } else if (a.starts_with("-") && a != "-") {
            return fail("unknown option '" + a + "'");
        } else if (haveFile) {
            return fail("one file at a time ('" + a + "' is a second)");
        } else {
            options.file = a;
            haveFile = true;
        }
    }
    if (!haveFile && !options.help) return fail("no file to measure");
    return options;
}

std::optional<Measurement> measureFile(const MeasureOptions& options, std::string* error,
                                       const std::function<void(double)>& progress) {
    const auto input = SoundInput::open(options.file, error);
    if (!input) return std::nullopt;
    const SF_INFO& info = input->info();
    if (!meter::isMeasuringRate(info.samplerate)) {
        *error = "cannot weight '" + options.file.string() +
                 "': " + meter::measuringRateRefusal(info.samplerate);
        return std::nullopt;
    }
    if (options.channel > info.channels) {
        *error = "'" + options.file.string() + "' has " + std::to_string(info.channels) +
                 " channel(s), not a channel " + std::to_string(options.channel);
        return std::nullopt;
    }
    if (info.frames == 0) {
        *error = "'" + options.file.string() + "' holds no sound (0 samples)";
        return std::nullopt;
    }
    std::vector<int> channels;
    if (options.channel > 0)
        channels.push_back(options.channel);
    else
        for (int c = 1; c <= info.channels; ++c) channels.push_back(c);

    meter::MeterSettings settings;
    settings.sampleRate = info.samplerate;
    settings.calibrationOffset = options.calibration.value_or(0);
    settings.statisticsWeighting = options.weighting;
    settings.dose = options.criterion;
    settings.micCorrection = options.micCorrection;
    std::vector<std::unique_ptr<meter::SoundLevelMeter>> meters;
    std::vector<std::unique_ptr<meter::MeasurementLog>> logs;
    std::string logError;
    for (int c : channels) {
        meters.push_back(std::make_unique<meter::SoundLevelMeter>(settings));
        // The first channel's seconds go to options.onSecond too, after its log has them.
        const auto also = meters.size() == 1 ? options.onSecond : nullptr;
        if (also) meters.back()->onSecond(also);
        if (options.csv.empty()) continue;
        const std::filesystem::path csv = csvPath(options.csv, c, channels.size() > 1);
        if (const std::string problem = outputFileProblem(csv, input->identity());
            !problem.empty()) {
            *error = "cannot write the measurement log: " + problem;
            return std::nullopt;
        }
        logs.push_back(meter::MeasurementLog::create(csv, std::nullopt, error));
        if (!logs.back()) return std::nullopt;
        meter::MeasurementLog* log = logs.back().get();
        meters.back()->onSecond([log, &logError, also](const meter::SecondRecord& r) {
            if (logError.empty()) log->append(r, &logError);
            if (also) also(r);
        });
    }

    constexpr sf_count_t kFrames = 4096;
    std::vector<float> interleaved(std::size_t(kFrames) * std::size_t(info.channels));
    std::vector<float> mono(static_cast<std::size_t>(kFrames));
    sf_count_t done = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(input->file(), interleaved.data(), kFrames);
        if (got <= 0) break;
        for (std::size_t m = 0; m < channels.size(); ++m) {
            const auto c = std::size_t(channels[m] - 1);
            for (sf_count_t i = 0; i < got; ++i)
                mono[std::size_t(i)] = interleaved[std::size_t(i) * std::size_t(info.channels) + c];
            meters[m]->process(std::span<const float>(mono.data(), std::size_t(got)));
        }
        done += got;
        if (progress && info.frames >= 5 * sf_count_t(info.samplerate))
            progress(double(done) / double(info.frames));
    }
    if (sf_error(input->file()) != SF_ERR_NO_ERROR) {
        *error = "cannot read '" + options.file.string() + "': " + sf_strerror(input->file());
        return std::nullopt;
    }
    if (done == 0) {
        *error = "'" + options.file.string() + "' holds no sound (0 samples)";
        return std::nullopt;
    }
    if (!logError.empty()) {
        *error = logError;
        return std::nullopt;
    }

    Measurement result;
    result.sampleRate = info.samplerate;
    result.channels = info.channels;
    result.seconds = double(done) / info.samplerate;
    result.shortfall = input->shortfall(done);
    for (std::size_t m = 0; m < channels.size(); ++m) {
        const meter::SoundLevelMeter& meter = *meters[m];
        const auto shown = [&meter](double level) {
            return meter.underRange(level) ? -std::numeric_limits<double>::infinity() : level;
        };
        const meter::WeightedLevels chosen = meter.levels(options.weighting);
        ChannelMeasurement c;
        c.channel = channels[m];
        c.leq = shown(chosen.leq);
        c.fastMax = shown(chosen.fastMax);
        c.slowMax = shown(chosen.slowMax);
        for (meter::Weighting w : meter::kAllWeightings) {
            const meter::WeightedLevels l = meter.levels(w);
            for (meter::ReportedLevel level : meter::kReportedLevels) {
                if (!(meter::weightingRow(w).summarised & level)) continue;
                // An exposure grows with the duration: its range is that of the Leq.
                const bool under =
                    meter.underRange(level == meter::kReportExposure ? l.leq : l.reported(level));
                c.summary.push_back(
                    {w, level,
                     under ? -std::numeric_limits<double>::infinity() : l.reported(level)});
            }
        }
        c.l10 = meter.statisticalLevel(10);
        c.l50 = meter.statisticalLevel(50);
        c.l90 = meter.statisticalLevel(90);
        c.dosePercent = meter.dosePercent();
        c.twa = shown(meter.timeWeightedAverage());
        for (std::size_t b = 0; b < meter::kBandCount; ++b) {
            const double band = meter.bandLeq(b);
            c.bandLeq.push_back(
                band >= meter.bandLowerLimit(b) ? band : -std::numeric_limits<double>::infinity());
        }
        c.nonFiniteSamples = meter.nonFiniteSamples();
        c.overload = meter.overloaded();
        c.lowerLimit = meter.lowerLimit();
        result.results.push_back(std::move(c));
    }
    return result;
}

namespace {

// A level in 7 characters: "--.-" when under range.
std::string levelText(double value) {
    char text[32];
    if (std::isfinite(value))
        std::snprintf(text, sizeof text, "%7.1f", value);
    else
        std::snprintf(text, sizeof text, "%7s", "--.-");
    return text;
}

void printText(std::FILE* out, const MeasureOptions& o, const Measurement& m) {
    const char w = meter::weightingLetter(o.weighting);
    std::fprintf(out, "%s: %d Hz, %d channel(s), %.1f s%s\n", o.file.string().c_str(), m.sampleRate,
                 m.channels, m.seconds,
                 o.calibration ? "" : " (uncalibrated: dB re full-scale mean square)");
    if (!o.micCorrectionFile.empty())
        std::fprintf(out, "microphone correction: %s (%s)\n", o.micCorrectionFile.string().c_str(),
                     meter::describeMicCorrection(o.micCorrection).c_str());
    for (const ChannelMeasurement& c : m.results) {
        std::fprintf(out, "channel %d\n", c.channel);
        if (c.overload) std::fprintf(out, "  OVERLOAD: samples reached full scale\n");
        std::fprintf(out, "  lower limit %.1f dB (levels below it read --.-)\n", c.lowerLimit);
        if (c.nonFiniteSamples > 0)
            std::fprintf(out, "  %zu sample(s) not finite, measured as 0\n", c.nonFiniteSamples);
        std::fprintf(out, "  L%ceq    %s dB\n  L%cFmax  %s dB\n  L%cSmax  %s dB\n", w,
                     levelText(c.leq).c_str(), w, levelText(c.fastMax).c_str(), w,
                     levelText(c.slowMax).c_str());
        for (const SummaryLevel& s : c.summary) {
            if (s.weighting == o.weighting && s.level == meter::kReportLeq) continue;  // above
            std::fprintf(out, "  %-8s%s dB\n",
                         meter::reportedLevelName(s.weighting, s.level).c_str(),
                         levelText(s.value).c_str());
        }
        std::fprintf(out, "  L%c10    %s dB\n  L%c50    %s dB\n  L%c90    %s dB\n", w,
                     levelText(c.l10).c_str(), w, levelText(c.l50).c_str(), w,
                     levelText(c.l90).c_str());
        std::fprintf(out, "  dose    %7.2f %% (%g dB, %g dB exchange), TWA %s dB\n", c.dosePercent,
                     o.criterion.criterionLevel, o.criterion.exchangeRate,
                     levelText(c.twa).c_str());
        std::fprintf(out, "  one-third-octave Leq:\n");
        for (std::size_t b = 0; b < c.bandLeq.size(); ++b)
            std::fprintf(out, "    %7g Hz %s dB\n",
                         meter::nominalBandCentre(meter::kLowestBand + int(b)),
                         levelText(c.bandLeq[b]).c_str());
    }
}

}  // namespace

std::string measurementJson(const MeasureOptions& o, const Measurement& m) {
    const std::string w(1, meter::weightingLetter(o.weighting));
    nlohmann::json doc = {
        {"file", o.file.string()},
        {"sampleRate", m.sampleRate},
        {"channelCount", m.channels},
        {"seconds", m.seconds},
        {"complete", m.shortfall.empty()},
        {"calibrated", o.calibration.has_value()},
        {"calibrationOffset", o.calibration.value_or(0)},
        {"weighting", w},
        {"micCorrection",
         o.micCorrectionFile.empty()
             ? nlohmann::json(nullptr)
             : nlohmann::json{{"file", o.micCorrectionFile.string()},
                              {"points", o.micCorrection.points.size()},
                              {"description", meter::describeMicCorrection(o.micCorrection)}}},
        {"doseCriterion",
         {{"level", o.criterion.criterionLevel}, {"exchangeRate", o.criterion.exchangeRate}}}};
    nlohmann::json channels = nlohmann::json::array();
    for (const ChannelMeasurement& c : m.results) {
        nlohmann::json bands = nlohmann::json::array();
        for (std::size_t b = 0; b < c.bandLeq.size(); ++b)
            bands.push_back({{"centre", meter::nominalBandCentre(meter::kLowestBand + int(b))},
                             {"leq", level(c.bandLeq[b])}});
        nlohmann::json channel = {{"channel", c.channel},
                                  {"L" + w + "eq", level(c.leq)},
                                  {"L" + w + "Fmax", level(c.fastMax)},
                                  {"L" + w + "Smax", level(c.slowMax)}};
        for (const SummaryLevel& s : c.summary)
            channel[meter::reportedLevelName(s.weighting, s.level)] = level(s.value);
        channel["L10"] = level(c.l10);
        channel["L50"] = level(c.l50);
        channel["L90"] = level(c.l90);
        channel["dosePercent"] = std::round(c.dosePercent * 10000) / 10000;
        channel["twa"] = level(c.twa);
        channel["nonFiniteSamples"] = c.nonFiniteSamples;
        channel["overload"] = c.overload;
        channel["lowerLimit"] = level(c.lowerLimit);
        channel["bands"] = bands;
        channels.push_back(std::move(channel));
    }
    doc["channels"] = channels;
    // A file name need not be UTF-8: invalid bytes are written as U+FFFD.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

int runMeasureCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    std::string error;
    const auto options = parseMeasureOptions(arguments, &error);
    if (!options) {
        std::fprintf(err, "stagehand measure: %s (%s)\n", error.c_str(), usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(help().c_str(), out);
        return 0;
    }
    // A progress bar on a terminal, for files of more than a few seconds.
    const bool terminal = ::isatty(::fileno(err)) != 0;
    int shown = -1;
    std::function<void(double)> progress;
    if (terminal) {
        progress = [&](double fraction) {
            const int percent = int(fraction * 100);
            if (percent == shown) return;
            shown = percent;
            const int filled = percent / 4;
            std::fprintf(err, "\rmeasuring [%.*s%*s] %3d%%", filled, "#########################",
                         25 - filled, "", percent);
            std::fflush(err);
        };
    }
    std::unique_ptr<MeasurePublishing> publishing;
    MeasureOptions measuring = *options;
    if (!options->publish.empty()) {
        SettingsStore store(SettingsStore::defaultPath());
        publishing =
            std::make_unique<MeasurePublishing>(*parsePublishUrl(options->publish, &error),
                                                remote::BrokerSettings(store).linkSettings(), err);
        measuring.onSecond = [&publishing, calibrated = options->calibration.has_value()](
                                 const meter::SecondRecord& r) {
            publishing->addSecond(r, calibrated);
        };
    }
    const auto measurement = measureFile(measuring, &error, progress);
    if (shown >= 0) std::fprintf(err, "\r%*s\r", 40, "");
    const bool published = !publishing || publishing->finish();
    if (!measurement) {
        std::fprintf(err, "stagehand measure: %s\n", error.c_str());
        return 2;
    }
    if (!measurement->shortfall.empty())
        std::fprintf(err, "stagehand measure: warning: '%s': %s\n", options->file.c_str(),
                     measurement->shortfall.c_str());
    if (options->json)
        std::fprintf(out, "%s\n", measurementJson(*options, *measurement).c_str());
    else
        printText(out, *options, *measurement);
    int status = 0;
    for (const ChannelMeasurement& c : measurement->results) {
        if (c.nonFiniteSamples == 0) continue;
        std::fprintf(err, "stagehand measure: channel %d of '%s' has %zu sample(s) not finite\n",
                     c.channel, options->file.string().c_str(), c.nonFiniteSamples);
        status = 3;
    }
    return published ? status : 4;
}

}  // namespace stagehand
