/*
 * Writes measurement results to disk for other programs to read. The CSV is first built whole in
 * memory by transferFunctionCsv and then handed over in one atomic write, while an impulse
 * response is narrowed to float and written as one channel. Both exports report the outcome in the
 * log as well as in the return value.
 */
#include "app/system/measurement_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/system/transfer_function.h"
#include "engine/audio/sound_file.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace stagehand::system {

std::string transferFunctionCsv(const TransferFunction& tf) {
    std::string text = "frequency_hz,magnitude_db,phase_deg,coherence\n";
    const auto magnitude = tf.magnitudeDb();
    const auto phase = tf.phaseDegrees();
    const auto coherence = tf.coherence();
    char line[128];
    // Starts at 1, so the DC bin gets no row; k indexes the three result arrays and the frequency
    // alike.
    for (int k = 1; k < tf.bins(); ++k) {
        const auto i = std::size_t(k);
        std::snprintf(line, sizeof line, "%.3f,%.3f,%.2f,%.4f\n", tf.binFrequency(k), magnitude[i],
                      phase[i], coherence[i]);
        text += line;
    }
    return text;
}

bool exportTransferFunctionCsv(const TransferFunction& tf, const std::filesystem::path& file) {
    std::string why;
    if (!writeFileAtomically(file, transferFunctionCsv(tf), &why)) {
        log::error("Transfer function file '" + file.string() + "' cannot be written (" + why +
                   "); nothing exported");
        return false;
    }
    log::info("Transfer function exported to '" + file.string() + "'");
    return true;
}

bool exportImpulseResponseWav(std::span<const double> ir, int sampleRate,
                              const std::filesystem::path& file) {
    std::vector<float> samples(ir.size());
    // Only the precision changes: values are neither normalised nor clipped, so the level of the
    // response is kept.
    std::transform(ir.begin(), ir.end(), samples.begin(), [](double v) { return float(v); });
    // The empty test comes first, so a response without samples counts as a failure and the writer
    // isn't called.
    if (samples.empty() || !writeWavFile(file, samples, 1, sampleRate)) {
        log::error("Impulse response file '" + file.string() +
                   "' cannot be written; nothing exported");
        return false;
    }
    log::info("Impulse response exported to '" + file.string() + "'");
    return true;
}

}  // namespace stagehand::system
