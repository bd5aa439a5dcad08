// A-weighting filter for the level meter: a chain of one-pole sections run sample by sample in
// single precision, for one of four sample rates (44100, 48000, 88200, 96000 Hz). It filters
// the caller's buffer in place and allocates nothing; its state carries over from one buffer to
// the next. One instance belongs to one meter and is used from one thread only.
#pragma once

#include <cstdint>
#include <span>

namespace stagehand {

class AWeight {
  public:
    // The filter's fixed coefficients, for inspection.
    struct Coefficients {
        float w1, w2, w3, w4, g;
    };

    // Clears the state and sets the coefficients for fsamp hertz. An unsupported rate returns
    // false and leaves every field 0, so process then writes 0 into every sample.
    bool init(std::int32_t fsamp);
    // Filters input in place, first sample to last, continuing from the current state.
    void process(std::span<float> input);

    Coefficients coefficients() const { return {_w1, _w2, _w3, _w4, _g}; }

  private:
    // Clears the six section states and keeps the coefficients.
    void reset();

    // Corner frequencies of the curve, in hertz. The low-pass coefficient is not derived from
    // AW_F4 but taken from a table per rate.
    static constexpr float AW_F1 = 20.599f;
    static constexpr float AW_F2 = 107.652f;
    static constexpr float AW_F3 = 737.862f;
    static constexpr float AW_F4 = 12194.2f;

    float _w1 = 0.0f;  // the two high-pass sections at AW_F1
    float _w2 = 0.0f;  // the high-pass section at AW_F2
    float _w3 = 0.0f;  // the high-pass section at AW_F3
    float _w4 = 0.0f;  // the two low-pass sections
    float _g = 0.0f;   // overall gain
    float _z1a = 0.0f, _z1b = 0.0f, _z2 = 0.0f, _z3 = 0.0f, _z4a = 0.0f, _z4b = 0.0f;
};

}  // namespace stagehand
