// Group order of the mixer; see mix_graph.h. Main thread (construction only).
#include "engine/audio/realtime/mix_graph.h"

#include <functional>

namespace stagehand::realtime {

MixGraph::MixGraph(std::vector<std::unique_ptr<MixGroup>> groups, int master)
    : groups_(std::move(groups)), master_(master) {
    // Post-order walk from the master: children first.
    std::vector<std::vector<int>> children(groups_.size());
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const int p = groups_[i]->parent();
        if (p >= 0 && std::size_t(p) < groups_.size()) children[std::size_t(p)].push_back(int(i));
    }
    std::function<void(int)> visit = [&](int g) {
        for (int c : children[std::size_t(g)]) visit(c);
        order_.push_back(g);
    };
    if (master_ >= 0 && std::size_t(master_) < groups_.size()) visit(master_);

    auto isAncestor = [&](int ancestor, int g) {
        for (int p = groups_[std::size_t(g)]->parent(); p >= 0;
             p = groups_[std::size_t(p)]->parent())
            if (p == ancestor) return true;
        return false;
    };
    // Children come first, so a group can only be an ancestor of groups listed before it.
    batches_.assign(order_.size(), 1);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        std::size_t n = 1;
        while (i + n < order_.size() && n < FilterChain::kMaxChains) {
            bool independent = true;
            for (std::size_t k = i; k < i + n; ++k)
                independent = independent && !isAncestor(order_[i + n], order_[k]);
            if (!independent) break;
            ++n;
        }
        batches_[i] = n;
    }
}

}  // namespace stagehand::realtime
