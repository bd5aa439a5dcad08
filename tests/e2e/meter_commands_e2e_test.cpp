// `stagehand measure` and `stagehand selftest` as a user runs them: measurements of generated
// files (pink noise, sine steps, tone bursts, a stereo file) against references computed here in
// double precision (the weighting curves and band shapes applied to the file's own spectrum, and
// closed forms), the per-second CSV, and one-line errors with exit status 2.
#include <fftw3.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/meter/band_filter_design.h"
#include "app/meter/frequency_weighting.h"
#include "app/meter/third_octave_bank.h"
#include "command_run.h"
#include "tests/app/meter/meter_signals.h"

namespace stagehand {
namespace {

namespace fs = std::filesystem;
using meter::Weighting;

using testing_commands::CommandRun;

class MeterCommands : public testing::Test {
  protected:
    MeterCommands() {
        dir = fs::temp_directory_path() / ("stagehand-measure-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~MeterCommands() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    CommandRun run(const std::string& arguments) {
        return runShell("timeout -s KILL 120 " STAGEHAND_BINARY " " + arguments);
    }
    // A shell command line (bash), its standard error kept apart.
    CommandRun runShell(const std::string& line) { return testing_commands::runShell(dir, line); }

    nlohmann::json measure(const fs::path& file, const std::string& options = "") {
        const CommandRun r = run("measure " + file.string() + " --json " + options);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out, nullptr, false);
    }

    // Writes interleaved samples as a float WAV file; returns what was written, as read back.
    fs::path write(const std::string& name, const std::vector<float>& samples, int rate,
                   int channels = 1) {
        const fs::path file = dir / name;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        EXPECT_TRUE(f);
        sf_writef_float(f, samples.data(), sf_count_t(samples.size()) / channels);
        sf_close(f);
        return file;
    }

    fs::path dir;
};

using meter::testing_signals::sine;
using meter::testing_signals::sineLevel;

// Pink noise shaped in the frequency domain, and the mean square it has through a gain curve
// (in dB as a function of frequency), from its own spectrum (Parseval).
struct Pink {
    std::vector<float> samples;
    std::vector<std::complex<double>> spectrum;

    Pink(std::size_t n, int rate) : spectrum(n / 2 + 1) {
        std::mt19937 random(11);
        std::normal_distribution<double> white(0, 1);
        std::vector<double> x(n);
        for (double& v : x) v = white(random);
        auto* bins = reinterpret_cast<fftw_complex*>(spectrum.data());
        fftw_plan forward = fftw_plan_dft_r2c_1d(int(n), x.data(), bins, FFTW_ESTIMATE);
        fftw_execute(forward);
        fftw_destroy_plan(forward);
        for (std::size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] *= k == 0 ? 0.0 : 1 / std::sqrt(double(k) * rate / double(n));
        fftw_plan backward = fftw_plan_dft_c2r_1d(int(n), bins, x.data(), FFTW_ESTIMATE);
        fftw_execute(backward);
        fftw_destroy_plan(backward);
        double peak = 0;
        for (double v : x) peak = std::max(peak, std::fabs(v));
        samples.resize(n);
        for (std::size_t i = 0; i < n; ++i) samples[i] = float(0.5 * x[i] / peak);
        // The spectrum of the samples as stored.
        for (std::size_t i = 0; i < n; ++i) x[i] = double(samples[i]);
        fftw_plan again = fftw_plan_dft_r2c_1d(int(n), x.data(), bins, FFTW_ESTIMATE);
        fftw_execute(again);
        fftw_destroy_plan(again);
    }

