#pragma once

// The saved state of the scripted first-play tutorial and the rules of what the player may do while
// it runs. The flow moves CurrentStep forward; every control that could be used out of turn asks the
// queries below at the moment the action is attempted. Once IsFinished is set nothing is gated,
// whatever CurrentStep holds.

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/EnumInfo.h"
#include "engine/io/Json.h"
#include "engine/math/Vector.h"
#include "game/core/DrinksModel.h"
#include "game/core/TavernData.h"

class TutorialModel {
 public:
  BRIMWOLD_MEMBER_ENUM(Step, None = 0, Welcome = 1, OpenStructureShop = 2, BuildWall = 3,
                       BuildFloorTiles = 4,  // reserved
                       BuildDoor = 5, BuildWindow = 6, ClickBackFromStructureShop = 7, OpenBuildMode = 8,
                       BuyTable = 9, BuyFirstBench = 10, BuySecondBench = 11,
                       MoveSecondBench = 12,     // reserved
                       ConfirmSecondBench = 13,  // reserved
                       BuyLight = 14, ClickBackFromDiningRoom = 15, OpenBar = 16, BuyBarrel = 17,
                       RefillBeer = 18, ClickBackFromBar = 19, ExplainStaff = 20, OpenStaffPopup = 21,
                       ClickToHireBartender = 22, HireBartender = 23, ClickToHireWaitress = 24,
                       HireWaitress = 25, CloseStaffPopup = 26, OpenTechTree = 27, ResearchKitchen = 28,
                       CloseTechTree = 29, ExplainPeoplePerMinute = 30, ClickPlay = 31)

  // The yes/no actions that the tutorial gates.
  enum class Action {
    // Refused for the whole tutorial.
    DayTimer,   // the day clock advances
    SpeedKeys,  // Space, 1, 2, 3
    FastSpeed,  // choosing fast speed by any means
    HotelButton,
    QuestsButton,
    TavernNameBoard,
    EmployeePortraitClick,  // a hired employee's portrait opens the employee screen
    StructureShopTabSwitch,
    StructureShopDeselect,  // clicking the selected item again deselects it
    BarHoverFillBars,
    SellRotateFlipSelectedProp,
    RotateMovingProp,  // right button, rotate keys, touch rotate buttons
    RefillOneOrTen,    // refill requests of 1 or 10 units (the full refill always works)
    NotificationDots,  // the HUD's staff and research dots
    TouchPanelExtras,  // the touch panel's slider, camera-rotation button and move control
    // Allowed only at their step(s).
    BuildButton,          // OpenStructureShop
    StructureWallItem,    // BuildWall
    StructureDoorItem,    // BuildDoor
    StructureWindowItem,  // BuildWindow
    BackButton,           // ClickBackFromStructureShop, ClickBackFromDiningRoom, ClickBackFromBar
    DiningRoomButton,     // OpenBuildMode
    BarClick,             // OpenBar
    StaffButton,          // OpenStaffPopup
    ResearchButton,       // OpenTechTree
    StartResearch,        // ResearchKitchen
    ResearchPopupClose,   // CloseTechTree
    PlayButton,           // ClickPlay
    // Refused at some steps only.
    CameraMovement,            // not at 3, 5, 6, 9, 10, 11, 14, 15, 16
    StaffPopupClose,           // not at ClickToHireBartender, ClickToHireWaitress
    SlideBackLowerRightGroup,  // not at ClickBackFromDiningRoom
  };

  // What Escape does while the tutorial runs.
  enum class EscapeAction { AsAfterTutorial, CloseTopPopup, OpenPauseMenu };

  // A purchase step: the one catalogue entry the shop accepts and the first tile it must be put on.
  struct PurchaseStep {
    Step StepValue;
    int PrefabId;
    int X;
    int Y;
    std::string_view WrongItemMessageKey;
  };

  static constexpr std::string_view WarningTitleKey = "messagePopup_warningTitle";
  static constexpr std::string_view WrongPositionMessageKey = "messagePopup_tutorialWrongPosition";

  // World positions (x, height, z), never saved.
  static const std::array<engine::Vec3, 3> AllowedWalls;
  static const engine::Vec3 DoorPosition;
  static const engine::Vec3 WindowPosition;
  static const engine::Vec3 TablePosition;
  static const engine::Vec3 Bench1Position;
  static const engine::Vec3 Bench2Position;
  static const engine::Vec3 LightPosition;
  static const std::array<PurchaseStep, 4> PurchaseSteps;

  // ---- Saved -------------------------------------------------------------------------------------
  bool IsFinished = false;
  Step CurrentStep = Step::None;
  bool HasSeenQuestsTutorial = false;

  TutorialModel() = default;

  // The tutorial model of the current save root, or nullptr.
  static TutorialModel* I();

  // Welcome while unfinished; a sandbox game is finished at once. isFirstTime has no effect.
  void Init(bool isFirstTime, bool isSandbox);

  // ---- Gating ------------------------------------------------------------------------------------
  bool IsRunning() const { return !IsFinished; }
  // The tutorial runs and is at that step.
  bool IsAtStep(Step step) const { return !IsFinished && CurrentStep == step; }
  bool IsActionAllowed(Action action) const;

  // Walls, doors and windows may be built only at the fixed positions (within 0.01 in x and z and 1
  // in height).
  bool IsWallAllowedAt(const engine::Vec3& position) const;
  bool IsDoorAllowedAt(const engine::Vec3& position) const;
  bool IsWindowAllowedAt(const engine::Vec3& position) const;
  // Prop shop tabs: 0 tables, 1 seats, 2 decorations, 3 lights, 4 special, 5 kitchen, 6 carpets.
  bool IsPropShopTabAllowed(int tab) const;
  // The purchase step the tutorial is at, or nullptr.
  const PurchaseStep* CurrentPurchaseStep() const;
  // The text key of the warning when the shop item may not be chosen now; nothing when it may.
  std::optional<std::string_view> CheckShopItemChoice(int prefabId) const;
  // The text key of the warning when the prop may not be put down with that first tile; nothing
  // when it may.
  std::optional<std::string_view> CheckPropPlacement(int prefabId, int firstTileX, int firstTileY) const;
  // Whether a bar's fill bar of that drink opens the refill screen.
  bool IsFillBarAllowed(::DrinkType drinkType) const;
  // Whether a hire slot of that staff type in the staff screen opens the hire screen.
  bool IsHireSlotAllowed(TavernData::StaffType staffType) const;
  bool IsHirePopupCloseInteractable(int bartendersHired, int waitressesHired) const;
  bool IsRefillPopupCloseInteractable(const DrinksModel::BarInfo& bar) const;
  EscapeAction GetEscapeAction(bool topPopupIsSettingsOrPause) const;
  bool ShowSkipTutorialButton() const { return !IsFinished; }

  BRIMWOLD_FIELDS(TutorialModel, IsFinished, CurrentStep, HasSeenQuestsTutorial)

 private:
  bool AllowedOnlyAt(Step step) const { return IsFinished || CurrentStep == step; }
};
