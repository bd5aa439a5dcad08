// `stagehand report` as a user runs it: a generated file measured with `stagehand measure --csv`,
// then reported; the PDF's text (pdftotext), pages (pdfinfo) and fonts (pdffonts) are checked,
// and bad logs and options give one clear line and exit status 2.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"

namespace stagehand {
namespace {

namespace fs = std::filesystem;

using testing_commands::CommandRun;

class ReportCommand : public testing::Test {
  protected:
    ReportCommand() {
        dir = fs::temp_directory_path() / ("stagehand-report-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~ReportCommand() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // A shell command line (bash), its standard error kept apart.
    CommandRun shell(const std::string& line) { return testing_commands::runShell(dir, line); }
    CommandRun stagehand(const std::string& arguments) {
        return shell("timeout -s KILL 120 " STAGEHAND_BINARY " " + arguments);
    }
    bool havePoppler() { return shell("command -v pdftotext pdfinfo pdffonts").status == 0; }
    std::string pdfText(const fs::path& pdf) {
        return shell("pdftotext -layout '" + pdf.string() + "' -").out;
    }

    // 20 s of a 1 kHz sine at 0.5 of full scale, then 20 s at 0.05 with three samples at full
    // scale in its tenth second.
    fs::path writeShow() {
        constexpr int kRate = 48000;
        std::vector<float> samples(40 * kRate);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double amplitude = i < 20 * kRate ? 0.5 : 0.05;
            samples[i] =
                float(amplitude * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
        }
        for (std::size_t i = 0; i < 3; ++i) samples[29 * kRate + 100 + i] = 0.9995f;
        const fs::path file = dir / "show.wav";
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        EXPECT_TRUE(f);
        sf_writef_float(f, samples.data(), sf_count_t(samples.size()));
        sf_close(f);
        return file;
    }

    fs::path dir;
};

// The energy mean of the log's LAeq_1s column, read here apart from the report's own reader.
double logLeq(const fs::path& csv) {
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    double energy = 0;
    int seconds = 0;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string time, laeq;
        std::getline(fields, time, ',');
        std::getline(fields, laeq, ',');
        if (!laeq.empty()) energy += std::pow(10, std::stod(laeq) / 10);
        ++seconds;
    }
    return 10 * std::log10(energy / seconds);
}

TEST_F(ReportCommand, MeasuredShowBecomesATwoPageReport) {
    if (!havePoppler()) GTEST_SKIP() << "pdftotext, pdfinfo or pdffonts is not installed";
    const fs::path csv = dir / "show.csv", pdf = dir / "show.pdf";
    const CommandRun measured = stagehand("measure '" + writeShow().string() +
                                          "' --calibration 100 --csv '" + csv.string() + "'");
    ASSERT_EQ(measured.status, 0) << measured.err;
    const CommandRun r =
        stagehand("report '" + csv.string() + "' --pdf '" + pdf.string() +
                  "' --limit 85 --calibrated-on '2027-01-04 18:30' --selftest passed");
    ASSERT_EQ(r.status, 0) << r.err;

    // 0.5 of full scale is 100 + 10 lg 0.125 = 90.97 dB; half the show 20 dB lower gives
    // 90.97 − 3.01 + 10 lg 1.01 = 88.0 dB.
    const double leq = logLeq(csv);
    EXPECT_NEAR(leq, 88.0, 0.1);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1f dB", leq);
    EXPECT_NE(r.out.find(std::string("LAeq ") + expected), std::string::npos) << r.out;

    const std::string text = pdfText(pdf);
    for (const std::string& wanted :
         {std::string("Show report"), std::string("show.csv"), std::string(expected),
          std::string("Time history: LAeq,1s and LCpeak"), std::string("LAeq per 15 minutes"),
          std::string("LAeq per hour"), std::string("Exceedances"),
          std::string("LAeq,15min > 85.0 dB"), std::string("2027-01-04 18:30"),
          std::string("not calibrated"), std::string("passed"), std::string("unknown"),
          std::string("Dose (85 dB, 3 dB exchange)")})
        EXPECT_NE(text.find(wanted), std::string::npos) << "'" << wanted << "' in\n" << text;
    // The three full-scale samples fall in one second.
    EXPECT_NE(text.find("Overload"), std::string::npos);
    EXPECT_NE(r.out.find("overload 1 s\n"), std::string::npos) << r.out;

    const std::string info = shell("pdfinfo '" + pdf.string() + "' | grep '^Pages:'").out;
    EXPECT_EQ(info.substr(info.find_last_of(' ') + 1), "2\n") << info;
    const std::string fonts = shell("pdffonts '" + pdf.string() + "'").out;
    EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans "), std::string::npos) << fonts;
}

TEST_F(ReportCommand, ALogWithGapsIsReportedAsSuch) {
    if (!havePoppler()) GTEST_SKIP() << "pdftotext is not installed";
    const fs::path csv = dir / "gaps.csv", pdf = dir / "gaps.pdf";
    std::ofstream(csv) << "time,LAeq_1s,LAFmax,LCpeak,LZeq_1s,dose_percent,overload\n"
                          "00:00:01,96.00,97.00,120.00,97.00,0.01,0\n"
                          "00:00:05,96.00,97.00,138.00,97.00,0.02,0\n";
    const CommandRun r = stagehand("report '" + csv.string() + "' --pdf '" + pdf.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("The log has 1 gap: 3 seconds are missing"), std::string::npos) << text;
    EXPECT_NE(text.find("LCpeak > 135.0 dB"), std::string::npos) << text;
    EXPECT_NE(text.find("138.0 dB"), std::string::npos) << text;
}

TEST_F(ReportCommand, BadLogsAndOptionsExitWithTwo) {
    std::ofstream(dir / "empty.csv");
    std::ofstream(dir / "header.csv")
        << "time,LAeq_1s,LAFmax,LCpeak,LZeq_1s,dose_percent,overload\n";
    std::ofstream(dir / "noise.csv") << "\x01\x02 not, a log\n1,2\n";
    const std::string pdf = " --pdf '" + (dir / "out.pdf").string() + "'";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"'" + (dir / "missing.csv").string() + "'" + pdf, "cannot read the log"},
        {"'" + dir.string() + "'" + pdf, "cannot read the log"},
        {"'" + (dir / "empty.csv").string() + "'" + pdf, "the file is empty"},
        {"'" + (dir / "header.csv").string() + "'" + pdf, "holds no seconds"},
        {"'" + (dir / "noise.csv").string() + "'" + pdf, "not a measurement log"},
        {"'" + (dir / "header.csv").string() + "'", "no --pdf file"},
        {pdf, "no measurement log"},
        {"'" + (dir / "header.csv").string() + "'" + pdf + " --limit loud", "--limit needs"},
        {"'" + (dir / "header.csv").string() + "'" + pdf + " --criterion 80/4", "--criterion"},
        {"'" + (dir / "header.csv").string() + "'" + pdf + " --calibration-offset 300",
         "--calibration-offset needs"},
        {"'" + (dir / "header.csv").string() + "'" + pdf + " --selftest maybe", "--selftest"},
        {"'" + (dir / "header.csv").string() + "'" + pdf + " --colour red", "unknown option"},
    };
    for (const Case& c : cases) {
        const CommandRun r = stagehand("report " + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') <= 2, true) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));

    // The report never replaces its own log, nor writes into a folder that is not there.
    std::ofstream(dir / "one.csv") << "time,LAeq_1s,LAFmax,LCpeak,LZeq_1s,dose_percent,overload\n"
                                      "00:00:01,96.00,97.00,120.00,97.00,0.01,0\n";
    const std::string one = "'" + (dir / "one.csv").string() + "'";
    EXPECT_EQ(stagehand("report " + one + " --pdf " + one).status, 2);
    EXPECT_EQ(
        stagehand("report " + one + " --pdf '" + (dir / "no/such/out.pdf").string() + "'").status,
        2);
    EXPECT_EQ(stagehand("report --help").status, 0);
    EXPECT_NE(stagehand("report --help").out.find("(default 100)"), std::string::npos);
}

}  // namespace
}  // namespace stagehand
