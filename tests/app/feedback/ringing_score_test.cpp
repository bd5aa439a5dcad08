// The ringing trainer's score, by measurement on the loop: scripted runs in the order a sound
// engineer would rank them. The right notch wins most; a deep wide one at the right place wins
// gain too but pays for the tone it takes; a notch where nothing rings wins nothing and costs a
// little; no notch scores nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/feedback/ringing_score.h"
#include "loop_reference.h"

namespace stagehand::testing {
namespace {

TEST(RingingScoreTest, ScriptedRunsScoreInTheOrderOfHowWellTheyRangOut) {
    const RoomModel room = drawRoom(2);
    const StripEq untouchedStrip(room.sampleRate);
    const GainBeforeFeedback untouched = measureGainBeforeFeedback(room, untouchedStrip);
    // The finder heard it ring where the reference says the loop first reaches 1, no later than
    // there, and not much earlier (a loop just short of 1 already rings on the stage noise).
    const auto ring = crossings(room, untouchedStrip);
    ASSERT_FALSE(ring.empty());
    EXPECT_LT(std::fabs(std::log2(untouched.frequency / ring[0].frequency)), 1.0 / 24);
    EXPECT_LE(untouched.fader, marginDb(ring[0]));
    EXPECT_GE(untouched.fader, marginDb(ring[0]) - 1.5);

    const double at = untouched.frequency;
    struct Run {
        const char* what;
        NotchSetting notch;
    };
    const Run runs[] = {
        {"one right notch", {true, at, -6, 20}},
        {"a deep wide notch there", {true, at, -12, 1.5f}},
        {"no notch", {}},
        {"one wrong notch", {true, at * 1.7, -6, 20}},
    };
    std::vector<float> scores;
    for (const Run& r : runs) {
        StripEq strip(room.sampleRate);
        strip.setNotch(0, r.notch);
        const RingOutScore s =
            scoreRingOut(untouched, measureGainBeforeFeedback(room, strip), strip);
        std::printf("%-24s gained %5.2f dB, tone lost %5.2f dB, score %5.2f\n", r.what,
                    double(s.gained), double(s.toneLost), double(s.score));
        EXPECT_EQ(s.notches, r.notch.on ? 1u : 0u) << r.what;
        scores.push_back(s.score);
    }
    for (std::size_t i = 1; i < scores.size(); ++i)
        EXPECT_GT(scores[i - 1], scores[i]) << runs[i - 1].what << " against " << runs[i].what;
    EXPECT_NEAR(scores[2], 0.0f, 1e-6f);  // no notch: nothing won, nothing lost
}

// The scripted user rings the vocal mic out: raises the fader until the finder hears a ring, takes
// the finder's notch, and again, three times. Each notch wins gain and the score rises.
TEST(RingingScoreTest, RingingOutWithTheFindersThreeNotchesRaisesTheScoreEachTime) {
    for (const std::uint32_t seed : {5u, 6u}) {
        SCOPED_TRACE(seed);
        const RoomModel room = drawRoom(seed);
        StripEq strip(room.sampleRate);
        const GainBeforeFeedback untouched = measureGainBeforeFeedback(room, strip);
        ASSERT_GT(untouched.frequency, 0);
        GainBeforeFeedback ring = untouched;
        float score = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            strip.setNotch(i, {true, ring.notch.frequency, ring.notch.depth, ring.notch.q});
            ring = measureGainBeforeFeedback(room, strip);
            const RingOutScore s = scoreRingOut(untouched, ring, strip);
            std::printf(
                "seed %u notch %zu at %.0f Hz %.1f dB Q %.0f: gained %.2f dB, lost %.2f dB, "
                "score %.2f\n",
                seed, i + 1, strip.notch(i).frequency, double(strip.notch(i).depth),
                double(strip.notch(i).q), double(s.gained), double(s.toneLost), double(s.score));
            EXPECT_GT(s.score, score) << "notch " << i + 1;
            EXPECT_EQ(s.notches, i + 1);
            score = s.score;
        }
    }
}

}  // namespace
}  // namespace stagehand::testing
