// The analyzer's stage style: the spectrum as a small stage. Notes rise from the band that beat
// (one spawner per octave, 31.5 Hz ... 16 kHz, over a frequency axis) and vanish after a few
// seconds; two speakers shake with the low band; three lamps on a truss glow with their bands and
// throw soft beams; a few cases and balls on the floor hop on their bands' beats and settle back
// on it. Main thread only; the scene owns what is made (spawned notes go to the base scene and
// remove themselves).
#pragma once

namespace stagehand {

class Scene;

// The name of each spawned note, so tests and dumps can count them.
inline constexpr const char* kStageNoteName = "Note";
// How long a note lives, the least time between two notes of one spawner, and how many spawners
// there are: at most kStageNoteSpawners × (kStageNoteSeconds / kStageNoteSpacing + 1) notes live.
inline constexpr float kStageNoteSeconds = 2.6f;
inline constexpr double kStageNoteSpacing = 0.3;
inline constexpr int kStageNoteSpawners = 10;

void buildStageStyle(Scene& scene);

}  // namespace stagehand
