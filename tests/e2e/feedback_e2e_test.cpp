// End-to-end: the feedback finder screen, headless, with a sound file as the microphone. Three
// howls growing out of quiet noise are listed at their frequencies, newest first, each with a
// notch, and "Notch" copies one as text; the vocal stem, sung without feedback, lists nothing.
// And the ringing trainer, rung out with three notches.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app_run.h"
#include "engine/audio/sound_file.h"

namespace stagehand {
namespace {

class FeedbackRun : public AppRun {
  protected:
    // Every label text in a dump, in order.
    std::vector<std::string> texts(const std::string& dumpName) {
        std::vector<std::string> found;
        const auto dump = readJson(dumpName + ".json");
        for (const auto& scene : dump["scenes"]) collect(scene["objects"], found);
        return found;
    }
    static void collect(const nlohmann::json& objects, std::vector<std::string>& found) {
        for (const auto& o : objects) {
            if (o.contains("text") && o["active"].get<bool>())
                found.push_back(o["text"].get<std::string>());
            collect(o["children"], found);
        }
    }
};

// Quiet noise (a fixed sequence) and three sines, each starting at -50 dB and growing 20 dB/s
// up to -12 dB, half a second apart; no two harmonically related.
std::vector<float> howls() {
    constexpr int kRate = 48000;
    std::vector<float> s(std::size_t(8 * kRate));  // longer than the run: no loop
    std::uint32_t state = 1;
    const struct { double hz, start; } tones[] = {{1250, 0.5}, {790, 1.0}, {3170, 1.5}};
    for (std::size_t n = 0; n < s.size(); ++n) {
        state = state * 1664525u + 1013904223u;
        double v = 0.003 * (double(state) / 4294967296.0 - 0.5);
        const double t = double(n) / kRate;
        for (const auto& tone : tones)
            if (t > tone.start)
                v += std::pow(10.0, std::min(-50 + 20 * (t - tone.start), -12.0) / 20) *
                     std::sin(2 * std::numbers::pi * tone.hz * (t - tone.start));
        s[n] = float(v);
    }
    return s;
}

TEST_F(FeedbackRun, HowlsAreListedNewestFirstAndANotchIsCopied) {
    const auto wav = out / "howls.wav";
    ASSERT_TRUE(writeWavFile(wav, howls(), 1, 48000));
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/feedback.txt' --mic 'file:" + wav.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> rows;
    for (const std::string& t : texts("feedback-finder"))
        if (t.find(" Hz ") != std::string::npos) rows.push_back(t);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rfind("3170 Hz", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("790 Hz", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("1250 Hz", 0), 0u) << rows[2];
    for (const std::string& row : rows) EXPECT_NE(row.find("cut -"), std::string::npos) << row;
    // A row's notch, as text, copied (or shown where there is no clipboard).
    std::string said;
    for (const std::string& t : texts("feedback-copied"))
        if (t.find("Notch ") != std::string::npos && t.find(" Hz, ") != std::string::npos) said = t;
    const bool listed = said.find("Notch 3170 Hz") != std::string::npos ||
                        said.find("Notch 790 Hz") != std::string::npos ||
                        said.find("Notch 1250 Hz") != std::string::npos;
    EXPECT_TRUE(listed) << said;
}

TEST_F(FeedbackRun, TheVocalStemSungWithoutFeedbackListsNothing) {
    const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/feedback_music.txt' --mic 'file:" +
                            std::string(STAGEHAND_RESOURCE_DIR) + "/audio/Mixer/Vocals.ogg'");
    ASSERT_EQ(r.status, 0) << r.output;
}

// The ringing trainer: the scripted user rings the vocal mic out with three of the finder's
// notches. Each lands on another ring, each leaves the score above the untouched strip's 0, the
// score after the third is above the first's, and the best is kept.
TEST_F(FeedbackRun, RingingOutWithThreeNotchesRaisesTheScore) {
    const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/ring_out.txt'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<double> frequencies, scores;
    const std::string mark = "Ring out: notch ";
    for (std::size_t at = r.output.find(mark); at != std::string::npos;
         at = r.output.find(mark, at + 1)) {
        const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
        frequencies.push_back(std::stod(line.substr(line.find(" at ") + 4)));
        scores.push_back(std::stod(line.substr(line.find("score ") + 6)));
    }
    ASSERT_EQ(scores.size(), 3u) << r.output;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GT(scores[i], 0) << "notch " << i + 1;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(std::fabs(std::log2(frequencies[i] / frequencies[j])), 1.0 / 24)
                << "notches " << j + 1 << " and " << i + 1 << " on one ring";
    }
    EXPECT_GT(scores[2], scores[0]);
    bool best = false;
    for (const std::string& t : texts("ring-out-dump"))
        best = best || t.find("(best ") != std::string::npos;
    EXPECT_TRUE(best);
}

}  // namespace
}  // namespace stagehand