    template <typename Gain>
    double level(int rate, Gain gainDb) const {
        const double n = double(samples.size());
        double sum = 0;
        for (std::size_t k = 1; k < spectrum.size(); ++k) {
            const double f = double(k) * rate / n;
            const double twice = (k == spectrum.size() - 1) ? 1 : 2;  // both halves but Nyquist
            sum += twice * std::norm(spectrum[k]) * std::pow(10.0, gainDb(f) / 10);
        }
        return 10 * std::log10(sum / (n * n));
    }
};

// The analog eighth-order Butterworth band-pass shape of band n, in dB.
double bandShapeDb(int n, double f) {
    const double fm = meter::bandCentre(n);
    const double width = (meter::upperBandEdge(n) - meter::lowerBandEdge(n)) / fm;
    const double x = (f / fm - fm / f) / width;
    return -10 * std::log10(1 + std::pow(x, 8));
}

TEST_F(MeterCommands, PinkNoiseMatchesTheSpectrumThroughTheCurves) {
    const int rate = 48000;
    const Pink pink(std::size_t(rate) * 20, rate);
    const auto json = measure(write("pink.wav", pink.samples, rate));
    ASSERT_FALSE(json.is_discarded());
    const auto& c = json["channels"][0];
    auto curve = [&](Weighting w) {
        return pink.level(rate, [w](double f) { return meter::weightingCurveDecibels(w, f); });
    };
    const double laeq = curve(Weighting::A), lceq = curve(Weighting::C), lzeq = curve(Weighting::Z);
    EXPECT_NEAR(c["LAeq"].get<double>(), laeq, 0.05);
    EXPECT_NEAR(c["LZeq"].get<double>(), lzeq, 0.05);
    const auto withC = measure(dir / "pink.wav", "--weighting C");
    EXPECT_NEAR(withC["channels"][0]["LCeq"].get<double>(), lceq, 0.05);
    std::printf("pink noise: LAeq %.2f (reference %.2f), LCeq %.2f (%.2f), LZeq %.2f (%.2f)\n",
                c["LAeq"].get<double>(), laeq, withC["channels"][0]["LCeq"].get<double>(), lceq,
                c["LZeq"].get<double>(), lzeq);
    double worstBand = 0;
    for (std::size_t b = 0; b < meter::kBandCount; ++b) {
        const int n = meter::kLowestBand + int(b);
        const double reference = pink.level(rate, [n](double f) { return bandShapeDb(n, f); });
        const double measured = c["bands"][b]["leq"].get<double>();
        EXPECT_NEAR(measured, reference, 0.2) << meter::nominalBandCentre(n) << " Hz";
        worstBand = std::max(worstBand, std::fabs(measured - reference));
    }
    std::printf("pink noise: worst band Leq deviation from the reference %.3f dB\n", worstBand);
    RecordProperty("pink_worst_band_db", std::to_string(worstBand));
}

TEST_F(MeterCommands, SineStepsGiveClosedFormLevelsAndStatistics) {
    // 1 kHz: 2 s at -10 dB, 4 s at -20 dB, 4 s at -30 dB.
    const int rate = 44100;
    std::vector<float> x;
    const double levels[] = {-10, -20, -30}, seconds[] = {2, 4, 4};
    double energy = 0;
    for (int i = 0; i < 3; ++i) {
        const auto part =
            sine(1000, std::sqrt(2.0) * std::pow(10.0, levels[i] / 20), seconds[i], rate);
        x.insert(x.end(), part.begin(), part.end());
        energy += std::pow(10.0, levels[i] / 10) * seconds[i];
    }
    const auto json = measure(write("steps.wav", x, rate), "--calibration 100");
    const auto& c = json["channels"][0];
    const double leq = 100 + 10 * std::log10(energy / 10);
    std::printf(
        "sine steps: LAeq %.2f (closed form %.2f), LAFmax %.2f (90), L10/L50/L90 %.2f "
        "%.2f %.2f (90 80 70)\n",
        c["LAeq"].get<double>(), leq, c["LAFmax"].get<double>(), c["L10"].get<double>(),
        c["L50"].get<double>(), c["L90"].get<double>());
    EXPECT_NEAR(c["LAeq"].get<double>(), leq, 0.02);
    EXPECT_NEAR(c["LZeq"].get<double>(), leq, 0.02);
    EXPECT_NEAR(c["LAFmax"].get<double>(), 90, 0.05);
    EXPECT_NEAR(c["LASmax"].get<double>(), 90 + 10 * std::log10(1 - std::exp(-2.0)), 0.05);
    EXPECT_NEAR(c["L10"].get<double>(), 90, 0.15);
    EXPECT_NEAR(c["L50"].get<double>(), 80, 0.15);
    EXPECT_NEAR(c["L90"].get<double>(), 70, 0.15);
    // Dose at 85 dB with a 3 dB exchange: each step's time over its allowed time.
    double dose = 0;
    for (int i = 0; i < 3; ++i)
        dose += 100 * seconds[i] / (8 * 3600 / std::exp2((100 + levels[i] - 85) / 3));
    EXPECT_NEAR(c["dosePercent"].get<double>(), dose, dose * 0.01);
    EXPECT_TRUE(json["calibrated"].get<bool>());
    // The exposure is the energy of the whole 10 s re 1 s; C weighs 1 kHz as its curve says.
    EXPECT_NEAR(c["LAE"].get<double>(), leq + 10 * std::log10(10.0), 0.02);
    EXPECT_NEAR(c["LCeq"].get<double>(), leq + meter::weightingCurveDecibels(Weighting::C, 1000),
                0.02);
    const CommandRun text = run("measure " + (dir / "steps.wav").string() + " --calibration 100");
    EXPECT_NE(text.out.find("LAE"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("LCeq"), std::string::npos) << text.out;
}

TEST_F(MeterCommands, ToneBurstsAndThePerSecondLog) {
    // 4 kHz bursts of 100 ms at the start of every second, for 10 s.
    const int rate = 48000;
    std::vector<float> x(std::size_t(rate) * 10, 0.0f);
    const auto burst = sine(4000, 0.5, 0.1, rate);
    for (int s = 0; s < 10; ++s) std::copy(burst.begin(), burst.end(), x.begin() + s * rate);
    const fs::path csv = dir / "bursts.csv";
    const auto json = measure(write("bursts.wav", x, rate), "--csv " + csv.string());
    const auto& c = json["channels"][0];
    const double steadyA = sineLevel(0.5) + meter::weightingCurveDecibels(Weighting::A, 4000);
    const double laeq = steadyA + 10 * std::log10(0.1);
    const double lafmax = steadyA + 10 * std::log10(1 - std::exp(-0.1 / 0.125));
    std::printf("bursts: LAeq %.2f (closed form %.2f), LAFmax %.2f (%.2f)\n",
                c["LAeq"].get<double>(), laeq, c["LAFmax"].get<double>(), lafmax);
    EXPECT_NEAR(c["LAeq"].get<double>(), laeq, 0.05);
    EXPECT_NEAR(c["LAFmax"].get<double>(), lafmax, 0.1);
    // One row a second, each second one burst: its LAeq,1s is the overall LAeq.
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("time,LAeq_1s,LAFmax,LCpeak,LZeq_1s,dose_percent,band_25_Hz", 0), 0u);
    int rows = 0;
    while (std::getline(in, line)) {
        ++rows;
        const auto laeqAt = line.find(',') + 1, lafmaxAt = line.find(',', laeqAt) + 1;
        EXPECT_NEAR(std::stod(line.substr(laeqAt)), laeq, 0.1) << line;
        EXPECT_NEAR(std::stod(line.substr(lafmaxAt)), lafmax, 0.1) << line;
    }
    EXPECT_EQ(rows, 10);
}

TEST_F(MeterCommands, StereoFilesAreMeasuredPerChannelOrOneChannel) {
    const int rate = 48000;
    const auto left = sine(1000, 0.1, 2, rate), right = sine(1000, 0.01, 2, rate);
    std::vector<float> x;
    for (std::size_t i = 0; i < left.size(); ++i) {
        x.push_back(left[i]);
        x.push_back(right[i]);
    }
    const fs::path file = write("stereo.wav", x, rate, 2);
    const auto both = measure(file);
    ASSERT_EQ(both["channels"].size(), 2u);
    EXPECT_NEAR(both["channels"][0]["LAeq"].get<double>(), sineLevel(0.1), 0.02);
    EXPECT_NEAR(both["channels"][1]["LAeq"].get<double>(), sineLevel(0.01), 0.02);
    const auto second = measure(file, "--channel 2");
    ASSERT_EQ(second["channels"].size(), 1u);
    EXPECT_EQ(second["channels"][0]["channel"], 2);
    EXPECT_NEAR(second["channels"][0]["LAeq"].get<double>(), sineLevel(0.01), 0.02);
    // The text table names the levels.
    const CommandRun text = run("measure " + file.string() + " --channel 1");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("LAeq"), std::string::npos);
    EXPECT_NE(text.out.find("1000 Hz"), std::string::npos);
}

TEST_F(MeterCommands, TheLowestAndHighestRatesMeasureAsTheCommonOnes) {
    // A 1 kHz tone reads its level through every weighting and in its band at 32 and 192 kHz;
    // a 15 kHz tone reads in the 16 kHz band, but at 32 kHz that band, whose upper edge lies
    // beyond the Nyquist frequency, has no level.
    const std::size_t band1k = std::size_t(0 - meter::kLowestBand);
    const std::size_t band16k = std::size_t(12 - meter::kLowestBand);
    for (int rate : {32000, 192000}) {
        const auto json =
            measure(write("tone" + std::to_string(rate) + ".wav", sine(1000, 0.1, 2, rate), rate));
        ASSERT_FALSE(json.is_discarded()) << rate;
        const auto& c = json["channels"][0];
        for (const char* level : {"LAeq", "LCeq", "LZeq"})
            EXPECT_NEAR(c[level].get<double>(), sineLevel(0.1), 0.05) << level << " at " << rate;
        EXPECT_NEAR(c["bands"][band1k]["leq"].get<double>(), sineLevel(0.1), 0.1) << rate;
        const auto high =
            measure(write("high" + std::to_string(rate) + ".wav", sine(15000, 0.1, 1, rate), rate));
        const auto& band = high["channels"][0]["bands"][band16k]["leq"];
        if (rate == 32000)
            EXPECT_TRUE(band.is_null()) << band;
        else
            EXPECT_NEAR(band.get<double>(), sineLevel(0.1), 0.5);
    }
}

TEST_F(MeterCommands, BadInputIsOneLineAndStatus2) {
    const fs::path slow = write("slow.wav", sine(1000, 0.1, 1, 22050), 22050);
    const fs::path stereo = write("two.wav", std::vector<float>(2000, 0.0f), 48000, 2);
    const fs::path mono = write("one.wav", sine(1000, 0.1, 1, 48000), 48000);
    const fs::path empty = write("empty.wav", {}, 48000);
    std::ofstream(dir / "noise.wav") << "not a sound file";
    const auto monoSize = fs::file_size(mono);
    std::ofstream(dir / "bad-mic.txt") << "# response\n20 -1\n1000 zero\n";
    fs::create_symlink("/dev/full", dir / "full.csv");
    fs::create_symlink("/dev/null", dir / "null.csv");
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    struct Case {
        std::string arguments, words;
    };
    const Case cases[] = {
        {"measure " + (dir / "missing.wav").string(), "cannot read"},
        {"measure " + (dir / "noise.wav").string(), "cannot read"},
        {"measure " + dir.string(), "it is a folder"},
        {"measure " + slow.string(), "22050 Hz"},
        {"measure " + empty.string(), "holds no sound (0 samples)"},
        {"measure " + stereo.string() + " --channel 3", "channel 3"},
        {"measure " + stereo.string() + " --weighting Q", "--weighting"},
        {"measure " + stereo.string() + " --calibration loud", "--calibration"},
        {"measure", "no file"},
        {"measure " + stereo.string() + " --csv /proc/none/x.csv", "measurement log"},
        {"measure " + stereo.string() + " --csv " + (dir / "none" / "x.csv").string(),
         "does not exist (create it first)"},
        // A malformed correction names its line; a missing one says so.
        {"measure " + mono.string() + " --mic-correction " + (dir / "bad-mic.txt").string(),
         "line 3: expected \"frequency dB\""},
        {"measure " + mono.string() + " --mic-correction " + (dir / "no-mic.txt").string(),
         "cannot be read"},
        {"measure " + mono.string() + " --mic-correction", "needs a value"},
        {"selftest --rate 8000", "rate"},
        {"selftest --rate", "--rate needs a value"},
        // The calibration offset is 0 to 200 dB.
        {"measure " + mono.string() + " --calibration 4000", "from 0 to 200, not '4000'"},
        {"measure " + mono.string() + " --calibration 1e308", "from 0 to 200"},
        {"measure " + mono.string() + " --calibration -1e6", "from 0 to 200"},
        {"measure " + mono.string() + " --calibration 200.5", "from 0 to 200"},
        // The log never replaces the input or anything but a regular file.
        {"measure " + mono.string() + " --csv " + mono.string(), "is the file being read"},
        {"measure " + mono.string() + " --csv " + (dir / "." / "one.wav").string(),
         "is the file being read"},
        {"measure - --csv " + mono.string() + " < " + mono.string(), "is the file being read"},
        // Devices through links of the test's own (a failing run replaces the link, not them).
        {"measure " + mono.string() + " --csv " + (dir / "full.csv").string(), "is a device"},
        {"measure " + mono.string() + " --csv " + (dir / "null.csv").string(), "is a device"},
        {"measure " + mono.string() + " --csv " + (dir / "pipe.csv").string(), "is a pipe"},
        {"measure " + mono.string() + " --csv " + dir.string(), "is a folder"},
        // An endless stream that is no sound file stops early.
        {"measure /dev/zero", "cannot read '/dev/zero': Format not recognised"},
        {"measure <(yes)", "Format not recognised"},
    };
    for (const Case& c : cases) {
        const CommandRun r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(fs::file_size(mono), monoSize);  // the recording is still there
    EXPECT_FALSE(fs::exists(dir / "none"));    // and no folder was made
}

TEST_F(MeterCommands, AMicrophoneCorrectionCorrectsEveryLevelAndIsNamed) {
    const int rate = 48000;
    // The file gives the microphone's response: it reads 3 dB low from 1.25 kHz up, so the
    // correction raises the levels there by 3 dB.
    const fs::path response = dir / "mic.txt";
    std::ofstream(response) << "\"test microphone\"\n20 0\n1000 0\n1250 -3\n20000 -3\n";
    for (const double f : {500.0, 4000.0}) {
        // Faded in over 0.2 s: an abrupt start rings in the correction's sections and in the
        // peak.
        auto x = sine(f, 0.1, 3, rate);
        const std::size_t fade = std::size_t(rate / 5);
        for (std::size_t i = 0; i < fade; ++i)
            x[i] *= float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(fade)));
        const fs::path file = write("tone.wav", x, rate);
        const auto plain = measure(file);
        const auto corrected = measure(file, "--mic-correction " + response.string());
        EXPECT_TRUE(plain["micCorrection"].is_null());
        EXPECT_EQ(corrected["micCorrection"]["file"], response.string());
        EXPECT_EQ(corrected["micCorrection"]["points"], 4);
        const double change = f > 1000 ? 3.0 : 0.0;
        for (const char* level : {"LAeq", "LCeq", "LZeq", "LAFmax", "LCpeak"})
            EXPECT_NEAR(corrected["channels"][0][level].get<double>() -
                            plain["channels"][0][level].get<double>(),
                        change, 0.1)
                << f << " Hz " << level;
        const std::size_t band =
            std::size_t(std::lround(10 * std::log10(f / 1000)) - meter::kLowestBand);
        EXPECT_NEAR(corrected["channels"][0]["bands"][band]["leq"].get<double>() -
                        plain["channels"][0]["bands"][band]["leq"].get<double>(),
                    change, 0.1)
            << f << " Hz band";
    }
    const CommandRun text =
        run("measure " + (dir / "tone.wav").string() + " --mic-correction " + response.string());
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("microphone correction: " + response.string() +
                            " (4 points, 20 to 20000 Hz, -3.0 to +0.0 dB)"),
              std::string::npos)
        << text.out;
}

