// The calibration offsets the meter accepts: the dB added to a level re full scale to give
// dB SPL. 0 to 200 dB covers every microphone and gain a sound level can be measured with; a
// value outside it is a typing slip or a damaged setting, and would read as nonsense levels.
#pragma once

namespace stagehand::meter {

inline constexpr double kMinCalibrationOffsetDb = 0;
inline constexpr double kMaxCalibrationOffsetDb = 200;

inline bool isCalibrationOffsetInRange(double offsetDb) {
    return offsetDb >= kMinCalibrationOffsetDb && offsetDb <= kMaxCalibrationOffsetDb;
}

}  // namespace stagehand::meter
