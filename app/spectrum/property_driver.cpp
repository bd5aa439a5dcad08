// The shaped level, its caches and the level search; see property_driver.h.
#include "app/spectrum/property_driver.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {
namespace {

// "stagehand::ScaleDriver" -> "ScaleDriver", for log lines.
std::string kindName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If
    // demangling fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace

// Follows the link one step only: a sharedDriver set on the shared driver itself is not consulted.
const PropertyDriver& PropertyDriver::shapingDriver() const {
    const PropertyDriver* shared = sharedDriver.get();
    return shared ? *shared : *this;
}

// The settings come from p but the level is this driver's own, so drivers sharing settings can
// still follow different elements. With strength 10 and clipping 4, a falling level of 0.5 gives
// 5, which is cut to 4.
float PropertyDriver::shapedLevel(const PropertyDriver& p) const {
    const Level* l = level.get();
    if (!l) return 0;
    float x = l->fallingLevel() * p.strength;
    if (p.onBeat) x *= l->beatScalar() == 1 ? 1.0f : 0.0f;
    if (x < 0) return 0;
    return x > p.clipping ? p.clipping : x;
}

// The first call in a frame computes the vector and later ones return the stored result, until
// onAfterFrame raises the flag again.
Vec3 PropertyDriver::LevelVector() {
    if (!updateLevelVector) return scaledLevel;
    updateLevelVector = false;
    const PropertyDriver& p = shapingDriver();
    scaledLevel = p.travel * shapedLevel(p);
    return scaledLevel;
}

float PropertyDriver::LevelScalar() {
    if (!updateLevelScalar) return scaledLevel.y;
    updateLevelScalar = false;
    const PropertyDriver& p = shapingDriver();
    // Travel counts by its length here, so its direction and signs drop out: travel (0, 3, 4) with
    // a shaped level of 2 gives 10.
    scaledLevel.y = shapedLevel(p) * p.travel.length();
    return scaledLevel.y;
}

bool PropertyDriver::isBeat() const {
    const Level* l = level.get();
    return l && l->beatScalar() == 1;
}

bool PropertyDriver::InheritDependencies() {
    if (level) return true;
    // The own object's level counts whatever its flag; above it only inheritable ones do.
    if (Level* own = object().find<Level>()) {
        level = own;
        return true;
    }
    // The nearest inheritable ancestor wins. A level that is not inheritable is passed over and
    // the search goes on above it.
    for (const SceneObject* o = object().parent(); o; o = o->parent()) {
        if (Level* l = o->find<Level>(); l && l->inheritable) {
            level = l;
            return true;
        }
    }
    return false;
}

// The search runs before the component test, so a level is adopted even when the driven component
// is missing.
void PropertyDriver::onFrame() {
    if (InheritDependencies() && !componentMissing) DoLevel();
}

void PropertyDriver::onAfterFrame() {
    updateLevelVector = true;
    updateLevelScalar = true;
}

void PropertyDriver::reportWrongSharedKind(const std::type_info& wanted,
                                           const PropertyDriver& shared) {
    if (_reportedWrongSharedKind) return;
    _reportedWrongSharedKind = true;
    // typeid of a reference to a polymorphic object gives its dynamic type, so the log names the
    // derived driver rather than PropertyDriver.
    const std::string self = kindName(typeid(*this));
    log::error(self + ": invalid cast of the shared driver on '" + shared.object().name() +
                   "', a " + kindName(typeid(shared)) + " and not a " + kindName(wanted) +
                   "; this driver does nothing while it is shared (reported once)",
               &object());
}

}  // namespace stagehand