TEST_F(MeterCommands, PipesFifosAndStandardInputMeasureAsTheFileDoes) {
    const int rate = 48000;
    std::vector<float> x = sine(250, 0.3, 3, rate);
    const auto burst = sine(4000, 0.6, 0.5, rate);
    std::copy(burst.begin(), burst.end(), x.begin() + rate);
    const fs::path file = write("tone.wav", x, rate);
    auto figures = [](nlohmann::json json) {
        json.erase("file");
        return json;
    };
    const auto reference = figures(measure(file));
    ASSERT_FALSE(reference.is_discarded());
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string f = "'" + file.string() + "'";
    const std::string measure = "timeout -s KILL 120 " STAGEHAND_BINARY " measure ";
    for (const std::string& how :
         {measure + "- --json < " + f, "cat " + f + " | " + measure + "- --json",
          measure + "<(cat " + f + ") --json",
          "cat " + f + " > '" + fifo.string() + "' & " + measure + "'" + fifo.string() +
              "' --json"}) {
        const CommandRun r = runShell(how);
        ASSERT_EQ(r.status, 0) << how << ": " << r.err;
        const auto json = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << how << ": " << r.out;
        EXPECT_EQ(figures(json), reference) << how;
    }
}

TEST_F(MeterCommands, AnyFileNameAShortFileAndHelp) {
    const fs::path file = write("caf\xE9.wav", sine(1000, 0.1, 1, 48000), 48000);
    const auto json = measure(file);
    ASSERT_FALSE(json.is_discarded());
    EXPECT_NE(json["file"].get<std::string>().find("caf\xEF\xBF\xBD.wav"), std::string::npos);

    // A recording cut off mid-write: measured as far as it goes, with a warning.
    const fs::path whole = write("whole.wav", sine(1000, 0.1, 2, 48000), 48000);
    fs::copy_file(whole, dir / "cut.wav");
    fs::resize_file(dir / "cut.wav", fs::file_size(whole) / 2);
    const CommandRun cut = run("measure " + (dir / "cut.wav").string() + " --json");
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.err.find("ends before its header says"), std::string::npos) << cut.err;
    EXPECT_FALSE(nlohmann::json::parse(cut.out)["complete"].get<bool>());
    EXPECT_TRUE(measure(whole)["complete"].get<bool>());

    const CommandRun help = run("measure --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--calibration DB"), std::string::npos) << help.out;
}

