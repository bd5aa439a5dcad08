// The meter's electrical self-test: the checks of a sound level meter that need no acoustic
// source, run on the meter's own filters and time weightings with generated signals (frequency
// weightings against the class 1 limits, F and S decay rates, 4 kHz tone bursts, level
// linearity, C-weighted peaks of short tones). Pure code; any single thread.
#pragma once

#include <string>
#include <vector>

namespace stagehand::meter {

struct SelfTestRow {
    std::string test;  // "A weighting", "F decay", ...
    std::string item;  // "1000 Hz", "200 ms", ...
    double measured = 0;
    double expected = 0;
    double lower = 0, upper = 0;  // limits of measured - expected
    bool pass = false;
};

std::vector<SelfTestRow> runSelfTest(int sampleRate);
bool allPass(const std::vector<SelfTestRow>& rows);
// The table as text, one row a line, with a header and a closing summary line.
std::string formatSelfTest(const std::vector<SelfTestRow>& rows, int sampleRate);

// The class 1 limits of a frequency weighting's deviation at the one-third-octave frequency
// index n (-20 = 10 Hz ... 13 = 20 kHz); the lower limit is -inf where none is set.
struct ToleranceLimits {
    double upper, lower;
};
ToleranceLimits weightingTolerance(int n);

}  // namespace stagehand::meter
