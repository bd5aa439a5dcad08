// The navigation state machine: buttons and the back key move the app between its states by
// name. A state change writes Settings, reports a screen view (not on desktop computers), drops
// the gesture recognisers, and loads the state's scene or shows a help text over the screen.
// Main thread only; a component of every screen.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace stagehand {

class StateSelector : public Component {
    STAGEHAND_COMPONENT(StateSelector)

  public:
    void selectState(const std::string& state);
    // Hands the address to the system's browser; nothing is checked or reported.
    void LoadURL(const std::string& url);
    // Loads the scene at once, or asynchronously behind the progress ring (the tips list).
    Routine LoadAsync(std::string levelName);

    // Sets the target frame rate to 60.
    void onStart() override;
    // The back-key rule.
    void onFrame() override;

    bool showProgress() const { return _showProgress; }

  private:
    void showHelp(const char* path, const char* title, const char* stateAfter);
    bool _showProgress = false;
};

// The template shown while the tips list loads.
inline constexpr const char* kProgressRingTemplate = "ProgressPrefabs/ProgressCircle";

}  // namespace stagehand
