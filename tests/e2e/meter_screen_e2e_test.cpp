// End-to-end: the sound level meter screen opened from the main menu, headless, on a stand-in
// microphone. The reading follows the tone and the weighting, a calibration on the tone makes
// it read the reference and is stored, a log leaves its CSV, the export hands the log's folder
// to the file manager as one argument, the self-test page shows the table, and the screen stays
// up without a microphone or signal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/meter/frequency_weighting.h"
#include "app_run.h"

namespace stagehand {
namespace {

class MeterScreenRun : public AppRun {
  protected:
    MeterScreenRun() { recordFolderOpener(); }
    bool activeIn(const std::string& dump, const std::string& name) {
        const auto json = readJson(dump + ".json");
        for (const auto& scene : json["scenes"])
            if (const auto* o = find(scene["objects"], name)) return (*o)["active"].get<bool>();
        return false;
    }
    static std::string fileText(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(MeterScreenRun, ReadsCalibratesLogsExportsAndSelfTests) {
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/meter_screen.txt' --mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;

    // Uncalibrated, a sine of amplitude 0.5 reads 20·lg(0.5/√2) = -9.03 dB re full scale.
    EXPECT_EQ(dumpText("meter-uncalibrated", "Reading Name"), "LAF");
    EXPECT_EQ(dumpText("meter-uncalibrated", "Reading"), "-9.0");
    EXPECT_TRUE(activeIn("meter-uncalibrated", "Uncalibrated"));
    EXPECT_EQ(dumpText("meter-uncalibrated", "Forecast"),
              "Calibrate the meter to forecast the limit.");
    // C weighting, like A, is 0 dB at 1 kHz.
    EXPECT_EQ(dumpText("meter-c-weighted", "Reading Name"), "LCF");
    EXPECT_EQ(dumpText("meter-c-weighted", "Reading"), "-9.0");
    EXPECT_EQ(dumpText("meter-c-weighted", "Max"), "LCFmax -9.0 dB");

    // The tone is the 94 dB reference: the offset is 94 + 9.03, and the reading is 94.0.
    EXPECT_EQ(dumpText("meter-calibrated", "Reading"), "94.0");
    EXPECT_EQ(dumpText("meter-calibrated", "Peak"), "LCpeak 97.0 dB");
    EXPECT_FALSE(activeIn("meter-calibrated", "Uncalibrated"));
    // 94 dB against 99 dB over 30 min: room to spare.
    EXPECT_EQ(
        dumpText("meter-calibrated", "Limit Value").rfind("LAeq so far 94.0 dB, margin 5.0 dB", 0),
        0u);
    EXPECT_EQ(dumpText("meter-calibrated", "Forecast").rfind("you may run at 99.", 0), 0u);
    const auto settings = nlohmann::json::parse(
        fileText(out / "config" / "stagehand" / "settings.json"), nullptr, false);
    ASSERT_TRUE(settings.contains("meter.calibrationOffsetDb")) << settings.dump();
    EXPECT_NEAR(settings["meter.calibrationOffsetDb"]["float"].get<double>(), 103.03, 0.01);

    // The log: one CSV with its header and a row per second, each at 94 dB.
    const fs::path folder = out / "data" / "stagehand" / "measurements";
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(folder)) logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].extension(), ".csv");
    std::istringstream csv(fileText(logs[0]));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line.rfind("time,LAeq_1s,LAFmax,LCpeak,LZeq_1s,dose_percent,band_25_Hz", 0), 0u);
    int rows = 0;
    while (std::getline(csv, line)) {
        ++rows;
        const auto first = line.find(',');
        EXPECT_NEAR(std::stod(line.substr(first + 1)), 94.0, 0.05) << line;
    }
    EXPECT_GE(rows, 2);
    EXPECT_LE(rows, 4);

    // The export opened the log's folder, as the one argument of the file manager.
    EXPECT_EQ(fileText(out / "opened"), "1\n" + folder.string() + "\n");

