#pragma once

// The shared shapes and material that the drinks, plates, bubbles and indicators of the service are
// drawn with, one per scene. Components find it in their scene; without one (headless) they keep their
// state and draw nothing.

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/figure/Figure.h"

namespace engine {
class MeshRenderer;
}

class ServiceLooks : public engine::Component {
 public:
  // Made when first drawn with: a scene may run a while before anything is served.
  const engine::FigureKit& kit() const {
    if (!kit_) kit_ = engine::FigureKit::Make();
    return *kit_;
  }

  // The scene's looks, or nullptr.
  static ServiceLooks* Find(engine::Runtime& runtime);
  // A child object drawn as the shape in the colour; the renderer has no mesh without looks.
  static engine::MeshRenderer& AddShape(
      engine::Object& parent, const ServiceLooks* looks,
      const std::shared_ptr<engine::Mesh>& (*shape)(const engine::FigureKit&), const engine::Color& color,
      const char* name);
  static const std::shared_ptr<engine::Mesh>& Cylinder(const engine::FigureKit& kit) { return kit.cylinder; }
  static const std::shared_ptr<engine::Mesh>& Sphere(const engine::FigureKit& kit) { return kit.sphere; }
  static const std::shared_ptr<engine::Mesh>& Box(const engine::FigureKit& kit) { return kit.box; }
  static const std::shared_ptr<engine::Mesh>& Cone(const engine::FigureKit& kit) { return kit.cone; }

 private:
  mutable std::optional<engine::FigureKit> kit_;
};
