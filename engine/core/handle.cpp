// The process-wide handle table and the copy recorder. Main thread only.
#include "engine/core/handle.h"

#include <algorithm>

namespace stagehand {
namespace {

// Gives each Referable a numbered slot whose generation changes on release, so an old HandleId
// stops matching once its slot is reused. Constructing a Referable calls acquire, destroying it
// calls release, and Ref::get goes through resolve. RefCopyRecorder gathers the addresses of
// copied ids, and remap then rewrites them in place.
struct Slot {
    Referable* target = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

RefCopyRecorder* g_activeRecorder = nullptr;

}  // namespace

HandleId HandleTable::acquire(Referable* target) {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].target = target;
    ++t.live;
    return {index, t.slots[index].generation};
}

// A stale id is ignored, so a second release cannot free a slot that has a new holder: once {5, 1}
// is released, slot 5 is at generation 2.
void HandleTable::release(HandleId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    if (s.generation != id.generation) return;
    s.target = nullptr;
    // Generation 0 never appears, so a default HandleId never matches a live slot.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(id.index);
    --t.live;
}

Referable* HandleTable::resolve(HandleId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.target : nullptr;
}

std::size_t HandleTable::liveCount() {
    return table().live;
}

// Recorders nest: the destructor reinstates the previous one, so they must be destroyed in reverse
// order of creation.
RefCopyRecorder::RefCopyRecorder() : previous_(g_activeRecorder) {
    g_activeRecorder = this;
}
RefCopyRecorder::~RefCopyRecorder() {
    g_activeRecorder = previous_;
}
RefCopyRecorder* RefCopyRecorder::active() {
    return g_activeRecorder;
}

// Drops the address of a Ref being destroyed, which remap would otherwise write through.
void RefCopyRecorder::forget(HandleId* slot) {
    auto it = std::find(copies_.rbegin(), copies_.rend(), slot);
    if (it != copies_.rend()) copies_.erase(std::next(it).base());
}

void RefCopyRecorder::remap() {
    std::sort(map_.begin(), map_.end(),
              [](const Mapping& a, const Mapping& b) { return a.from.index < b.from.index; });
    for (HandleId* slot : copies_) {
        auto it =
            std::lower_bound(map_.begin(), map_.end(), slot->index,
                             [](const Mapping& m, std::uint32_t i) { return m.from.index < i; });
        // The search matches on index alone; comparing the whole id leaves a reference of another
        // generation untouched.
        if (it != map_.end() && it->from == *slot) *slot = it->to;
    }
}

}  // namespace stagehand
