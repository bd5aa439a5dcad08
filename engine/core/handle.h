// Weak references to scene objects and components: a slot index plus a generation counter in a
// process-wide table, so that a reference to something destroyed reads as "none", never dangles.
// Main thread only. The table owns nothing: each Referable takes a slot on construction and frees
// it on destruction.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace stagehand {

struct HandleId {
    std::uint32_t index = 0;  // slot 0 is never used: a zero id is "none"
    std::uint32_t generation = 0;
    constexpr bool operator==(const HandleId&) const = default;
};

class Referable;

class HandleTable {
  public:
    static HandleId acquire(Referable* target);
    static void release(HandleId id);
    static Referable* resolve(HandleId id);
    static std::size_t liveCount();
};

// Base of everything a Ref can point at. A copy gets a slot of its own.
class Referable {
  public:
    Referable() : handle_(HandleTable::acquire(this)) {}
    Referable(const Referable&) : handle_(HandleTable::acquire(this)) {}
    Referable& operator=(const Referable&) { return *this; }
    virtual ~Referable() { HandleTable::release(handle_); }
    HandleId handle() const { return handle_; }

  private:
    HandleId handle_;
};

// While a tree is being copied, every Ref copied is recorded so that references into the copied
// tree can be pointed at the matching copies afterwards.
class RefCopyRecorder {
  public:
    RefCopyRecorder();
    ~RefCopyRecorder();
    RefCopyRecorder(const RefCopyRecorder&) = delete;
    RefCopyRecorder& operator=(const RefCopyRecorder&) = delete;

    static RefCopyRecorder* active();
    void recordCopy(HandleId* slot) { copies_.push_back(slot); }
    void forget(HandleId* slot);
    void mapTarget(HandleId from, HandleId to) { map_.push_back({from, to}); }
    // Rewrites every recorded reference whose target was copied.
    void remap();

  private:
    struct Mapping {
        HandleId from, to;
    };
    std::vector<HandleId*> copies_;
    std::vector<Mapping> map_;
    RefCopyRecorder* previous_;
};

// A weak reference to a T (a SceneObject, a Component or a subclass).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Referable*>(target)->handle() : HandleId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) { record(); }
    Ref(const Ref& other) : id_(other.id_) { record(); }
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        return *this;
    }
    ~Ref() {
        if (auto* r = RefCopyRecorder::active()) r->forget(&id_);
    }

    T* get() const {
        Referable* r = HandleTable::resolve(id_);
        return r ? static_cast<T*>(r) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { id_ = {}; }
    HandleId id() const { return id_; }

  private:
    void record() {
        if (auto* r = RefCopyRecorder::active()) r->recordCopy(&id_);
    }
    HandleId id_;
};

}  // namespace stagehand
