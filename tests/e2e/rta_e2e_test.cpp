// End-to-end: the measuring analyzer opened from the main menu, headless, on a stand-in
// microphone. A 1 kHz sine reads its level in the 1 kHz band of the exported CSV, a stored
// trace is a JSON file in the settings folder that the next run shows again (an average of two
// is stored too, a deleted one leaves no file), the export hands
// the log folder to the file manager and leaves a picture of the screen, and without a
// microphone the screen stays up and says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"

namespace stagehand {
namespace {

class RtaRun : public AppRun {
  protected:
    RtaRun() { recordFolderOpener(); }
    static std::string fileText(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
        std::vector<fs::path> files;
        if (fs::is_directory(folder))
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().extension() == extension) files.push_back(e.path());
        return files;
    }
};

TEST_F(RtaRun, MeasuresStoresATraceAndExports) {
    const AppResult r = runScript(
        "wait 1s\n"
        "tap \"Spectrum Analyzer\"\n"
        "wait 2s\n"
        "expect-scene RTA\n"
        "expect-text \"uncalibrated\"\n"
        "tap \"Store\"\n"
        "wait 10\n"
        "expect-text \"Stored Trace 1.\"\n"
        "tap 270 500\n"
        "wait 5\n"
        "dump rta-measured\n"
        "tap \"Export\"\n"
        "wait 10\n"
        "tap \"Store\"\n"
        "tap \"Average traces\"\n"
        "wait 5\n"
        "expect-text \"Stored Average of 2.\"\n"
        "tap \"Store\"\n"
        "tap \"Delete trace\"\n"
        "wait 5\n"
        "expect-text \"Deleted Trace 4.\"\n",
        "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dumpText("rta-measured", "Unit"), "dB FS");
    EXPECT_NE(dumpText("rta-measured", "Cursor").find(" cents: live "), std::string::npos)
        << dumpText("rta-measured", "Cursor");

    // The trace, one JSON file in the settings folder.
    const fs::path traces = out / "config" / "stagehand" / "traces";
    ASSERT_TRUE(fs::exists(traces / "trace-1.json"));
    const auto trace = nlohmann::json::parse(fileText(traces / "trace-1.json"), nullptr, false);
    EXPECT_EQ(trace["name"], "Trace 1");
    EXPECT_EQ(trace["kind"], "rta");
    // The average of the first two stayed; the fourth, deleted, left no file.
    const auto average = nlohmann::json::parse(fileText(traces / "trace-3.json"), nullptr, false);
    EXPECT_EQ(average["name"], "Average of 2");
    EXPECT_FALSE(fs::exists(traces / "trace-4.json"));

    // The CSV in the meter's log folder: the 1 kHz band reads the sine, 20·lg(0.5/√2) dB FS.
    const fs::path folder = out / "data" / "stagehand" / "measurements";
    const auto csvs = filesIn(folder, ".csv");
    ASSERT_EQ(csvs.size(), 1u);
    std::istringstream csv(fileText(csvs[0]));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "frequency_hz,live dB FS,peak,Trace 1");
    bool found = false;
    while (std::getline(csv, line))
        if (line.rfind("1000.00,", 0) == 0) {
            found = true;
            EXPECT_NEAR(std::stod(line.substr(8)), -9.03, 0.2) << line;
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(filesIn(folder, ".png").size(), 1u);
    EXPECT_EQ(fileText(out / "opened"), "1\n" + folder.string() + "\n");

    // The next run has the trace again.
    const AppResult again = runScript(
        "wait 1s\n"
        "tap \"Spectrum Analyzer\"\n"
        "wait 1s\n"
        "tap \"No trace\"\n"
        "wait 5\n"
        "expect-text \"Trace 1\"\n",
        "--mic sine:1000:0.5");
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST_F(RtaRun, WithoutAMicrophoneTheScreenSaysSo) {
    const AppResult r = runScript(
        "wait 1s\n"
        "tap \"Spectrum Analyzer\"\n"
        "wait 1s\n"
        "expect-text \"No microphone: the analyzer hears nothing.\"\n"
        "tap \"1/3\"\n"
        "tap \"Store\"\n"
        "wait 5\n",
        "--mic none");
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
}  // namespace stagehand
