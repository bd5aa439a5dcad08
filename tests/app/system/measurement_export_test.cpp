// Exporting a measurement: the CSV holds one line per frequency with the values the transfer
// function shows, the WAV reads back as the same 32-bit float response, and a file that cannot
// be written is told and leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/system/measurement_export.h"
#include "app/system/transfer_function.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace stagehand::system {
namespace {

TEST(MeasurementExport, CsvHasEveryFrequencyWithItsValues) {
    TransferFunction tf(1024, 48000);
    tf.setSmoothing(Smoothing::None);
    std::vector<float> x(1024), y(1024);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = float((i * 7919) % 101) / 101.0f - 0.5f;
        y[i] = 0.5f * x[i];  // -6 dB, no phase
    }
    tf.analyseFrame(x.data(), y.data());
    tf.update();
    const std::string csv = transferFunctionCsv(tf);
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "frequency_hz,magnitude_db,phase_deg,coherence");
    int rows = 0;
    while (std::getline(in, line)) {
        double f = 0, db = 0, deg = 0, coherence = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf", &f, &db, &deg, &coherence), 4)
            << line;
        ++rows;
        EXPECT_NEAR(f, rows * 48000.0 / 1024, 1e-3);
        EXPECT_NEAR(db, -6.021, 0.002);
        EXPECT_NEAR(deg, 0, 0.01);
        EXPECT_NEAR(coherence, 1, 1e-4);
    }
    EXPECT_EQ(rows, tf.bins() - 1);  // every bin but DC
}

TEST(MeasurementExport, WavReadsBackAndAFailedWriteIsTold) {
    const testing::TempFolder dir;
    const std::vector<double> ir = {1.0, -0.5, 0.25, 1e-6};
    const auto file = dir / "ir.wav";
    ASSERT_TRUE(exportImpulseResponseWav(ir, 48000, file));
    const auto clip = readSoundFile(file, "ir");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 48000);
    ASSERT_EQ(clip->samples().size(), ir.size());
    for (std::size_t i = 0; i < ir.size(); ++i) EXPECT_EQ(clip->samples()[i], float(ir[i]));

    LogCapture logs;
    const auto blocked = dir.write("blocked", "a file where a folder should be");
    TransferFunction tf(1024, 48000);
    EXPECT_FALSE(exportTransferFunctionCsv(tf, blocked / "tf.csv"));
    EXPECT_FALSE(exportImpulseResponseWav(ir, 48000, blocked / "ir.wav"));
    EXPECT_FALSE(exportImpulseResponseWav({}, 48000, dir / "empty.wav"));
    for (const char* name : {"tf.csv", "blocked/ir.wav", "empty.wav"})
        EXPECT_TRUE(logs.contains(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.wav"));
}

}  // namespace
}  // namespace stagehand::system
