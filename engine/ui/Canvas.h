#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Ray.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectMask2D;
class Selectable;
class UiContext;

// One element under a screen point, as the event system finds it.
struct UiRaycastResult {
  Handle<Object> object;       // the graphic's object
  Graphic* graphic = nullptr;  // valid until something is destroyed
  Canvas* canvas = nullptr;
  int depth = 0;         // drawing order in its canvas; higher is on top
  int sortingOrder = 0;  // of its canvas
  Vec2 screenPosition{0, 0};
  Vec3 worldPosition{0, 0, 0};

  Object* gameObject() const { return object.get(); }
  // The object's tag ("" when it is gone).
  const std::string& tag() const;
};

// The root of an interface: draws the graphics of its subtree in hierarchy order (later siblings on
// top) into one draw list that the renderer draws over the scene (screen space) or inside it (world
// space). Screen-space canvases scale from a reference resolution (1920x1080 by default), matching
// the screen's width, height or a blend of both in log space. A canvas inside another canvas's tree
// draws its own subtree into its own list, with its own sorting order.
//
// Each frame the canvas lays out its layout groups and fitters, rebuilds what changed, and assigns
// drawing depths; the event system casts the pointer against what it drew.
class Canvas final : public Component, public UiLayerSource {
 public:
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  explicit Canvas(UiContext& context);
  ~Canvas() override;

  UiContext& context() const { return context_; }
  RectTransform& rectTransform() const { return *rect_; }

  RenderMode renderMode() const { return renderMode_; }
  void set_renderMode(RenderMode mode);
  // Screen lists draw in ascending order; on equal orders, in the order the canvases were enabled.
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int order) { sortingOrder_ = order; }

  ScaleMode scaleMode() const { return scaleMode_; }
  void set_scaleMode(ScaleMode mode) { scaleMode_ = mode; }
  Vec2 referenceResolution() const { return referenceResolution_; }
  void set_referenceResolution(Vec2 r) { referenceResolution_ = r; }
  // 0 matches the width, 1 the height.
  float matchWidthOrHeight() const { return match_; }
  void set_matchWidthOrHeight(float m) { match_ = m < 0 ? 0 : (m > 1 ? 1 : m); }
  // The fewest canvas units a scaled canvas shows each way (0: no limit): on a window narrower or
  // flatter than its layout was made for, everything shrinks rather than running off the screen.
  Vec2 minimumSize() const { return minimumSize_; }
  void set_minimumSize(Vec2 size) { minimumSize_ = size; }
  // Screen pixels per canvas unit. ConstantPixelSize uses the value set; world canvases report
  // dynamicPixelsPerUnit (the raster size of their text).
  float scaleFactor() const;
  void set_scaleFactor(float s) { constantScale_ = s > 0 ? s : 1; }
  float dynamicPixelsPerUnit() const { return dynamicPixelsPerUnit_; }
  void set_dynamicPixelsPerUnit(float p) { dynamicPixelsPerUnit_ = p > 0 ? p : 1; }

  // For world-space canvases: how a screen point becomes a ray (from the camera that shows them).
  void set_screenPointToRay(std::function<Ray(Vec2)> f) { screenPointToRay_ = std::move(f); }

  // Lays out, rebuilds and fills the draw list now. Runs once per rendered frame by itself; a cast
  // into a canvas not refreshed this frame lays it out and orders it first, without the meshes.
  void Refresh();
  bool refreshedThisFrame() const;
  const UiDrawList& drawList() const { return list_; }
  // Appends what lies under a screen point, top-most first.
  void Raycast(Vec2 screenPoint, std::vector<UiRaycastResult>& out);

  // Screen point to a point in the rectangle's local coordinates. False when the point cannot be
  // placed (a world canvas without a ray, or a ray parallel to the canvas).
  bool ScreenToLocal(const RectTransform& rect, Vec2 screenPoint, Vec2& local) const;
  // Where a point of a rectangle appears on the screen (screen-space canvases).
  Vec2 LocalToScreen(const RectTransform& rect, Vec2 local) const;

  void BuildDrawLists(UiDrawQueue& queue) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Clip {
    Rect rect;
    bool active = false;
  };
  struct Drawn {
    Handle<Graphic> graphic;
    int depth;
    Clip clip;
    bool blocks;
  };
  // A few pointers kept in the node itself, the rest on the heap: nearly every object of an
  // interface holds a handful of components and one graphic, and a heap block each would cost more
  // than sorting them out.
  template <class T, std::size_t N>
  class SmallList {
   public:
    void clear() {
      size_ = 0;
      heap_.clear();
    }
    void push_back(T v) {
      if (size_ < N) {
        inline_[size_] = v;
      } else {
        if (heap_.empty()) heap_.assign(inline_, inline_ + N);
        heap_.push_back(v);
      }
      ++size_;
    }
    std::size_t size() const { return size_; }
    const T* begin() const { return heap_.empty() ? inline_ : heap_.data(); }
    const T* end() const { return begin() + size_; }
    T operator[](std::size_t i) const { return begin()[i]; }

   private:
    T inline_[N] = {};
    std::vector<T> heap_;  // all of them once there are more than N
    std::size_t size_ = 0;
  };
  // What an object of the tree holds, sorted out once and kept while its components stay the same
  // (casting every component every frame would cost more than drawing).
  struct Node {
    SmallList<const Component*, 6> components;  // as last seen, to notice changes
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    Canvas* canvas = nullptr;
    SmallList<Graphic*, 2> graphics;
    SmallList<Selectable*, 2> selectables;
    std::vector<LayoutRebuilder::Entry> layout;  // fitters first, then groups
    std::uint64_t seen = 0;
  };
  struct Visit {
    Node* node;
    int depth;
  };
  struct State {
    int depth;
    float alpha;
    Clip clip;
    bool blocks;
    bool interactable;
  };
  void UpdateRoot();
  bool IsRoot() const;
  Node& NodeOf(Object& o);
  // Lays out and orders the tree; with `draw`, also fills the draw list.
  void Prepare(bool draw);
  void Collect(Object& o, int depth);
  void Emit(Graphic& g, float alpha, const Clip& clip, bool blocks, bool draw);

  UiContext& context_;
  RectTransform* rect_ = nullptr;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution_{1920, 1080};
  float match_ = 0;
  Vec2 minimumSize_{0, 0};
  float constantScale_ = 1;
  float dynamicPixelsPerUnit_ = 1;
  float scale_ = 1;
  int sortingOrder_ = 0;
  std::function<Ray(Vec2)> screenPointToRay_;

  UiDrawList list_;
  std::unordered_map<std::uint64_t, Node> nodes_;  // by object id
  std::vector<Visit> visits_;
  std::vector<State> states_;
  std::vector<LayoutRebuilder::Entry> layoutScratch_;
  std::uint64_t refreshes_ = 0;
  std::vector<Drawn> drawn_;
  glm::mat4 toCanvas_{1.0f};
  std::int64_t refreshedFrame_ = -1;
  int nextDepth_ = 0;
  bool registered_ = false;
};

// Conversions between screen points and rectangles, through the rectangle's canvas.
namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint);
// The screen point of the rectangle's pivot (screen-space canvases).
Vec2 WorldToScreenPoint(const RectTransform& rect);
}  // namespace RectTransformUtility

}  // namespace engine
