// The base of every driver: a component that turns a Level into a change of its own object once
// per frame. The base finds the level (its own object's, else the nearest inheritable one above)
// and shapes it into two per-frame quantities from a travel vector, a strength, a clipping bound
// and an on-beat switch:
//   shaped s   = clamp(level.fallingLevel × strength (× beat when onBeat), 0, clipping)
//   LevelVector() = travel × s            LevelScalar() = s × |travel|
// Each is computed at most once per frame and cached in `scaledLevel` (the scalar in its second
// component, so the two share one cache); the caches go stale in the after-update phase.
//
// The shaping settings may be borrowed from `sharedDriver` (a template's driver governing many
// level objects); the level, the start pose and the acted-on component stay this driver's own.
// A kind override DoLevel() for its action; kinds with settings of their own read them through
// kindSettings<T>(), which also takes them from a shared driver of the same kind.
//
// Main thread only; links are weak.
#pragma once

#include <typeinfo>

#include "app/spectrum/level.h"
#include "app/spectrum/serializeable_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace stagehand {

class PropertyDriver : public SerializeableObject {
    STAGEHAND_COMPONENT(PropertyDriver)

  public:
    // ---- Editor fields ----
    Ref<PropertyDriver> sharedDriver;
    Ref<Level> level;
    Vec3 travel{0, 1, 0};
    float clipping = 1;
    float strength = 1;
    bool onBeat = false;
    // Set at start by a kind that lacks the component it acts on; such a driver does nothing.
    bool componentMissing = false;

    // ---- Per-frame cache ----
    Vec3 scaledLevel{0, 0, 0};
    bool updateLevelVector = true;
    bool updateLevelScalar = true;

    Vec3 LevelVector();
    float LevelScalar();
    // The level reports a beat this frame.
    bool isBeat() const;

    // Finds the level when it is unset; true when one is set.
    virtual bool InheritDependencies();
    // The kind's action on its object, once per frame (the base does nothing).
    virtual void DoLevel() {}

    // The driver whose shaping settings apply: the shared driver when set, else this one.
    const PropertyDriver& shapingDriver() const;
    // The driver whose kind settings apply to a T: this one, or the shared driver when set and
    // of kind T. Null when the shared driver is another kind (an invalid cast: logged once per
    // driver) or when this driver itself is not a T.
    template <class T>
    const T* kindSettings() {
        const PropertyDriver* shared = sharedDriver.get();
        if (!shared) return dynamic_cast<const T*>(this);
        if (const auto* t = dynamic_cast<const T*>(shared)) return t;
        reportWrongSharedKind(typeid(T), *shared);
        return nullptr;
    }

    // Runs DoLevel when the level is found and nothing is missing.
    void onFrame() override;
    // Marks both caches stale.
    void onAfterFrame() override;

  private:
    // The shaped level of this frame (not cached).
    float shapedLevel(const PropertyDriver& settings) const;
    void reportWrongSharedKind(const std::type_info& wanted, const PropertyDriver& shared);

    bool _reportedWrongSharedKind = false;
};

}  // namespace stagehand
