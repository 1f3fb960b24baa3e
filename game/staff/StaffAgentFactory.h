#pragma once

// The templates of the walking staff and the musicians: an agent object with its articulated figure in
// the role's clothes (bartender's brown apron, waitress's white apron, chef's tall white hat, scientist's
// pointed hat), the figure's animator, the mood face and the task bubble over the head, and the things
// held in the hands (mugs, a plate point, instruments). The figure's shared meshes live on one object
// of the scene ("StaffLooks"), made on first use.

#include "engine/math/Vector.h"
#include "game/core/MusicianSchedule.h"
#include "game/core/TavernData.h"

namespace engine {
class Runtime;
struct FigureLooks;
}  // namespace engine

class MusicianController;
class StaffBase;

class StaffAgentFactory {
 public:
  // The agent of a record's type at the position; nullptr for a guard (no agent walks for a guard).
  static StaffBase* CreateStaff(engine::Runtime& runtime, const StaffInfo& info,
                                const engine::Vec3& position);
  static MusicianController& CreateMusician(engine::Runtime& runtime, const MusicianInfo& info,
                                            const engine::Vec3& position);
  // The clothes of a role, with skin and hair varied by the record's body and material ids.
  static engine::FigureLooks StaffLooks(const StaffInfo& info);
  static engine::FigureLooks MusicianLooks(const MusicianInfo& info);
};
