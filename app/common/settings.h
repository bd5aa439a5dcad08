// The process-wide navigation record: which state the app is in and what the screen it loads
// should show. Written by the state machine, read by the screens at their start. Main thread
// only; lives for the whole run, nothing of it is stored between runs.
#pragma once

#include <optional>
#include <string>

namespace stagehand {

struct Settings {
    // Null until first written; the back-key rule treats null like "Main".
    static inline std::optional<std::string> currentState;
    static inline std::optional<std::string> stateType;
    static inline std::optional<std::string> listType;
    static inline std::optional<std::string> url;
    static inline std::optional<std::string> title;
    static inline bool isOn = false;
    static inline bool interactable = false;
    // Whether list screens sort their entries: true at start and on every state change, false
    // for the checklist, which keeps the order of its file.
    static inline bool sort = true;
    // Whether list headings are shown in bold; no state sets it.
    static inline bool boldHeading = false;

    // Back to the start-of-run values (tests).
    static void reset() {
        currentState.reset();
        stateType.reset();
        listType.reset();
        url.reset();
        title.reset();
        isOn = interactable = false;
        sort = true;
        boldHeading = false;
    }
};

}  // namespace stagehand
