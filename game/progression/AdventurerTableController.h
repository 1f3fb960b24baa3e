#pragma once

// The adventurers' table: a placed prop with eight seat points round it and a notification icon above
// it. A seat point faces the table; the sitter ends 0.4 in front of it and walks in beside it.

#include <array>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/building/PropController.h"

class AdventurerTableController : public PropController {
 public:
  static constexpr int ChairCount = 8;

  // Set with the template; made by EnsureChairs when the template has none.
  std::array<engine::Handle<engine::Object>, ChairCount> chairs;
  engine::Handle<engine::Object> notificationIcon;
  std::array<bool, ChairCount> IsTaken{};

  const std::array<engine::Handle<engine::Object>, ChairCount>& Chairs() const { return chairs; }
  // A uniformly random index among the chairs not taken; -1 when all are taken.
  int GetFreeChairIndex() const;
  // Out-of-range indices are ignored.
  void OccupyChair(int index);
  void FreeChair(int index);
  bool AnyChairTaken() const;
  // The seat points and the icon, for a table spawned without them.
  void EnsureChairs();

 protected:
  void Awake() override { EnsureChairs(); }
  // The icon: a completed adventure waits to be claimed, or adventurers wait at the table on a business
  // day with no adventure under way.
  void Update() override;
};
