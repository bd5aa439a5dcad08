// Materials: how a renderer's or an immediate-mode draw's pixels are shaded. A material has a
// shading kind, a blend mode, depth settings, an optional texture and named colour properties
// ("_Color", "_EmissionColor") looked up by a property identifier. Main thread only. Materials are
// shared through std::shared_ptr; a renderer's own instances are copies it owns (see renderer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"

namespace stagehand {

class Texture;

enum class Shading {
    Unlit,     // vertex colour * "_Color" * texture
    Emissive,  // the same, plus "_EmissionColor" (rgb) added
};

class Material {
  public:
    using PropertyId = std::int32_t;

    // The identifier of a property name; the same name always gives the same identifier during a
    // run, and distinct names distinct identifiers.
    static PropertyId propertyId(std::string_view name);
    static std::string propertyName(PropertyId id);
    // The identifiers of "_Color" and "_EmissionColor".
    static PropertyId colorId();
    static PropertyId emissionColorId();

    explicit Material(std::string name = "Material", Shading shading = Shading::Unlit,
                      BlendMode blend = BlendMode::Opaque);

    // A copy to be owned by one renderer, named "<name> (Instance)".
    std::shared_ptr<Material> makeInstance() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Shading shading() const { return shading_; }
    void setShading(Shading shading) { shading_ = shading; }
    BlendMode blend() const { return blend_; }
    void setBlend(BlendMode blend) { blend_ = blend; }
    bool depthTest() const { return depthTest_; }
    bool depthWrite() const { return depthWrite_; }
    void setDepth(bool test, bool write) {
        depthTest_ = test;
        depthWrite_ = write;
    }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

    // Colour properties. Reading one the material does not have gives (0, 0, 0, 0); setting one it
    // does not have adds it. Every material starts with "_Color" white.
    bool hasColor(PropertyId id) const;
    Color color(PropertyId id) const;
    void setColor(PropertyId id, Color color);
    Color color(std::string_view name) const { return color(propertyId(name)); }
    void setColor(std::string_view name, Color c) { setColor(propertyId(name), c); }

    // Number of passes (always 1). activatePass makes pass `pass` the current drawing state
    // of the current drawing context; false (and a log line) for a pass it lacks or when no
    // context is drawing.
    int passCount() const { return 1; }
    bool activatePass(int pass) const;

    // The tint it draws with ("_Color", white without one) and the emission it adds (its
    // "_EmissionColor" when emissive, none when unlit).
    Color tint() const;
    Color emission() const;

    // Built-in materials shared by the run: unlit opaque, alpha-blended (sprites, UI, text),
    // additive glow.
    static const std::shared_ptr<Material>& defaultOpaque();
    static const std::shared_ptr<Material>& defaultBlended();
    static const std::shared_ptr<Material>& defaultAdditive();

  private:
    std::string name_;
    Shading shading_;
    BlendMode blend_;
    bool depthTest_;
    bool depthWrite_;
    std::shared_ptr<const Texture> texture_;
    std::vector<std::pair<PropertyId, Color>> colors_;
};

}  // namespace stagehand
