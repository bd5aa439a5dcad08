// Small per-screen set-up components: orientation, frame rate, keeping the gesture facility,
// starting the usage statistics, opening web pages and showing the screen title. Main thread
// only; each lives with its scene.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace stagehand {

// When created: turns the screen to landscape (counter-clockwise from portrait).
class SetOrientationLandscape : public Component {
    STAGEHAND_COMPONENT(SetOrientationLandscape)
  public:
    void onCreated() override;
};

// At start: turns the screen to portrait.
class SetOrientationPortrait : public Component {
    STAGEHAND_COMPONENT(SetOrientationPortrait)
  public:
    void onStart() override;
};

// At start: asks the engine for targetFramerate frames per second.
class TargetFramerate : public Component {
    STAGEHAND_COMPONENT(TargetFramerate)
  public:
    std::int32_t targetFramerate = 60;
    void onStart() override;
};

// When created: keeps the gesture facility's object across scene loads. A facility that is
// already kept from an earlier visit stays the only one: a new copy is dropped.
class DontDestroyGestures : public Component {
    STAGEHAND_COMPONENT(DontDestroyGestures)
  public:
    Ref<SceneObject> gestureFacility;
    void onCreated() override;
};

// At start: starts the usage statistics once, on handhelds (where screen views are recorded).
class StartUsageStatistics : public Component {
    STAGEHAND_COMPONENT(StartUsageStatistics)
  public:
    bool started = false;
    void onStart() override;
};

// Opens the book's web page (the setting "BookPageAddress").
class BuyBook : public Component {
    STAGEHAND_COMPONENT(BuyBook)
  public:
    void Buy();
};

// Opens the address a button gives it.
class LoadURLFromButton : public Component {
    STAGEHAND_COMPONENT(LoadURLFromButton)
  public:
    void load(const std::string& url);
};

// At start: shows the title of the navigation record in its label (a null title as empty).
class setTitle : public Component {
    STAGEHAND_COMPONENT(setTitle)
  public:
    Ref<RichTextLabel> title;
    void onStart() override;
};

}  // namespace stagehand
