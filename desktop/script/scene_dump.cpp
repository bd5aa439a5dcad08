// Scene dumps. Main thread only.
#include "desktop/script/scene_dump.h"

#include <fstream>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/text/rich_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/pressable.h"

namespace stagehand {
namespace {

struct DumpContext {
    Vec2 screen;
    const Camera* mainCamera;
};

nlohmann::ordered_json rectJson(const Rect& bottomLeft, float screenHeight) {
    const Rect r = fromTopLeft(bottomLeft, screenHeight);
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

std::optional<Rect> screenRectOf(const SceneObject& o, const DumpContext& d) {
    if (const UiRect* r = o.find<UiRect>()) {
        const Canvas* canvas = Canvas::of(o);
        const ScreenSpace space{d.screen, canvas ? canvas->drawingCamera() : nullptr};
        return screenBounds(*r, space);
    }
    const Renderer* renderer = o.find<Renderer>();
    if (renderer && renderer->visible && renderer->isLive() && d.mainCamera) {
        const PixelSize px{static_cast<int>(d.screen.x), static_cast<int>(d.screen.y)};
        return d.mainCamera->screenRect(renderer->localBounds(), o.localToWorld(), px);
    }
    return std::nullopt;
}

nlohmann::ordered_json objectJson(const SceneObject& o, const DumpContext& d) {
    const Vec3 p = o.worldPosition();
    nlohmann::ordered_json j = {{"name", o.name()},
                                {"tag", o.tag()},
                                {"active", o.activeSelf()},
                                {"position", {{"x", p.x}, {"y", p.y}, {"z", p.z}}}};
    // Turned objects (knob pointers) say by how much, about the screen's normal.
    if (const float z = o.localEulerAngles().z; z != 0) j["rotation"] = z;
    // A label can show bytes from outside (an input method's composition): as valid UTF-8.
    if (const Label* l = o.find<Label>()) j["text"] = visibleText(l->text, false);
    if (const Pressable* control = o.find<Pressable>())
        j["interactable"] = control->isInteractable();
    if (const auto r = screenRectOf(o, d)) j["screen"] = rectJson(*r, d.screen.y);
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto& c : o.children()) children.push_back(objectJson(*c, d));
    j["children"] = std::move(children);
    return j;
}

nlohmann::ordered_json sceneJson(const Scene& s, const DumpContext& d) {
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const auto& r : s.roots()) objects.push_back(objectJson(*r, d));
    return {{"name", s.name()}, {"objects", std::move(objects)}};
}

}  // namespace

nlohmann::ordered_json dumpScenes(const World& world) {
    const DumpContext d{UiSystem::screenSize(world), Camera::main(world)};
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < world.scenes().loadedCount(); ++i)
        scenes.push_back(sceneJson(world.scenes().loaded(i), d));
    // The world offers its persistent scene only through a non-const accessor.
    auto& w = const_cast<World&>(world);
    if (!w.scenes().persistent().roots().empty())
        scenes.push_back(sceneJson(w.scenes().persistent(), d));
    return {{"scenes", std::move(scenes)}};
}

bool writeSceneDump(const World& world, const std::filesystem::path& file, std::string* error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    // Names and texts not yet cleaned are written with U+FFFD for their invalid bytes.
    out << dumpScenes(world).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << '\n';
    if (!out) {
        if (error) *error = "writing " + file.string() + " failed";
        return false;
    }
    return true;
}

}  // namespace stagehand
