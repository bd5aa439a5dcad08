// The mixer's groups as the audio thread runs them: listed children before parents, the master
// last. Built and owned on the main thread (the Mixer); handed to the audio thread whole by a
// SetGraph command and never changed in shape afterwards.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/realtime/mix_group.h"

namespace stagehand::realtime {

class MixGraph {
  public:
    // groups[i].parent() indexes into groups; exactly one group (the master) has parent -1.
    explicit MixGraph(std::vector<std::unique_ptr<MixGroup>> groups, int master);

    std::size_t size() const { return groups_.size(); }
    MixGroup& group(std::size_t i) const { return *groups_[i]; }
    int master() const { return master_; }
    // Processing order: every group comes after all of its children.
    const std::vector<int>& order() const { return order_; }
    // How many groups from order()[i] on may be processed together (1 to
    // FilterChain::kMaxChains): none of them is an ancestor of another.
    std::size_t batchAt(std::size_t i) const { return i < batches_.size() ? batches_[i] : 1; }

  private:
    std::vector<std::unique_ptr<MixGroup>> groups_;
    std::vector<int> order_;
    std::vector<std::size_t> batches_;
    int master_;
};

}  // namespace stagehand::realtime
