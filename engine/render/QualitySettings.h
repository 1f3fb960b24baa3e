#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The numbered graphics quality levels; the settings screen picks one by index.
class QualitySettings {
 public:
  struct Level {
    std::string name;
    int antiAliasing = 0;      // MSAA samples: 0 (off), 2, 4 or 8
    int shadowResolution = 0;  // sun shadow map size in texels; 0: no shadows
    bool softShadows = false;  // filtered shadow edges
    int pixelLightCount = 16;  // point lights lit per frame, at most kMaxPointLights
    // 0: every pixel is lit by all of the frame's point lights; else the most that light the pixels
    // of one screen tile, those whose reach covers the tile, nearest first (at most 8)
    int tileLightCount = 0;
    // Instances outside a camera's view are left out of its draws rather than clipped: for a
    // software rasteriser, which shades every vertex it is given on the CPU.
    bool cullInstances = false;
    // Without shadows, the lit program is one without the shadow code at all: a software rasteriser
    // pays for both sides of every branch on every pixel.
    bool shadowlessProgram = false;
    // Opaque triangles turned away from the camera are not drawn (with cullInstances; not for cutout
    // materials, whose leaves and cloths show both sides).
    bool cullBackFaces = false;
    // Meshes that carry a low-detail stand-in are drawn as it: a software rasteriser's time goes with
    // the triangles it sets up.
    bool lowDetailMeshes = false;
    // Without shadows, lit pixels take their normal from the slope of the surface across the pixel
    // rather than from the vertices (the meshes are flat-shaded): a software rasteriser sets up every
    // value it interpolates for every triangle.
    bool faceNormals = false;
    // Every this many triangles what is drawn so far goes to the driver, and drawing goes on: a software
    // rasteriser then fills in pixels on its other cores while the rest is set up. 0: only whole frames.
    int handOverTriangles = 0;
  };
  static constexpr int kMaxPointLights = 32;

  // "Low", "Medium" and "High"; Medium is current.
  QualitySettings();

  const std::vector<Level>& levels() const { return levels_; }
  std::vector<std::string> names() const;
  int GetQualityLevel() const { return current_; }
  // An index outside the levels is clamped to them, with a warning. The renderer applies expensive
  // changes (multisampled buffers, shadow maps) when it next draws either way.
  void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  const Level& current() const { return levels_[static_cast<std::size_t>(current_)]; }

  // For tests and platforms with other needs. Keeps at least one level; the current index is clamped.
  void SetLevels(std::vector<Level> levels);

  Event<>& changed() { return changed_; }

  // Whether a GL_RENDERER string names a software rasteriser (Mesa's llvmpipe, softpipe or swrast),
  // where every pixel is shaded on the CPU.
  static bool IsSoftwareRenderer(std::string_view glRenderer);

 private:
  std::vector<Level> levels_;
  int current_ = 1;
  Event<> changed_;
};

}  // namespace engine
