// A component that records its callbacks into a shared journal, for lifecycle tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace stagehand::testing {

// Gives tests a readable trace of component callbacks. Each Recorder callback adds one line, its
// id, a colon and the event, to the Journal it was given. Several recorders can share one journal,
// so the order of lines is the order of calls across components.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    std::size_t count(const std::string& s) const {
        std::size_t n = 0;
        for (auto& l : lines) n += (l == s);
        return n;
    }
    // Index of the first line equal to s, or -1.
    long first(const std::string& s) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<long>(i);
        return -1;
    }
};

class Recorder : public Component {
    STAGEHAND_COMPONENT(Recorder)
  public:
    // The defaults allow a plain add<Recorder>() where a test needs just some component; with a
    // null journal its callbacks record nothing.
    Recorder(Journal* journal = nullptr, std::string id = "r")
        : journal_(journal), id_(std::move(id)) {}
    void onCreated() override { note("created"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onAfterFrame() override { note("after"); }
    void onTick() override { note("tick"); }
    void onDestroyed() override { note("destroyed"); }
    const std::string& id() const { return id_; }

  private:
    void note(const char* what) {
        if (journal_) journal_->add(id_ + ":" + what);
    }
    // Not owned: the journal must outlive every callback that still writes to it.
    Journal* journal_;
    std::string id_;
};

}  // namespace stagehand::testing
