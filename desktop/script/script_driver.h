// The script driver: runs a script's commands one frame at a time, before each step of the
// world, acting through synthetic input events as a person would, and checking expectations
// against what the last frame showed. A failed expectation stops the script with the line and the
// reason. Main thread only; the driver borrows the world and the services it is given.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/script/script.h"
#include "engine/core/math.h"
#include "engine/platform/platform.h"

namespace stagehand {

class Input;
class LogCapture;
class RenderService;
class World;

// Captures the app's total audio output into a WAV file for `record` (the audio side provides
// it). begin is called when the command starts, finish once its seconds have passed.
class ScriptRecorder {
  public:
    virtual ~ScriptRecorder() = default;
    virtual bool begin(const std::filesystem::path& wavFile, float seconds, std::string* error) = 0;
    virtual bool finish(std::string* error) = 0;
};

struct ScriptEnvironment {
    World& world;
    Input& input;
    std::filesystem::path outDir;
    RenderService* render = nullptr;          // for screenshots; none: screenshots fail
    const LogCapture* log = nullptr;          // every log line of the run, for expect-log
    ScriptRecorder* recorder = nullptr;       // for record; none: record fails
    DeviceType device = DeviceType::Desktop;  // desktop: the pointer is the mouse; else a finger
};

class ScriptDriver {
  public:
    ScriptDriver(Script script, ScriptEnvironment environment);

    // The script's work for the coming frame.
    void beforeFrame();

    bool finished() const { return finished_; }
    bool failed() const { return !failure_.empty(); }
    // "script NAME line N: COMMAND: why".
    const std::string& failure() const { return failure_; }

  private:
    // One frame's work; Repeat keeps it for the next frame too.
    enum class Outcome { Next, Repeat, Fail };
    using Step = std::function<Outcome()>;

    void expand(const ScriptCommand& c);
    void fail(const std::string& why);
    Vec2 toScreen(float x, float yFromTop) const;
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp(Vec2 p);
    // One step that calls `each` (if any) in each of `frames` frames with the share done so far
    // (1/frames .. 1): a long wait or drag is one counting step, not a step per frame.
    void queueEachFrame(int frames, std::function<void(float share)> each);
    // Steps that press, move over `frames` frames and lift, then hold still `settle` frames.
    void queueDrag(Vec2 from, Vec2 to, int frames, int holdFrames, int settleFrames);
    void queueTapAt(Vec2 p);
    Step waitFor(float seconds, std::function<void()> atEnd);
    struct LabelTap {
        std::string text;
        int drags = 0;
        std::optional<Vec2> lastPosition;  // of the scroll view, before the last drag
        double firstTry = -1;              // world time of the first look
        bool optional = false;             // nothing shown to tap is no failure (a soak's tap)
    };
    Outcome planLabelTap(const std::shared_ptr<LabelTap>& tap);
    std::filesystem::path outFile(const std::string& name, const char* extension) const;

    Script script_;
    ScriptEnvironment env_;
    std::size_t next_ = 0;
    const ScriptCommand* current_ = nullptr;
    std::deque<Step> steps_;
    bool finished_ = false;
    std::string failure_;
};

}  // namespace stagehand
