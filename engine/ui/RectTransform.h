#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;

// The rectangle of an interface element, placed in its parent's rectangle by anchors (fractions of
// the parent, one corner each), a pivot (the point of its own rectangle that sits at the anchored
// position), an offset and a size. Units are the canvas's (pixels at the reference resolution).
//
// The object's Transform carries the result: its local position is the pivot's place relative to the
// parent's pivot; scale and rotation are the Transform's own. A local position changed directly on the
// Transform is taken over as a change of anchoredPosition. Rectangles update at once when a value
// changes, and children follow their parent; a child moved to another parent updates when next read.
class RectTransform final : public Component {
 public:
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform();

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return sizeDelta_; }
  void set_anchorMin(Vec2 v);
  void set_anchorMax(Vec2 v);
  void set_pivot(Vec2 v);
  void set_anchoredPosition(Vec2 v);
  void set_sizeDelta(Vec2 v);
  // Both anchors at once.
  void SetAnchors(Vec2 min, Vec2 max);
  // Anchors, pivot, size and position at once: the rectangle and its children update once, not once per
  // value, and end as after setting each in that order.
  void Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);
  // Stretched over the whole parent, with these insets (left-bottom, right-top) from its edges.
  void Stretch(Vec2 offsetMin = Vec2(0, 0), Vec2 offsetMax = Vec2(0, 0));

  // Lower-left and upper-right corners relative to their anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void set_offsetMin(Vec2 v);
  void set_offsetMax(Vec2 v);

  // In local coordinates (the pivot at the origin).
  Rect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }

  // Size along one axis regardless of the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchored to one edge of the parent, `inset` from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Lower left, upper left, upper right, lower right.
  std::array<Vec3, 4> GetLocalCorners() const;
  std::array<Vec3, 4> GetWorldCorners() const;
  // For screen-space canvases world units are screen pixels: the box around the world corners.
  Rect worldRect() const;
  // The point in this rectangle's local coordinates under a world point (z ignored for screen space).
  Vec2 WorldToLocal(Vec3 world) const;

  // The nearest canvas up the tree (this object's own included).
  Canvas* canvas() const;
  RectTransform* parentRect() const;

  // Changes whenever the rectangle (size or pivot) changes; graphics rebuild their mesh then.
  std::uint64_t version() const {
    Refresh();
    return version_;
  }
  // Recomputes from the parent now (after reparenting, or for a root whose size someone set).
  void ForceUpdateRectTransforms() const { Recompute(true); }
  // Brings the rectangle up to date if its parent changed or the Transform was moved directly.
  void Refresh() const { Recompute(false); }

 private:
  void Recompute(bool force) const;
  void Changed();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};

  mutable Rect rect_{-50, -50, 100, 100};
  mutable Vec2 written_{0, 0};  // local position last put on the Transform
  mutable const Transform* parentSeen_ = nullptr;
  mutable std::uint64_t version_ = 1;
  mutable bool computed_ = false;
};

}  // namespace engine
