// Writing a measurement out: the transfer function as CSV (one line per frequency: Hz,
// magnitude dB, phase degrees, coherence) and an impulse response as a 32-bit float mono WAV.
// Main thread. False, logged with the file's name, when a file cannot be written.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace stagehand::system {

class TransferFunction;

// The CSV text of the transfer function's current results (after update()).
std::string transferFunctionCsv(const TransferFunction& tf);
bool exportTransferFunctionCsv(const TransferFunction& tf, const std::filesystem::path& file);
bool exportImpulseResponseWav(std::span<const double> ir, int sampleRate,
                              const std::filesystem::path& file);

}  // namespace stagehand::system
