// Every live object of a class, kept in the order they were made, so a frame can find the few
// canvases and scroll views without looking at every component of the world. A class joins by
// deriving from InstanceList<itself>; copies join too. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

namespace stagehand {

template <class T>
class InstanceList {
  public:
    // Every instance made and not yet destroyed, oldest first (of any world).
    template <class Visit>
    static void forEach(Visit visit) {
        for (InstanceList* i : list()) visit(*static_cast<T*>(i));
    }

  protected:
    InstanceList() { list().push_back(this); }
    InstanceList(const InstanceList&) : InstanceList() {}
    InstanceList& operator=(const InstanceList&) { return *this; }
    ~InstanceList() {
        auto& l = list();
        l.erase(std::find(l.begin(), l.end(), this));
    }

  private:
    // Never freed: instances may outlive every other static.
    static std::vector<InstanceList*>& list() {
        static auto* instances = new std::vector<InstanceList*>();
        return *instances;
    }
};

}  // namespace stagehand
