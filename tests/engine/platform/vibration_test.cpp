// Vibration requests: they reach the vibrator in use with their length; without one nothing
// vibrates and the log says so once.
#include "engine/platform/vibration.h"

#include <vector>

#include "engine/core/log.h"
#include "gtest/gtest.h"

namespace stagehand::platform {
namespace {

class RecordedVibrations : public Vibrator {
  public:
    explicit RecordedVibrations(std::vector<float>& into) : into_(into) {}
    bool vibrate(float seconds) override {
        into_.push_back(seconds);
        return true;
    }

  private:
    std::vector<float>& into_;
};

TEST(VibrationTest, RequestsReachTheVibratorAndWithoutOneTheLogSaysSoOnce) {
    LogCapture logs;
    auto previous = useVibrator(nullptr);
    EXPECT_FALSE(vibrate(0.5f));
    EXPECT_FALSE(vibrate(0.5f));
    EXPECT_EQ(logs.count("This system cannot vibrate"), 1u);

    std::vector<float> felt;
    useVibrator(std::make_unique<RecordedVibrations>(felt));
    EXPECT_TRUE(vibrate(0.8f));
    EXPECT_TRUE(vibrate(0.2f));
    EXPECT_EQ(felt, (std::vector<float>{0.8f, 0.2f}));
    useVibrator(std::move(previous));
}

}  // namespace
}  // namespace stagehand::platform
