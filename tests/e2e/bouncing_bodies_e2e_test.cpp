// End-to-end: the analyzer demo's bodies run headless. A steady 1 kHz tone shakes them off the
// floor and they stay in view; without a microphone they rest on the floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

constexpr float kRestY = 2.8f;  // floor top 2.6 plus half a 0.4 body

class BouncingBodiesRun : public AppRun {
  protected:
    BouncingBodiesRun() {
        startArguments =
            "--scene SpectrumDemo --script '" STAGEHAND_E2E_SCRIPTS "/bodies_demo.txt' ";
    }
    struct Place {
        float x, y;
    };
    // The three bodies' world places in one of the dumps.
    std::vector<Place> bodies(int dump) {
        const auto json = readJson("bodies-" + std::to_string(dump) + ".json");
        std::vector<Place> places;
        for (int i = 0; i < 3; ++i) {
            const auto* b = find(json["scenes"][0]["objects"], "Body " + std::to_string(i));
            if (b)
                places.push_back(
                    {(*b)["position"]["x"].get<float>(), (*b)["position"]["y"].get<float>()});
        }
        return places;
    }
};

TEST_F(BouncingBodiesRun, AToneShakesTheBodiesAboutTheFloor) {
    const AppResult r = run("--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    float highest = 0;
    for (int dump = 1; dump <= 3; ++dump) {
        const std::vector<Place> places = bodies(dump);
        ASSERT_EQ(places.size(), 3u);
        for (const Place& p : places) {
            EXPECT_GE(p.y, kRestY - 0.05f);  // never through the floor
            EXPECT_LE(p.y, 5.4f);            // nor out of view
            EXPECT_LE(std::abs(p.x), 2.6f);
            highest = std::max(highest, p.y);
        }
    }
    EXPECT_GT(highest, kRestY + 0.3f);
    std::string error;
    ASSERT_TRUE(Image::loadPng(out / "bodies-demo.png", &error)) << error;
}

TEST_F(BouncingBodiesRun, WithoutAMicrophoneTheyRestOnTheFloor) {
    const AppResult r = run("--mic none");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const Place& p : bodies(3)) EXPECT_NEAR(p.y, kRestY, 0.01f);
}

}  // namespace
}  // namespace stagehand
