#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// Sizes an element asks its layout group for. A negative value means "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  // Among several elements on one object, the highest priority with an opinion wins.
  virtual int layoutPriority() const { return 0; }
};

// Something that sets rectangles: layout groups (their children) and fitters (their own).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Overrides the sizes the object's own graphics report, or takes it out of its parent's layout.
class LayoutElement final : public Component, public ILayoutElement {
 public:
  bool ignoreLayout() const { return ignoreLayout_; }
  void set_ignoreLayout(bool on) { ignoreLayout_ = on; }
  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  void set_minWidth(float v) { minWidth_ = v; }
  void set_minHeight(float v) { minHeight_ = v; }
  void set_preferredWidth(float v) { preferredWidth_ = v; }
  void set_preferredHeight(float v) { preferredHeight_ = v; }
  void set_flexibleWidth(float v) { flexibleWidth_ = v; }
  void set_flexibleHeight(float v) { flexibleHeight_ = v; }
  int layoutPriority() const override { return 1; }

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
};

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, Axis axis);
// At least the minimum size.
float GetPreferredSize(const RectTransform& rect, Axis axis);
float GetFlexibleSize(const RectTransform& rect, Axis axis);
inline float GetMinWidth(const RectTransform& r) {
  return GetMinSize(r, Axis::Horizontal);
}
inline float GetMinHeight(const RectTransform& r) {
  return GetMinSize(r, Axis::Vertical);
}
inline float GetPreferredWidth(const RectTransform& r) {
  return GetPreferredSize(r, Axis::Horizontal);
}
inline float GetPreferredHeight(const RectTransform& r) {
  return GetPreferredSize(r, Axis::Vertical);
}
}  // namespace LayoutUtility

// Places its active children (those not ignoring layout) inside its rectangle less the padding.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  LayoutGroup();

  const RectOffset& padding() const { return padding_; }
  void set_padding(const RectOffset& p) { padding_ = p; }
  TextAnchor childAlignment() const { return childAlignment_; }
  void set_childAlignment(TextAnchor a) { childAlignment_ = a; }

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

 protected:
  RectTransform& rectTransform() const { return *rect_; }
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  void SetChildAlongAxis(RectTransform& child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;

 private:
  RectTransform* rect_ = nullptr;
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

// A row (horizontal) or column (vertical) of children with spacing between them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void set_spacing(float s) { spacing_ = s; }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void set_childForceExpandWidth(bool on) { forceExpand_[0] = on; }
  void set_childForceExpandHeight(bool on) { forceExpand_[1] = on; }
  bool childControlWidth() const { return control_[0]; }
  bool childControlHeight() const { return control_[1]; }
  void set_childControlWidth(bool on) { control_[0] = on; }
  void set_childControlHeight(bool on) { control_[1] = on; }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                     float& flexible) const;
  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {false, false};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

// Children in cells of one size, filling rows (or columns) from a corner.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize() const { return cellSize_; }
  void set_cellSize(Vec2 s) { cellSize_ = s; }
  Vec2 spacing() const { return spacing_; }
  void set_spacing(Vec2 s) { spacing_ = s; }
  Corner startCorner() const { return startCorner_; }
  void set_startCorner(Corner c) { startCorner_ = c; }
  Axis startAxis() const { return startAxis_; }
  void set_startAxis(Axis a) { startAxis_ = a; }
  Constraint constraint() const { return constraint_; }
  void set_constraint(Constraint c) { constraint_ = c; }
  int constraintCount() const { return constraintCount_; }
  void set_constraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);
  Vec2 cellSize_{100, 100};
  Vec2 spacing_{0, 0};
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

// Sizes its own rectangle to what its content asks for (a layout group's totals, a text's size).
class ContentSizeFitter : public Component, public ILayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit() const { return fit_[0]; }
  FitMode verticalFit() const { return fit_[1]; }
  void set_horizontalFit(FitMode m) { fit_[0] = m; }
  void set_verticalFit(FitMode m) { fit_[1] = m; }

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 private:
  void Fit(int axis);
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// Runs the layout of a subtree: sizes are asked bottom-up and rectangles set top-down, widths first,
// then heights (so a wrapped text's height follows its width). Canvases run it on their whole tree
// every frame before drawing; call it yourself to read laid-out sizes at once.
class LayoutRebuilder {
 public:
  struct Entry {
    Component* component;
    ILayoutElement* element;        // a layout group's own totals, or null
    ILayoutController* controller;  // null for plain elements
  };
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  // The same with a caller-owned buffer, so that frames allocate nothing.
  static void Rebuild(RectTransform& root, std::vector<Entry>& scratch);
  // The passes over entries in tree order (parents first; on one object fitters before groups).
  static void Run(std::vector<Entry>& entries);
  // Kept for callers written against deferred rebuilding: the next frame's layout does it anyway.
  static void MarkLayoutForRebuild(RectTransform& rect) { (void)rect; }
};

}  // namespace engine
