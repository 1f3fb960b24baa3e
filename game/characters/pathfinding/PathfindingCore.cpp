#include "game/characters/pathfinding/PathfindingCore.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace {
using G = PathfindingGeometry;

// A cleared layer set: everything walkable inside, the border blocked.
void Clear(PathfindingCells& cells) {
  cells.fill(G::kBlocked);
  for (int x = 0; x < G::GridHeight; ++x)
    std::fill_n(cells.begin() + G::Index(x, 0), G::GridWidth, std::uint8_t{0});
}
}  // namespace

PathfindingCore::PathfindingCore(int level)
    : level_(level),
      cells_(std::make_unique<PathfindingCells>()),
      colors_(G::Cells, 0),
      colorQueue_(G::Cells, 0),
      channel_(std::make_shared<PathfindingLayerChannel>()) {
  frame_.height = 4.0f * static_cast<float>(level_);
  Clear(*cells_);
  Publish();
}

void PathfindingCore::OnEnable() {
  if (everEnabled_) return;
  everEnabled_ = true;
  frame_.height = 4.0f * static_cast<float>(level_);
  frame_.rootPosition = transform().position();
  Clear(*cells_);
  Publish();
}

void PathfindingCore::LateUpdate() {
  if (dirty_) Publish();
}

void PathfindingCore::Publish() {
  auto snapshot = std::make_shared<PathfindingLayerSnapshot>();
  snapshot->frame = frame_;
  snapshot->cells = *cells_;
  channel_->Publish(std::move(snapshot));
  dirty_ = false;
}

std::shared_ptr<PathfindingLayerChannel> PathfindingCore::GetLayers() {
  if (dirty_) Publish();
  return channel_;
}

bool PathfindingCore::SpansFloor(const engine::Bounds& box) const {
  return box.min().y <= frame_.height && frame_.height <= box.max().y;
}

void PathfindingCore::MarkBlocked(const engine::Bounds& box) {
  const PathfindingCell a = FindClosestNodeIndex(box.min());
  const PathfindingCell b = FindClosestNodeIndex(box.max());
  for (int x = a.x; x <= b.x; ++x) {
    for (int y = a.y; y <= b.y; ++y)
      (*cells_)[G::Index(x, y)] |= G::kBlocked;
  }
}

void PathfindingCore::UpdateGrid(std::span<const PathfindingObstacle> obstacles) {
  Clear(*cells_);
  for (const PathfindingObstacle& o : obstacles) {
    if (!SpansFloor(o.box)) continue;
    MarkBlocked(o.box);
    const PathfindingCell a = FindClosestNodeIndex(o.box.min());
    const PathfindingCell b = FindClosestNodeIndex(o.box.max());
    const int margin = std::max(o.margin, 0);
    const int x0 = G::Clamp(a.x - margin), x1 = G::Clamp(b.x + margin);
    const int y0 = G::Clamp(a.y - margin), y1 = G::Clamp(b.y + margin);
    for (int x = x0; x <= x1; ++x) {
      for (int y = y0; y <= y1; ++y)
        (*cells_)[G::Index(x, y)] |= G::kHigherCost;
    }
  }
  Publish();
}

void PathfindingCore::SetNonWalkable(const engine::Bounds& box) {
  if (!SpansFloor(box)) return;
  MarkBlocked(box);
  dirty_ = true;
}

void PathfindingCore::UpdateColors() {
  if (dirty_) Publish();
  std::fill(colors_.begin(), colors_.end(), 0);
  const PathfindingCells& cells = *cells_;
  int color = 1;
  for (int x = 0; x < G::GridHeight; ++x) {
    for (int y = 0; y < G::GridWidth; ++y) {
      if (colors_[x * G::GridWidth + y] != 0 || (cells[G::Index(x, y)] & G::kBlocked)) continue;
      int head = 0, tail = 0;
      colors_[x * G::GridWidth + y] = color;
      colorQueue_[tail++] = x * G::GridWidth + y;
      while (head < tail) {
        const int cell = colorQueue_[head++];
        const int cx = cell / G::GridWidth, cy = cell % G::GridWidth;
        for (int dx = -1; dx <= 1; ++dx) {
          for (int dy = -1; dy <= 1; ++dy) {
            const int nx = cx + dx, ny = cy + dy;
            // The blocked border keeps the fill inside the grid.
            if ((cells[G::Index(nx, ny)] & G::kBlocked) || colors_[nx * G::GridWidth + ny] != 0) continue;
            colors_[nx * G::GridWidth + ny] = color;
            colorQueue_[tail++] = nx * G::GridWidth + ny;
          }
        }
      }
      ++color;
    }
  }
}

std::uint8_t PathfindingCore::Bits(int x, int y) const {
  if (x < 0 || y < 0 || x >= G::GridHeight || y >= G::GridWidth) return G::kBlocked;
  return (*cells_)[G::Index(x, y)];
}

int PathfindingCore::GetColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= G::GridHeight || y >= G::GridWidth) return 0;
  return colors_[x * G::GridWidth + y];
}

PathfindingCell PathfindingCore::FindClosestWalkableNodeIndex(const engine::Vec3& p) const {
  return FindClosestWalkableCell(*cells_, FindClosestNodeIndex(p));
}

engine::Vec3 PathfindingCore::FindClosestWalkableNodePosition(const engine::Vec3& p) const {
  const PathfindingCell c = FindClosestWalkableNodeIndex(p);
  return NodeIndexToWorldPosition(c.x, c.y);
}

bool PathfindingCore::IsWalkableAtPosition(const engine::Vec3& p) const {
  const PathfindingCell c = FindClosestNodeIndex(p);
  return ((*cells_)[G::Index(c)] & G::kBlocked) == 0;
}

bool PathfindingCore::IsPathPossible(const engine::Vec3& a, const engine::Vec3& b) const {
  return GetColorAt(a) == GetColorAt(b);
}
