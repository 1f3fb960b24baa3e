/*
 * Turns a tree of UI objects into one draw list and finds the graphics under a screen point.
 * Prepare does the shared work: UpdateRoot sets scale and size, Collect lists the active nodes in
 * drawing order, layout runs, and a walk over the nodes hands down alpha, clipping and raycast
 * state while Emit records graphics and, when drawing, appends their meshes. These steps depend on
 * their order, since later ones read what earlier ones set. BuildDrawLists runs them in full;
 * Raycast runs them without meshes, if the canvas was not yet prepared this frame, and then
 * searches drawn_.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"

namespace engine {

namespace {
// Lives as long as the program, so tag() can return a reference to it when the object is gone.
const std::string kNoTag;

// std::floor is a library call on this target. This gives its result for every float but -0, which a
// sum with +0.5 never is; big values and NaN come back as they are, as from floor.
float Floor(float v) {
  if (!(std::abs(v) < 8388608.0f)) return v;  // 2^23: from here on every float is whole
  // The cast cuts towards zero, which is one too high for negative fractions: -2.3 becomes -2 and
  // is then lowered to -3.
  const auto t = static_cast<float>(static_cast<std::int32_t>(v));
  return t > v ? t - 1.0f : t;
}

// Room for `size` elements without reallocating on every graphic: the list doubles as it grows.
template <class T>
void Grow(std::vector<T>& v, std::size_t size) {
  if (v.capacity() < size) v.reserve(std::max(size, 2 * v.capacity()));
}
}  // namespace

const std::string& UiRaycastResult::tag() const {
  Object* o = object.get();
  return o ? o->tag() : kNoTag;
}

Canvas::Canvas(UiContext& context) : context_(context) {
  rect_ = object().GetComponent<RectTransform>();
  if (!rect_) rect_ = &object().AddComponent<RectTransform>();
  list_.vertices.reserve(1024);
  list_.indices.reserve(1536);
}

Canvas::~Canvas() {
  if (registered_) context_.RemoveCanvas(*this);
}

void Canvas::set_renderMode(RenderMode mode) {
  renderMode_ = mode;
}

float Canvas::scaleFactor() const {
  if (renderMode_ == RenderMode::WorldSpace) return dynamicPixelsPerUnit_;
  return scale_;
}

bool Canvas::IsRoot() const {
  return renderMode_ == RenderMode::ScreenSpaceOverlay && rectTransform().parentRect() == nullptr;
}

void Canvas::OnEnable() {
  runtime().renderScene().AddUiSource(*this);
  context_.AddCanvas(*this);
  registered_ = true;
}

void Canvas::OnDisable() {
  runtime().renderScene().RemoveUiSource(*this);
  context_.RemoveCanvas(*this);
  registered_ = false;
  drawn_.clear();
}

// registered_ keeps the removals in OnDisable from running a second time on a canvas that was
// already disabled.
void Canvas::OnDestroy() {
  if (registered_) OnDisable();
}

void Canvas::UpdateRoot() {
  // A canvas that is not a root takes over the scale of a canvas above it, or 1 if there is none.
  // The search starts at the parent object, so the canvas does not find itself.
  if (!IsRoot()) {
    scale_ = 1;
    if (Canvas* parent = object().parent() ? object().parent()->GetComponentInParent<Canvas>(true) : nullptr)
      scale_ = parent->scaleFactor();
    return;
  }
  const Screen& screen = runtime().screen();
  const float w = static_cast<float>(std::max(1, screen.width()));
  const float h = static_cast<float>(std::max(1, screen.height()));
  float scale = constantScale_;
  if (scaleMode_ == ScaleMode::ScaleWithScreenSize && referenceResolution_.x > 0 &&
      referenceResolution_.y > 0) {
    // Blended as logarithms so that doubling and halving cancel out: twice the reference width and
    // half its height give lw = 1 and lh = -1, and match_ 0.5 makes the scale 2^0 = 1, where the
    // plain mean of 2 and 0.5 is 1.25. match_ 0 follows the width, 1 the height.
    const float lw = std::log2(w / referenceResolution_.x), lh = std::log2(h / referenceResolution_.y);
    scale = std::exp2(lw + (lh - lw) * match_);
    // Capping the scale keeps the canvas at least minimumSize_ units large: 1000 pixels with a
    // minimum of 800 allow a scale of 1.25 at most.
    if (minimumSize_.x > 0) scale = std::min(scale, w / minimumSize_.x);
    if (minimumSize_.y > 0) scale = std::min(scale, h / minimumSize_.y);
  }
  scale_ = scale;
  RectTransform& rt = rectTransform();
  // Size in units times scale gives the screen's pixels again: 1000 pixels at scale 2 are 500
  // units. With the pivot in the middle and the position at the screen's centre, the canvas spans
  // 0 to w and 0 to h, so world coordinates under it are pixels.
  rt.set_pivot(Vec2(0.5f, 0.5f));
  rt.set_sizeDelta(Vec2(w / scale, h / scale));
  Transform& t = transform();
  const glm::vec3 centre(w * 0.5f, h * 0.5f, 0.0f);
  if (t.position() != centre) t.set_position(centre);
  if (t.localScale() != glm::vec3(scale, scale, scale)) t.set_localScale(glm::vec3(scale, scale, scale));
  if (t.rotation() != glm::quat(1, 0, 0, 0)) t.set_rotation(glm::quat(1, 0, 0, 0));
  rt.Refresh();
}

// True after a Prepare without drawing too, so it does not tell whether the draw list is current.
bool Canvas::refreshedThisFrame() const {
  return refreshedFrame_ == time().frameCount();
}

void Canvas::Refresh() {
  Prepare(true);
}

void Canvas::Prepare(bool draw) {
  refreshedFrame_ = time().frameCount();
  // Must rise before Collect, where NodeOf stamps each node it meets with this number; the sweep
  // at the end drops nodes with an older stamp.
  ++refreshes_;
  UpdateRoot();

  // The tree in drawing order, with each object's parts; then layout; then the draw list.
  visits_.clear();
  layoutScratch_.clear();
  Collect(object(), 0);
  LayoutRebuilder::Run(layoutScratch_);

  drawn_.clear();
  nextDepth_ = 0;
  const bool screen = renderMode_ == RenderMode::ScreenSpaceOverlay;
  if (draw) {
    list_.Clear();
    list_.worldSpace = !screen;
    list_.sortingOrder = sortingOrder_;
    list_.transform = screen ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    // World-space vertices are stored relative to the canvas, and list_.transform takes them back
    // to the world. Overlay vertices are in pixels already.
    toCanvas_ = screen ? glm::mat4(1.0f) : glm::inverse(list_.transform);
  }
  states_.clear();
  for (const Visit& v : visits_) {
    // Parents come before children in visits_, so once entries of the same or greater depth are
    // gone, the top of the stack is the parent. For depths 0, 1, 2, 1 the last node drops the 2
    // and the first 1 and inherits from 0.
    while (!states_.empty() && states_.back().depth >= v.depth)
      states_.pop_back();
    State s = states_.empty() ? State{-1, 1.0f, Clip{}, true, true} : states_.back();
    s.depth = v.depth;
    const Node& n = *v.node;
    if (const CanvasGroup* g = n.group; g && g->enabled()) {
      // A group that ignores its parents replaces what was handed down: alpha 0.5 under 0.5 stays
      // 0.5 instead of becoming 0.25.
      if (g->ignoreParentGroups()) {
        s.alpha = g->alpha();
        s.blocks = g->blocksRaycasts();
        s.interactable = g->interactable();
      } else {
        s.alpha *= g->alpha();
        s.blocks = s.blocks && g->blocksRaycasts();
        s.interactable = s.interactable && g->interactable();
      }
    }
    // Set before this node's graphics are emitted, so a mask clips its own object too. Nested
    // masks narrow to their common area.
    if (n.mask && n.mask->enabled() && n.rect && screen) {
      const Rect r = n.rect->worldRect();
      s.clip.rect = s.clip.active ? Rect::Intersect(s.clip.rect, r) : r;
      s.clip.active = true;
    }
    for (Graphic* g : n.graphics) {
      if (g->enabled()) Emit(*g, s.alpha, s.clip, s.blocks, draw);
    }
    for (Selectable* sel : n.selectables)
      sel->SyncCanvasGroups(s.interactable);
    states_.push_back(s);
  }

  // Forget objects no longer in the tree, now and then.
  if (nodes_.size() > 2 * visits_.size() + 64) {
    std::erase_if(nodes_, [this](const auto& entry) { return entry.second.seen != refreshes_; });
  }
}

// Keeps an object's components sorted by role and redoes this when their number, order or identity
// changes. Old pointers are compared, not followed, as their components may be gone. Whether a
// component is enabled is not stored, so callers ask for it each time.
Canvas::Node& Canvas::NodeOf(Object& o) {
  auto [it, fresh] = nodes_.try_emplace(o.id());
  Node& n = it->second;
  n.seen = refreshes_;
  const auto& comps = o.components();
  bool same = !fresh && n.components.size() == comps.size();
  for (std::size_t i = 0; same && i < comps.size(); ++i)
    same = n.components[i] == comps[i].get();
  if (same) return n;
  n.components.clear();
  n.graphics.clear();
  n.selectables.clear();
  n.layout.clear();
  n.rect = nullptr;
  n.group = nullptr;
  n.mask = nullptr;
  n.canvas = nullptr;
  std::size_t fitters = 0;
  for (const auto& c : comps) {
    Component* comp = c.get();
    n.components.push_back(comp);
    // Most nodes hold a rect and a graphic, whose exact types are final: nothing else to ask of them.
    if (auto* r = Object::As<RectTransform>(comp)) {
      n.rect = r;
      continue;
    }
    if (Graphic* g = Object::As<Image>(comp)) {
      n.graphics.push_back(g);
      continue;
    }
    if (Graphic* g = Object::As<Text>(comp)) {
      n.graphics.push_back(g);
      continue;
    }
    if (auto* g = dynamic_cast<CanvasGroup*>(comp)) n.group = g;
    if (auto* m = dynamic_cast<RectMask2D*>(comp)) n.mask = m;
    if (auto* cv = dynamic_cast<Canvas*>(comp)) n.canvas = cv;
    if (auto* g = dynamic_cast<Graphic*>(comp)) n.graphics.push_back(g);
    if (auto* s = dynamic_cast<Selectable*>(comp)) n.selectables.push_back(s);
    // Fitters go to the front in their own order: a group, fitter A and fitter B are stored as A,
    // B, group.
    if (auto* f = dynamic_cast<ContentSizeFitter*>(comp)) {
      n.layout.insert(n.layout.begin() + static_cast<std::ptrdiff_t>(fitters++), {comp, nullptr, f});
    } else if (auto* lg = dynamic_cast<LayoutGroup*>(comp)) {
      n.layout.push_back({comp, lg, lg});
    }
  }
  return n;
}

// Depth-first, with parents before children, which is the drawing order. An inactive object takes
// its whole subtree out. A nested canvas that is disabled does not stop the walk, so its content
// is drawn by this one.
void Canvas::Collect(Object& o, int depth) {
  if (!o.activeSelf()) return;
  Node& n = NodeOf(o);
  // A nested canvas draws its own subtree.
  if (n.canvas && n.canvas != this && n.canvas->enabled()) return;
  if (n.rect) n.rect->Refresh();
  visits_.push_back({&n, depth});
  for (const auto& e : n.layout) {
    if (e.component->enabled()) layoutScratch_.push_back(e);
  }
  for (Transform* child : o.transform().children())
    Collect(child->object(), depth + 1);
}

void Canvas::Emit(Graphic& g, float alpha, const Clip& clip, bool blocks, bool draw) {
  const bool screen = renderMode_ == RenderMode::ScreenSpaceOverlay;
  if (clip.active && screen) {
    const Rect r = g.rectTransform().worldRect();
    // Entirely outside its mask: neither drawn nor hit.
    if (!r.Overlaps(clip.rect) && !(r.width == 0 && r.height == 0)) {
      // Marks a graphic left out of this pass. A rect without any size is not caught here and goes
      // on even outside the clip.
      g.depth_ = -1;
      return;
    }
  }
  g.depth_ = nextDepth_++;
  // Recorded before the alpha test below, so a fully faded graphic still takes a depth and can be
  // hit.
  drawn_.push_back({Handle<Graphic>(&g), g.depth_, clip, blocks});
  if (!draw) return;

  // Meshes are made for what shows: a graphic outside its mask or faded out keeps its old one until then.
  const Color tint = g.tint();
  const float a = tint.a * alpha;
  if (a <= 0.0f) return;
  g.EnsureMesh(*this);
  const UiMesh& mesh = g.mesh_;
  if (mesh.empty()) return;
  const glm::mat4 m =
      screen ? g.transform().localToWorldMatrix() : toCanvas_ * g.transform().localToWorldMatrix();
  // Mesh indices count from 0 within their mesh; adding base moves them to its place in the shared
  // list, so index 2 at base 40 becomes 42.
  const auto base = static_cast<std::uint32_t>(list_.vertices.size());
  const bool snap = screen && g.pixelSnap_;
  const float tr = std::clamp(tint.r, 0.0f, 1.0f), tg = std::clamp(tint.g, 0.0f, 1.0f);
  const float tb = std::clamp(tint.b, 0.0f, 1.0f), ta = std::clamp(a, 0.0f, 1.0f);
  // Meshes are flat (z = 0): only the x and y columns and the translation matter.
  const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
  const float m30 = m[3][0], m31 = m[3][1], m32 = m[3][2];
  const std::size_t count = mesh.vertices.size();
  Grow(list_.vertices, base + count);
  // White at full alpha would give the same colours back, so the multiplication is skipped.
  // Otherwise adding 0.5 rounds: 255 at half strength is 127.5, stored as 128. The clamping above
  // keeps the results within a byte.
  const bool plain = tr == 1.0f && tg == 1.0f && tb == 1.0f && ta == 1.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const UiVertex& v = mesh.vertices[i];
    float x = m00 * v.position.x + m10 * v.position.y + m30;
    float y = m01 * v.position.x + m11 * v.position.y + m31;
    const float z = screen ? 0.0f : m02 * v.position.x + m12 * v.position.y + m32;
    if (snap) {
      x = Floor(x + 0.5f);
      y = Floor(y + 0.5f);
    }
    list_.vertices.push_back({glm::vec3(x, y, z), v.uv,
                              plain ? v.color
                                    : glm::u8vec4(static_cast<std::uint8_t>(v.color.x * tr + 0.5f),
                                                  static_cast<std::uint8_t>(v.color.y * tg + 0.5f),
                                                  static_cast<std::uint8_t>(v.color.z * tb + 0.5f),
                                                  static_cast<std::uint8_t>(v.color.w * ta + 0.5f))});
  }
  // A size of -1 stands for no clip, which a real clip cannot produce. Its edges are rounded
  // outwards: 10.4 to 20.2 becomes 10 to 21, a width of 11.
  glm::ivec4 clipBox(0, 0, -1, -1);
  if (clip.active && screen) {
    const int x0 = static_cast<int>(std::floor(clip.rect.xMin())),
              y0 = static_cast<int>(std::floor(clip.rect.yMin()));
    const int x1 = static_cast<int>(std::ceil(clip.rect.xMax())),
              y1 = static_cast<int>(std::ceil(clip.rect.yMax()));
    clipBox = glm::ivec4(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  }
  for (const MeshPart& part : mesh.parts) {
    if (part.indexCount == 0) continue;
    const auto first = static_cast<std::uint32_t>(list_.indices.size());
    Grow(list_.indices, first + part.indexCount);
    const std::uint32_t* src = mesh.indices.data() + part.firstIndex;
    for (std::uint32_t i = 0; i < part.indexCount; ++i)
      list_.indices.push_back(base + src[i]);
    // A part joins the last command when image, texture, clip and brightness agree and its indices
    // follow directly. Looking no further back keeps the drawing order.
    if (!list_.commands.empty()) {
      UiDrawCommand& last = list_.commands.back();
      if (last.image == part.image && last.renderTexture == part.renderTexture && last.clip == clipBox &&
          last.brightness == g.brightness_ && last.firstIndex + last.indexCount == first) {
        last.indexCount += part.indexCount;
        continue;
      }
    }
    UiDrawCommand cmd;
    cmd.image = part.image;
    cmd.renderTexture = part.renderTexture;
    cmd.firstIndex = first;
    cmd.indexCount = part.indexCount;
    cmd.clip = clipBox;
    cmd.brightness = g.brightness_;
    list_.commands.push_back(cmd);
  }
}

// Prepares again even when Raycast has done so this frame, since that pass fills no draw list.
void Canvas::BuildDrawLists(UiDrawQueue& queue) {
  Refresh();
  if (!list_.indices.empty()) queue.Submit(list_);
}

// For a world-space canvas the ray is cut with the plane through the rect's origin, square to its
// z axis. Without a ray function, with a ray almost parallel to the plane, or with the plane
// behind the ray's start, it returns false and leaves local untouched.
bool Canvas::ScreenToLocal(const RectTransform& rect, Vec2 screenPoint, Vec2& local) const {
  if (renderMode_ == RenderMode::ScreenSpaceOverlay) {
    local = rect.WorldToLocal(Vec3(screenPoint, 0.0f));
    return true;
  }
  if (!screenPointToRay_) return false;
  const Ray ray = screenPointToRay_(screenPoint);
  const glm::mat4& m = rect.transform().localToWorldMatrix();
  const Vec3 origin(m[3]);
  const Vec3 normal = glm::normalize(Vec3(m[2]));
  const float denom = glm::dot(normal, ray.direction());
  if (std::abs(denom) < 1e-6f) return false;
  const float t = glm::dot(origin - ray.origin(), normal) / denom;
  if (t < 0) return false;
  local = rect.WorldToLocal(ray.GetPoint(t));
  return true;
}

Vec2 Canvas::LocalToScreen(const RectTransform& rect, Vec2 local) const {
  const glm::vec4 w = rect.transform().localToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f);
  return Vec2(w.x, w.y);
}

void Canvas::Raycast(Vec2 screenPoint, std::vector<UiRaycastResult>& out) {
  // What is hit needs the layout and the drawing order, not the meshes: the draw list is filled when
  // the frame is drawn, after this frame's changes.
  if (!refreshedThisFrame()) Prepare(false);
  // Later entries were drawn on top, so going backwards appends the topmost hit first. Handles and
  // flags are asked again because objects may have gone or changed since the list was made.
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
    Graphic* g = it->graphic.get();
    if (!g || !it->blocks || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
    if (it->clip.active && !it->clip.rect.Contains(screenPoint)) continue;
    RectTransform& rt = g->rectTransform();
    Vec2 local;
    if (!ScreenToLocal(rt, screenPoint, local)) continue;
    if (!rt.rect().Contains(local) || !g->IsRaycastLocationValid(local)) continue;
    UiRaycastResult r;
    r.object = Handle<Object>(&g->object());
    r.graphic = g;
    r.canvas = this;
    r.depth = it->depth;
    r.sortingOrder = sortingOrder_;
    r.screenPosition = screenPoint;
    r.worldPosition = Vec3(rt.transform().localToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f));
    out.push_back(r);
  }
}

namespace RectTransformUtility {

// A rect without a canvas is treated as under an overlay one, with world units as pixels.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint) {
  if (Canvas* c = rect.canvas()) return c->ScreenToLocal(rect, screenPoint, localPoint);
  localPoint = rect.WorldToLocal(Vec3(screenPoint, 0.0f));
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
  Vec2 local;
  // The order matters: local holds no value unless the conversion succeeded.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.rect().Contains(local);
}

Vec2 WorldToScreenPoint(const RectTransform& rect) {
  const Vec3 p = rect.transform().position();
  return Vec2(p.x, p.y);
}

}  // namespace RectTransformUtility

}  // namespace engine
