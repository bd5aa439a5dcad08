// Running a list of actions (press, change and position actions of UI elements). Main thread.
#pragma once

#include <vector>

namespace stagehand {

// Runs every action with the same arguments, over a copy of the list, so that an action may
// change the list or destroy the element that owns it.
template <class Action, class... Args>
void runActions(const std::vector<Action>& actions, const Args&... args) {
    const std::vector<Action> snapshot = actions;
    for (const Action& a : snapshot)
        if (a) a(args...);
}

}  // namespace stagehand
