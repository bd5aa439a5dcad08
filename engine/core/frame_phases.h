// The frame, stated once: the phases World::step runs, in order, and the order of the services
// within the service phases. Plain data; main thread only.
#pragma once

#include <array>

namespace stagehand {

enum class FramePhase {
    BeginServices,  // services' beginFrame: screen, input polling, audio upkeep, touch owners
    Ticks,          // components' onTick at the fixed rate, as many as the elapsed time covers
    Starts,         // onStart of components that became live since they were created
    Updates,        // components' onFrame
    Routines,       // routines resumed
    AfterUpdates,   // components' onAfterFrame
    Render,         // services' render: UI layout, cameras, onCameraDrawn, overlays, present
    Destroys,       // deferred destroys
    SceneLoads,     // pending scene loads
    EndServices,    // services' endFrame (the offline audio device renders the frame's samples)
};

inline constexpr std::array kFramePhases{
    FramePhase::BeginServices, FramePhase::Ticks,        FramePhase::Starts, FramePhase::Updates,
    FramePhase::Routines,      FramePhase::AfterUpdates, FramePhase::Render, FramePhase::Destroys,
    FramePhase::SceneLoads,    FramePhase::EndServices,
};

// Where a service runs within each service phase, first to last: the screen before input, input
// before the UI that routes it, the UI's layout before the drawing, services of features between.
enum class ServiceSlot { Platform, Input, Audio, Ui, Feature, Render };

}  // namespace stagehand
