// The room convolution against a direct sum, for responses shorter than, equal to and longer
// than a block, fed in blocks of awkward sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/system/room_convolver.h"

namespace stagehand::system {
namespace {

class RoomConvolution : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RoomConvolution, MatchesTheDirectSumOneBlockLate) {
    const std::size_t length = GetParam();
    std::mt19937 random{std::uint32_t(length)};
    std::uniform_real_distribution<float> uniform(-1, 1);
    std::vector<float> ir(length), in(3000);
    for (float& v : ir) v = uniform(random);
    for (float& v : in) v = uniform(random);
    RoomConvolver convolver(ir);
    std::vector<float> out(in.size());
    for (std::size_t at = 0, step = 1; at < in.size(); at += step, step = step * 3 % 517 + 1) {
        const std::size_t count = std::min(step, in.size() - at);
        convolver.process(in.data() + at, out.data() + at, count);
    }
    const auto lag = std::size_t(convolver.latency());
    double worst = 0;
    for (std::size_t n = 0; n < in.size(); ++n) {
        double expected = 0;
        if (n >= lag)
            for (std::size_t k = 0; k < length && k <= n - lag; ++k)
                expected += double(ir[k]) * double(in[n - lag - k]);
        worst = std::max(worst, std::abs(double(out[n]) - expected));
    }
    EXPECT_LT(worst, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RoomConvolution,
                         ::testing::Values(std::size_t(1), std::size_t(255), std::size_t(256),
                                           std::size_t(1000)));

}  // namespace
}  // namespace stagehand::system