TEST_F(MeterCommands, SamplesThatAreNotFiniteAreReportedWithStatus3) {
    auto x = sine(1000, 0.5, 5, 48000);
    x[1000] = std::numeric_limits<float>::quiet_NaN();
    x[50000] = std::numeric_limits<float>::infinity();
    const fs::path file = write("faulty.wav", x, 48000);
    const CommandRun json = run("measure " + file.string() + " --json");
    EXPECT_EQ(json.status, 3);
    EXPECT_NE(json.err.find("2 sample(s) not finite"), std::string::npos) << json.err;
    const auto doc = nlohmann::json::parse(json.out, nullptr, false);
    const auto& channel = doc["channels"][0];
    EXPECT_EQ(channel["nonFiniteSamples"], 2);
    EXPECT_NEAR(channel["LAeq"].get<double>(), sineLevel(0.5), 0.05);
    EXPECT_NEAR(channel["L90"].get<double>(), sineLevel(0.5), 0.2);
    const CommandRun text = run("measure " + file.string());
    EXPECT_EQ(text.status, 3);
    EXPECT_NE(text.out.find("2 sample(s) not finite, measured as 0"), std::string::npos);
}

TEST_F(MeterCommands, SilenceIsUnderRangeForEveryLevelAndFullScaleIsOverload) {
    const fs::path silence = write("silence.wav", std::vector<float>(3 * 48000, 0.0f), 48000);
    const auto json = measure(silence);
    const auto& c = json["channels"][0];
    for (const char* key :
         {"LAeq", "LAFmax", "LASmax", "LCpeak", "LZeq", "L10", "L50", "L90", "twa"})
        EXPECT_TRUE(c[key].is_null()) << key << " " << c[key];
    for (const auto& band : c["bands"]) EXPECT_TRUE(band["leq"].is_null()) << band;
    EXPECT_EQ(c["overload"], false);
    const CommandRun text = run("measure " + silence.string());
    EXPECT_NE(text.out.find("LAeq       --.- dB"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("inf"), std::string::npos) << text.out;

    auto x = sine(1000, 0.5, 2, 48000);
    x[30000] = 1.0f;
    const auto clipped = measure(write("clipped.wav", x, 48000));
    EXPECT_EQ(clipped["channels"][0]["overload"], true);
    EXPECT_FALSE(clipped["channels"][0]["LAeq"].is_null());
}

TEST_F(MeterCommands, SelftestPrintsItsTableAndPasses) {
    const CommandRun r = run("selftest --rate 48000");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("C peak       one cycle 8 kHz"), std::string::npos);
    EXPECT_NE(r.out.find("self-test passed"), std::string::npos);
}

}  // namespace
}  // namespace stagehand