    EXPECT_EQ(dumpText("meter-self-test", "Self-test Summary"),
              "Self-test at 48000 Hz: 223 checks, 0 failed: pass");
    const std::string results = dumpText("meter-self-test", "Self-test Result");
    EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 223);
    EXPECT_EQ(results.find("FAIL"), std::string::npos);
}

TEST_F(MeterScreenRun, WithoutAMicrophoneTheScreenStaysUpAndSaysSo) {
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/meter_screen_no_mic.txt' --mic none");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dumpText("meter-no-mic", "Reading"), "--.-");
    EXPECT_TRUE(activeIn("meter-no-mic", "Uncalibrated"));
    EXPECT_FALSE(fs::exists(out / "opened"));
}

TEST_F(MeterScreenRun, ACalibrationWithoutSignalStoresNothing) {
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/meter_screen_silence.txt' --mic silence");
    ASSERT_EQ(r.status, 0) << r.output;
    // Digital silence is under range: every level alike shows no figure.
    const struct {
        const char* element;
        const char* text;
    } shown[] = {{"Reading", "--.-"},
                 {"Max", "LAFmax --.- dB"},
                 {"Peak", "LCpeak --.- dB"},
                 {"Leq", "LAeq --.- dB"},
                 {"Limit Value", "LAeq so far --.- dB"}};
    for (const auto& e : shown)
        EXPECT_EQ(dumpText("meter-silence", e.element), e.text) << e.element;
    const fs::path settings = out / "config" / "stagehand" / "settings.json";
    EXPECT_TRUE(!fs::exists(settings) ||
                fileText(settings).find("meter.calibrationOffsetDb") == std::string::npos);
}

