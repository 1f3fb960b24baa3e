/*
 * Computes sizes for interface rectangles and places the children of layout groups. Work runs in
 * four passes: widths are gathered from the leaves up and handed out from the root down, then the
 * same happens for heights, which may depend on the widths just set. Collect lists the controllers
 * parents first, and Run walks that list backwards to gather and forwards to place. A group's
 * horizontal gathering pass also picks the children that its later passes reuse, so the passes
 * can't be reordered or run alone.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace LayoutUtility {

namespace {

// Asks the enabled layout elements on one object for a value. The highest priority wins and equal
// priorities take the larger value. A negative value means no answer and does not hide a lower
// priority: with 50 at priority 0, a -1 at priority 1 leaves 50, while a 20 there replaces it. The
// fallback stands when nobody answers.
template <class Get>
float Property(const RectTransform& rect, float fallback, Get get) {
  float value = fallback;
  int priority = INT_MIN;
  for (const auto& c : rect.object().components()) {
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    if (!e || !c->enabled()) continue;
    const float v = get(*e);
    if (v < 0) continue;
    const int p = e->layoutPriority();
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority) {
      value = std::max(value, v);
    }
  }
  return value;
}

}  // namespace

float GetMinSize(const RectTransform& r, Axis axis) {
  return axis == Axis::Horizontal ? Property(r, 0, [](const ILayoutElement& e) { return e.minWidth(); })
                                  : Property(r, 0, [](const ILayoutElement& e) { return e.minHeight(); });
}

float GetPreferredSize(const RectTransform& r, Axis axis) {
  const float pref = axis == Axis::Horizontal
                         ? Property(r, 0, [](const ILayoutElement& e) { return e.preferredWidth(); })
                         : Property(r, 0, [](const ILayoutElement& e) { return e.preferredHeight(); });
  // Minimum and preferred size may come from different components, so the preferred one is raised
  // if needed: minimum 80 with preferred 50 gives 80. Layout code can then stretch from one to the
  // other.
  return std::max(GetMinSize(r, axis), pref);
}

float GetFlexibleSize(const RectTransform& r, Axis axis) {
  return axis == Axis::Horizontal
             ? Property(r, 0, [](const ILayoutElement& e) { return e.flexibleWidth(); })
             : Property(r, 0, [](const ILayoutElement& e) { return e.flexibleHeight(); });
}

}  // namespace LayoutUtility

LayoutGroup::LayoutGroup() {
  rect_ = object().GetComponent<RectTransform>();
  // A group measures and places within its own rectangle, so one is added when the object has
  // none.
  if (!rect_) rect_ = &object().AddComponent<RectTransform>();
}

// Rebuilds the list of children to lay out, in hierarchy order, which is also the order they are
// placed in. The later passes reuse these raw pointers, so the children must not be destroyed
// between passes.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  for (Transform* t : transform().children()) {
    Object& o = t->object();
    if (!o.activeSelf()) continue;
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) continue;
    auto* le = o.GetComponent<LayoutElement>();
    // A disabled LayoutElement has no say, so its child is laid out as usual.
    if (le && le->enabled() && le->ignoreLayout()) continue;
    rectChildren_.push_back(rt);
  }
}

// Stores the totals by axis, 0 for horizontal and 1 for vertical; the placing pass reads them back
// to share out the space.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // Depends on the alignment values running row by row through a three by three grid from the
  // upper left. Value 5 gives 5 % 3 = 2, so 1.0 or right, and 5 / 3 = 1, so 0.5 or middle.
  const int a = static_cast<int>(childAlignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Returns where content of the given size starts, measured from the left or top edge. In a width
// of 200 with 10 padding on both sides, content of 100 leaves 80 spare, and centring starts it at
// 10 + 40 = 50. If the content is too large the surplus is negative, and centred or end-aligned
// content moves back towards or past the starting edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required =
      requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
  const float available = rectTransform().rect().size()[axis];
  const float surplus = available - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

// For children whose size the group does not control: their own sizeDelta is passed on as the size
// and just the position is chosen.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) const {
  const Vec2 size = child.sizeDelta();
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                      size[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                      size);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
  const Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
  // A child that is not controlled reports its present size as both minimum and preferred, so it
  // is never squeezed.
  if (!control_[axis]) {
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, a);
    preferred = LayoutUtility::GetPreferredSize(child, a);
    flexible = LayoutUtility::GetFlexibleSize(child, a);
  }
  // Forced expansion gives even an uncontrolled child a share of the spare space. Its cell grows,
  // but the child keeps its size and is aligned within the cell.
  if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  // True when the axis runs across the direction of stacking: the horizontal axis of a vertical
  // group or the vertical axis of a horizontal one. Across, the largest child decides the total;
  // along, the children add up.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, min, preferred, flexible);
    if (alongOtherAxis) {
      totalMin = std::max(min + pad, totalMin);
      totalPreferred = std::max(preferred + pad, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop adds a gap after each child, so one too many is taken off. Three children of 50 with
  // spacing 10 and padding 20 need 20 + 180 - 10 = 190. Without children no gap was added.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = rectTransform().rect().size()[axis];
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  if (alongOtherAxis) {
    const float inner = size - (axis == 0 ? padding().horizontal() : padding().vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      GetChildSizes(*child, axis, min, preferred, flexible);
      // Across the stacking direction a child gets the inner space, but not less than its minimum
      // and, unless flexible, not more than its preferred size. With 180 inside, a child
      // preferring 100 gets 100 and a flexible one the full 180.
      const float required = std::clamp(inner, min, flexible > 0 ? size : preferred);
      const float start = GetStartOffset(axis, required);
      if (control_[axis]) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        // The child keeps its size and is shifted within the cell by the group's alignment.
        const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(*child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float itemFlexibleMultiplier = 0;
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    // With nothing flexible to take up the spare space, the row or column is aligned as a block.
    // The padding is subtracted because GetStartOffset adds it again.
    if (GetTotalFlexibleSize(axis) == 0) {
      pos = GetStartOffset(
          axis, GetTotalPreferredSize(axis) - (axis == 0 ? padding().horizontal() : padding().vertical()));
    } else if (GetTotalFlexibleSize(axis) > 0) {
      // Spare space per unit of flexibility: 60 spare over a total of 3 is 20, so a child with
      // flexibility 2 grows by 40.
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
  }
  float minMaxLerp = 0;
  // Tells how far the children can grow from minimum to preferred. With totals of 100 and 200 and
  // a size of 150 this is 0.5, so a child with 20 and 60 gets 40. Equal totals are skipped to
  // avoid dividing by zero. Below the total minimum it is 0, and the children keep their minimum
  // and run over the end.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
    minMaxLerp = std::clamp(
        (size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)), 0.0f, 1.0f);
  }
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * itemFlexibleMultiplier;
    if (control_[axis]) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(*child, axis, pos + offsetInCell);
    }
    // Advances by the cell and not by the child's own size, so uncontrolled children keep even
    // cells.
    pos += childSize + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Must come first: it fills the child list that CalcAlongAxis reads. The vertical pass below
  // uses the same list.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  // With true the vertical axis adds up the children, and this horizontal one takes the widest.
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, true);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns =
        static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
  } else {
    minColumns = 1;
    // Prefers a roughly square grid: 10 children give a root of about 3.16 and so 4 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  const float pad = static_cast<float>(padding().horizontal());
  auto width = [&](int columns) {
    // n columns have n - 1 gaps: 3 cells of 100 with spacing 10 take 330 - 10 = 320. The lower
    // limit of 0 covers no columns at all, where the spacing alone would make the width negative.
    return pad + std::max(0.0f, (cellSize_.x + spacing_.x) * columns - spacing_.x);
  };
  // The negative flexible size follows the convention Property uses for no answer.
  SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    // Relies on the horizontal placing pass having set the final width already; the number of rows
    // follows from it.
    const float width = rectTransform().rect().width;
    // The last column has no gap after it, so one spacing is added before dividing. A width of 340
    // with padding 20, cells of 100 and spacing 10 gives 330 / 110 = 3 columns, and 7 children
    // then need 3 rows. At least one column is kept however narrow the group is.
    const int cellCountX =
        std::max(1, static_cast<int>(std::floor((width - padding().horizontal() + spacing_.x + 0.001f) /
                                                (cellSize_.x + spacing_.x))));
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
  }
  const float minSpace =
      padding().vertical() + std::max(0.0f, (cellSize_.y + spacing_.y) * minRows - spacing_.y);
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

// The horizontal pass sets cell sizes with a provisional position in the corner. Both coordinates
// are worked out in the vertical pass, when the width and height of the group are known.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  const int count = static_cast<int>(children.size());
  if (axis == 0) {
    // Widths first: every cell gets the cell size.
    for (RectTransform* child : children) {
      child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, cellSize_.x);
      child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 0, cellSize_.y);
    }
    return;
  }
  const Rect r = rectTransform().rect();
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    // Whole-number division rounded up: 7 children in 3 columns give 2 full rows and 1 for the
    // rest.
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    cellCountX =
        cellSize_.x + spacing_.x <= 0
            ? INT_MAX
            : std::max(1,
                       static_cast<int>(std::floor((r.width - padding().horizontal() + spacing_.x + 0.001f) /
                                                   (cellSize_.x + spacing_.x))));
    cellCountY =
        cellSize_.y + spacing_.y <= 0
            ? INT_MAX
            : std::max(1,
                       static_cast<int>(std::floor((r.height - padding().vertical() + spacing_.y + 0.001f) /
                                                   (cellSize_.y + spacing_.y))));
  }
  // Reads the corner as two bits, the low one for right and the high one for bottom, so value 2
  // flips the rows and leaves the columns alone.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Counts just the columns in use, so alignment works on the visible block: 2 children where 5
    // columns fit are centred as 2 cells.
    actualX = std::clamp(cellCountX, 1, std::max(1, count));
    actualY =
        std::clamp(cellCountY, 1,
                   std::max(1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis)))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, std::max(1, count));
    actualX =
        std::clamp(cellCountX, 1,
                   std::max(1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis)))));
  }
  const Vec2 required(actualX * cellSize_.x + (actualX - 1) * spacing_.x,
                      actualY * cellSize_.y + (actualY - 1) * spacing_.y);
  const Vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int x, y;
    if (startAxis_ == Axis::Horizontal) {
      // Fills along the start axis first. With 3 per line, child 4 lands in column 1 of row 1,
      // counting from 0.
      x = i % cellsPerMainAxis;
      y = i / cellsPerMainAxis;
    } else {
      x = i / cellsPerMainAxis;
      y = i % cellsPerMainAxis;
    }
    // Mirrors within the columns in use, so with 3 of them the first child goes to column 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 0, start.x + (cellSize_.x + spacing_.x) * x,
                      cellSize_.x);
    SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 1, start.y + (cellSize_.y + spacing_.y) * y,
                      cellSize_.y);
  }
}

// Resizes the object's own rectangle to the size its layout elements report on this axis, so their
// gathering pass for the axis has to run first, as Run does.
void ContentSizeFitter::Fit(int axis) {
  if (fit_[axis] == FitMode::Unconstrained) return;
  auto* rt = object().GetComponent<RectTransform>();
  if (!rt) return;
  const Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
  const float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, a)
                                                    : LayoutUtility::GetPreferredSize(*rt, a);
  rt->SetSizeWithCurrentAnchors(a, size);
}

namespace {

// Walks the active objects depth first and adds a parent's controllers before those of its
// children, the order Run depends on.
void Collect(Object& node, bool isRoot, std::vector<LayoutRebuilder::Entry>& out) {
  if (!node.activeSelf()) return;
  // Fitters size their own rectangle before a group on the same object places the children in it.
  std::size_t groupsAt = out.size();
  for (const auto& c : node.components()) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    // Another canvas below the root ends the walk there, and its children are not visited. The
    // root itself may carry a canvas.
    if (!isRoot && dynamic_cast<Canvas*>(comp)) return;
    if (auto* fitter = dynamic_cast<ContentSizeFitter*>(comp)) {
      // Goes in ahead of the groups already found on this object, whatever the component order: a
      // group followed by a fitter is listed as fitter, then group. The element is null because a
      // fitter has no sizes to gather, and Run skips it in those passes.
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(groupsAt), {comp, nullptr, fitter});
      ++groupsAt;
    } else if (auto* group = dynamic_cast<LayoutGroup*>(comp)) {
      out.push_back({comp, group, group});
    }
  }
  for (Transform* child : node.transform().children())
    Collect(child->object(), false, out);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  std::vector<Entry> scratch;
  Rebuild(root, scratch);
}

// Clears the list before filling it, so a caller can keep one vector and reuse its memory between
// rebuilds. The entries hold raw pointers and go stale when the components are destroyed.
void LayoutRebuilder::Rebuild(RectTransform& root, std::vector<Entry>& entries) {
  entries.clear();
  Collect(root.object(), true, entries);
  Run(entries);
}

void LayoutRebuilder::Run(std::vector<Entry>& entries) {
  if (entries.empty()) return;
  // Backwards, so children have their widths ready before the parent adds them up.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->element) it->element->CalculateLayoutInputHorizontal();
  // Forwards, so a parent fixes the width of a nested group before that group divides it among its
  // own children.
  for (Entry& e : entries)
    e.controller->SetLayoutHorizontal();
  // Heights wait until the widths are final, since a flexible grid derives its rows from its
  // width.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->element) it->element->CalculateLayoutInputVertical();
  for (Entry& e : entries)
    e.controller->SetLayoutVertical();
}

}  // namespace engine
