// The hint panel of a screen: a line of text with two buttons, "Open settings" that closes the
// hint and runs its action, and "Close" that only closes it. Main thread only; the scene owns
// what it makes.
#pragma once

namespace stagehand {

class Message;
class SceneObject;

// Builds the panel (hidden) under `parent`, centred, and its hint box on `owner`.
Message& makeHintPanel(SceneObject& parent, SceneObject& owner);

}  // namespace stagehand
