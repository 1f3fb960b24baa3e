#pragma once

#include <array>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiTypes.h"
#include "game/core/TavernData.h"
#include "game/staff/IStaffScene.h"
#include "game/ui/Popup.h"

namespace engine {
class Object;
class RectTransform;
class ScrollRect;
class Text;
struct Prefab;
}  // namespace engine
class GuardPortrait;
class StaffPortrait;

// The roster screen: one column of portrait cards per role, with an add card while the role is below
// its cap, the count against the cap in each title and the total of the daily salaries.
class StaffPopup : public Popup {
 public:
  // The roles of the four card columns, in column order.
  static constexpr std::array<StaffType, 4> Roles{StaffType::Bartender, StaffType::Waitress, StaffType::Chef,
                                                  StaffType::Scientist};

  const engine::Prefab* cardTemplate = nullptr;
  const engine::Prefab* guardCardTemplate = nullptr;
  engine::Handle<engine::ScrollRect> scrollView;
  std::array<engine::Handle<engine::RectTransform>, 4> columnPanels;
  std::array<engine::Handle<engine::RectTransform>, 4> cardContainers;
  engine::Handle<engine::RectTransform> guardPanel;
  engine::Handle<engine::RectTransform> guardContainer;
  std::array<engine::Handle<engine::Text>, 4> titles;
  engine::Handle<engine::Text> guardTitle;
  engine::Handle<engine::Text> totalSalariesLabel;
  StaffSceneRef tavernController;
  bool IsOpenBulid = false;

  void Setup(IStaffScene* controller);
  void Refresh();
  // The screen rectangles of the first bartender and waitress cards (the tutorial points at them).
  engine::Rect FirstBartender() const;
  engine::Rect FirstWaitress() const;
  // The cards of a column, top first (the guard's tile is GuardCard).
  std::vector<StaffPortrait*> Cards(StaffType role) const;
  // The guard column's tile; none while the column is hidden.
  GuardPortrait* GuardCard() const;
  static int Cap(StaffType role);
  // While the screen is open: placement 15 once every MoveTime seconds of real time.
  engine::Routine StartTimeBulid();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Subscription staffUpdated_;
  engine::Subscription languageChanged_;
};
