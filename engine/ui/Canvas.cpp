#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiContext.h"

namespace engine {

namespace {
const std::string kNoTag;
}

const std::string& UiRaycastResult::tag() const {
  Object* o = object.get();
  return o ? o->tag() : kNoTag;
}

Canvas::Canvas(UiContext& context) : context_(context) {
  if (!object().GetComponent<RectTransform>()) object().AddComponent<RectTransform>();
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

void Canvas::OnDestroy() {
  if (registered_) OnDisable();
}

void Canvas::UpdateRoot() {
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
    const float lw = std::log2(w / referenceResolution_.x), lh = std::log2(h / referenceResolution_.y);
    scale = std::exp2(lw + (lh - lw) * match_);
  }
  scale_ = scale;
  RectTransform& rt = rectTransform();
  rt.set_pivot(Vec2(0.5f, 0.5f));
  rt.set_sizeDelta(Vec2(w / scale, h / scale));
  Transform& t = transform();
  const glm::vec3 centre(w * 0.5f, h * 0.5f, 0.0f);
  if (t.position() != centre) t.set_position(centre);
  if (t.localScale() != glm::vec3(scale, scale, scale)) t.set_localScale(glm::vec3(scale, scale, scale));
  if (t.rotation() != glm::quat(1, 0, 0, 0)) t.set_rotation(glm::quat(1, 0, 0, 0));
  rt.Refresh();
}

bool Canvas::refreshedThisFrame() const {
  return refreshedFrame_ == time().frameCount();
}

void Canvas::Refresh() {
  refreshedFrame_ = time().frameCount();
  UpdateRoot();
  LayoutRebuilder::Rebuild(rectTransform(), layoutScratch_);

  list_.Clear();
  drawn_.clear();
  nextDepth_ = 0;
  const bool screen = renderMode_ == RenderMode::ScreenSpaceOverlay;
  list_.worldSpace = !screen;
  list_.sortingOrder = sortingOrder_;
  list_.transform = screen ? glm::mat4(1.0f) : transform().localToWorldMatrix();
  toCanvas_ = screen ? glm::mat4(1.0f) : glm::inverse(list_.transform);
  Draw(object(), 1.0f, Clip{}, true, true);
}

void Canvas::Draw(Object& node, float alpha, Clip clip, bool blocks, bool interactable) {
  if (!node.activeSelf()) return;
  RectTransform* rt = nullptr;
  bool mask = false;
  for (const auto& c : node.components()) {
    Component* comp = c.get();
    if (auto* r = dynamic_cast<RectTransform*>(comp)) {
      rt = r;
    } else if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
      if (!g->enabled()) continue;
      if (g->ignoreParentGroups()) {
        alpha = g->alpha();
        blocks = g->blocksRaycasts();
        interactable = g->interactable();
      } else {
        alpha *= g->alpha();
        blocks = blocks && g->blocksRaycasts();
        interactable = interactable && g->interactable();
      }
    } else if (auto* m = dynamic_cast<RectMask2D*>(comp)) {
      mask = mask || m->enabled();
    } else if (auto* other = dynamic_cast<Canvas*>(comp)) {
      // A nested canvas draws its own subtree.
      if (other != this && other->enabled()) return;
    }
  }
  if (rt) rt->Refresh();
  if (mask && rt && renderMode_ == RenderMode::ScreenSpaceOverlay) {
    const Rect r = rt->worldRect();
    clip.rect = clip.active ? Rect::Intersect(clip.rect, r) : r;
    clip.active = true;
  }
  for (const auto& c : node.components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      if (g->enabled()) Emit(*g, alpha, clip, blocks);
    } else if (auto* s = dynamic_cast<Selectable*>(c.get())) {
      s->SyncCanvasGroups(interactable);
    }
  }
  for (Transform* child : node.transform().children())
    Draw(child->object(), alpha, clip, blocks, interactable);
}

void Canvas::Emit(Graphic& g, float alpha, const Clip& clip, bool blocks) {
  g.EnsureMesh(*this);
  const bool screen = renderMode_ == RenderMode::ScreenSpaceOverlay;
  if (clip.active && screen) {
    const Rect r = g.rectTransform().worldRect();
    // Entirely outside its mask: neither drawn nor hit.
    if (!r.Overlaps(clip.rect) && !(r.width == 0 && r.height == 0)) {
      g.depth_ = -1;
      return;
    }
  }
  g.depth_ = nextDepth_++;
  drawn_.push_back({Handle<Graphic>(&g), g.depth_, clip, blocks});

  const UiMesh& mesh = g.mesh_;
  const Color tint = g.tint();
  const float a = tint.a * alpha;
  if (mesh.empty() || a <= 0.0f) return;
  const glm::mat4 m = toCanvas_ * g.transform().localToWorldMatrix();
  const auto base = static_cast<std::uint32_t>(list_.vertices.size());
  const bool snap = screen && g.pixelSnap_;
  const float tr = std::clamp(tint.r, 0.0f, 1.0f), tg = std::clamp(tint.g, 0.0f, 1.0f);
  const float tb = std::clamp(tint.b, 0.0f, 1.0f), ta = std::clamp(a, 0.0f, 1.0f);
  for (const UiVertex& v : mesh.vertices) {
    glm::vec4 p = m * glm::vec4(v.position, 1.0f);
    if (snap) {
      p.x = std::round(p.x);
      p.y = std::round(p.y);
    }
    UiVertex out;
    out.position = glm::vec3(p.x, p.y, screen ? 0.0f : p.z);
    out.uv = v.uv;
    out.color = glm::u8vec4(
        static_cast<std::uint8_t>(v.color.x * tr + 0.5f), static_cast<std::uint8_t>(v.color.y * tg + 0.5f),
        static_cast<std::uint8_t>(v.color.z * tb + 0.5f), static_cast<std::uint8_t>(v.color.w * ta + 0.5f));
    list_.vertices.push_back(out);
  }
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
    for (std::uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i)
      list_.indices.push_back(base + mesh.indices[i]);
    if (!list_.commands.empty()) {
      UiDrawCommand& last = list_.commands.back();
      if (last.image == part.image && last.renderTexture == part.renderTexture && last.clip == clipBox &&
          last.firstIndex + last.indexCount == first) {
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
    list_.commands.push_back(cmd);
  }
}

void Canvas::BuildDrawLists(UiDrawQueue& queue) {
  Refresh();
  if (!list_.indices.empty()) queue.Submit(list_);
}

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
  if (!refreshedThisFrame()) Refresh();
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

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint) {
  if (Canvas* c = rect.canvas()) return c->ScreenToLocal(rect, screenPoint, localPoint);
  localPoint = rect.WorldToLocal(Vec3(screenPoint, 0.0f));
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
  Vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.rect().Contains(local);
}

Vec2 WorldToScreenPoint(const RectTransform& rect) {
  const Vec3 p = rect.transform().position();
  return Vec2(p.x, p.y);
}

}  // namespace RectTransformUtility

}  // namespace engine