// A tone that is not the calibrator's 1 kHz is refused on screen with the reason, and nothing
// is stored.
TEST_F(MeterScreenRun, ACalibrationOnAnotherToneIsRefusedWithItsReason) {
    const AppResult r = runScript(
        "wait 1s\ntap \"Sound Level Meter\"\nwait 2s\ntap \"Calibrate 94 dB\"\nwait 6s\n"
        "expect-text \"Calibration refused: No 1 kHz calibrator tone\"\n"
        "expect-text \"uncalibrated\"\nquit\n",
        "--mic sine:100:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path settings = out / "config" / "stagehand" / "settings.json";
    EXPECT_TRUE(!fs::exists(settings) ||
                fileText(settings).find("meter.calibrationOffsetDb") == std::string::npos);
}

TEST_F(MeterScreenRun, AStoredOffsetOutsideTheMetersRangeReadsUncalibrated) {
    fs::create_directories(out / "config" / "stagehand");
    const fs::path settings = out / "config" / "stagehand" / "settings.json";
    std::ofstream(settings) << R"({"meter.calibrationOffsetDb": {"float": 4000}})";
    fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
    const AppResult r =
        runScript("wait 1s\ntap \"Sound Level Meter\"\nwait 2s\ndump meter-range\nquit\n",
                  "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("outside the meter's range of 0 to 200 dB; measuring uncalibrated"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(activeIn("meter-range", "Uncalibrated"));
    EXPECT_EQ(dumpText("meter-range", "Reading"), "-9.0");  // re full scale, not 3991.0
}

// A calibration shows the new offset against the old one and is saved only when confirmed; the
// date is kept with it, and one undo brings the old offset back. The old settings file holds
// only an offset.
TEST_F(MeterScreenRun, ACalibrationIsConfirmedDatedAndUndone) {
    fs::create_directories(out / "config" / "stagehand");
    const fs::path settings = out / "config" / "stagehand" / "settings.json";
    std::ofstream(settings) << R"({"meter.calibrationOffsetDb": {"float": 100.5}})";
    const AppResult r = runScript(
        "wait 1s\ntap \"Sound Level Meter\"\nwait 1s\nexpect-text \"Offset 100.5 dB\"\n"
        "tap \"Calibrate 94 dB\"\nwait 6s\n"
        "expect-text \"New offset 103.0 dB, a change of +2.5 dB from 100.5 dB.\"\ntap \"No\"\n"
        "wait 10\nexpect-text \"Calibration discarded\"\ndump meter-discarded\n"
        "tap \"Calibrate 94 dB\"\nwait 6s\ntap \"Yes\"\nwait 10\ndump meter-saved\n"
        "tap \"Undo calibration\"\nwait 10\ndump meter-undone\nquit\n",
        "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dumpText("meter-discarded", "Calibration"), "Offset 100.5 dB");
    EXPECT_FALSE(activeIn("meter-discarded", "Undo calibration"));
    EXPECT_EQ(dumpText("meter-saved", "Calibration").rfind("Offset 103.0 dB, 20", 0), 0u)
        << dumpText("meter-saved", "Calibration");
    EXPECT_TRUE(activeIn("meter-saved", "Undo calibration"));
    EXPECT_EQ(dumpText("meter-undone", "Calibration"), "Offset 100.5 dB");
    EXPECT_FALSE(activeIn("meter-undone", "Undo calibration"));
    const auto stored = nlohmann::json::parse(fileText(settings), nullptr, false);
    EXPECT_NEAR(stored["meter.calibrationOffsetDb"]["float"].get<double>(), 100.5, 0.01);
}

// Hold keeps the large reading and its name while the maxima go on; the display rate steps
// through 0.1, 0.5 and 1 s, 1 s at start.
TEST_F(MeterScreenRun, HoldKeepsTheReadingAndTheRateSteps) {
    const AppResult r = runScript(
        "wait 1s\ntap \"Sound Level Meter\"\nwait 2s\nexpect-text \"1.0 s\"\ntap \"Hold\"\n"
        "tap \"C\"\nwait 2s\ndump meter-held\ntap \"Hold\"\nwait 10\ndump meter-released\n"
        "tap \"1.0 s\"\nwait 10\nexpect-text \"0.1 s\"\ntap \"0.1 s\"\nwait 10\n"
        "expect-text \"0.5 s\"\nquit\n",
        "--mic sine:100:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    // A 100 Hz sine of amplitude 0.5: -9.03 dB re full scale, A weighting -19.15 dB, C -0.30 dB.
    EXPECT_EQ(dumpText("meter-held", "Reading Name"), "LAF");
    EXPECT_EQ(dumpText("meter-held", "Reading"), "-28.2");
    EXPECT_EQ(dumpText("meter-held", "Max"), "LCFmax -9.3 dB");
    EXPECT_EQ(dumpText("meter-released", "Reading Name"), "LCF");
    EXPECT_EQ(dumpText("meter-released", "Reading"), "-9.3");
}

// Every row of the weighting table has its button, and choosing it names the reading.
TEST_F(MeterScreenRun, EachWeightingOfTheTableHasItsButton) {
    std::string script = "wait 1s\ntap \"Sound Level Meter\"\nwait 1s\n";
    for (const meter::WeightingRow& row : meter::kWeightingTable)
        script += std::string("tap \"") + row.letter + "\"\nwait 10\nexpect-text \"L" + row.letter +
                  "F\"\n";
    const AppResult r = runScript(script + "quit\n", "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
}

// A sample at full scale latches "OVERLOAD"; half scale never shows it. Reset asks first: "No"
// keeps the measurement, "Yes" starts a new one.
TEST_F(MeterScreenRun, OverloadLatchesFromAFullScaleSampleAndResetAsksFirst) {
    const struct {
        const char* amplitude;
        bool overload;
    } cases[] = {{"1.0", true}, {"0.5", false}};
    for (const auto& c : cases) {
        const AppResult r = runScript(
            "wait 1s\ntap \"Sound Level Meter\"\nwait 2s\ndump meter-level\n"
            "tap \"Reset\"\nwait 10\nexpect-text \"start a new measurement?\"\ntap \"No\"\n"
            "wait 10\nexpect-no-text \"A new measurement started.\"\n"
            "tap \"Reset\"\nwait 10\ntap \"Yes\"\nwait 10\n"
            "expect-text \"A new measurement started.\"\nquit\n",
            std::string("--mic sine:1000:") + c.amplitude);
        ASSERT_EQ(r.status, 0) << c.amplitude << r.output;
        EXPECT_EQ(activeIn("meter-level", "Overload"), c.overload) << c.amplitude;
        EXPECT_EQ(dumpText("meter-level", "Fault"), "") << c.amplitude;
    }
}

// Calibrated so that the tone's C peak is 144 dB, the 135 dB peak limit is exceeded: the limit
// panel's "OK" shows until tapped, and stays away while the same exceedance goes on. The alarm
// also asks the device to vibrate, which headless (no device rumbles) says once.
TEST_F(MeterScreenRun, AnExceededLimitAlarmsUntilAcknowledged) {
    fs::create_directories(out / "config" / "stagehand");
    const fs::path settings = out / "config" / "stagehand" / "settings.json";
    std::ofstream(settings) << R"({"meter.calibrationOffsetDb": {"float": 150}})";
    const AppResult r = runScript(
        "wait 1s\ntap \"Sound Level Meter\"\nwait 1s\ndump meter-under\ntap \"135 dB peak\"\n"
        "wait 2s\nexpect-text \"limit exceeded\"\ndump meter-alarm\ntap \"OK\"\nwait 2s\n"
        "dump meter-acknowledged\nquit\n",
        "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(activeIn("meter-under", "Limit OK"));
    EXPECT_TRUE(activeIn("meter-alarm", "Limit OK"));
    EXPECT_FALSE(activeIn("meter-acknowledged", "Limit OK"));
    EXPECT_EQ(dumpText("meter-acknowledged", "Forecast"), "limit exceeded");
    const std::string vibration = "alarms show on the screen only";
    const std::size_t first = r.output.find(vibration);
    EXPECT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(vibration, first + 1), std::string::npos) << "logged once";
}

// Calibrated so that the tone reads 111 dB SPL, above a phone microphone's linear range: the
// fault line warns until the range's top is raised past the level, and the setting is stored.
// A correction file in the data folder is imported from the screen, and the log's summary shows.
TEST_F(MeterScreenRun, TheMicrophonesRangeItsCorrectionAndTheLogsSummary) {
    fs::create_directories(out / "config" / "stagehand");
    std::ofstream(out / "config" / "stagehand" / "settings.json")
        << R"({"meter.calibrationOffsetDb": {"float": 120}})";
    fs::create_directories(out / "data" / "stagehand");
    std::ofstream(out / "data" / "stagehand" / "mic-correction.txt") << "20 0\n1000 0\n20000 0\n";
    const AppResult r = runScript(
        "wait 1s\ntap \"Sound Level Meter\"\nwait 1s\ndump meter-above\n"
        "tap \"Mic range 102 dB\"\nwait 1s\ndump meter-110\n"
        "tap \"Mic range 110 dB\"\nwait 1s\ndump meter-120\n"
        "tap \"Mic correction\"\nwait 10\ntap \"Yes\"\nwait 10\n"
        "expect-text \"Microphone correction: mic-correction.txt (3 points\"\n"
        "tap \"Show report\"\nwait 10\nexpect-text \"No log to report yet\"\n"
        "tap \"Start log\"\nwait 2.5s\ntap \"Show report\"\nwait 10\n"
        "expect-text \"LAeq 111.0 dB\"\ntap \"OK\"\nquit\n",
        "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string warning = "above the microphone's rated range: readings may be low";
    EXPECT_EQ(dumpText("meter-above", "Fault"), warning);
    EXPECT_EQ(dumpText("meter-110", "Fault"), warning);
    EXPECT_EQ(dumpText("meter-120", "Fault"), "");
    EXPECT_NE(r.output.find("above the microphone's rated range (102 dB SPL)"), std::string::npos)
        << r.output;
    const auto settings = nlohmann::json::parse(
        fileText(out / "config" / "stagehand" / "settings.json"), nullptr, false);
    EXPECT_EQ(settings["meter.micLinearRangeTopDb"]["float"].get<double>(), 120);
    EXPECT_EQ(settings["meter.micCorrectionFile"]["string"].get<std::string>(),
              "mic-correction.txt");
}

}  // namespace
}  // namespace stagehand
