#pragma once

// The research state of one tavern (saved) and the research tree it runs on (read from the tavern
// type's configuration file, shared by the whole program). Nearly every other model asks this one
// what is unlocked: floors, staff caps, the kitchen, parties, the hotel, catalogue entries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "game/core/AllSavableModels.h"
#include "game/core/StatsModel.h"

class TechTreeModel {
 public:
  BRIMWOLD_MEMBER_ENUM(TechTreeResearchType, None = 0, Kitchen = 1, Lemonade = 2, PeoplePerMin1 = 3,
                       PeoplePerMin2 = 4, PeoplePerMin3 = 5, PeoplePerMin4 = 6, Waitress2 = 7, Waitress3 = 8,
                       Chef2 = 9, Events = 10, Wine = 11, Fireplace = 12, ChoppingTable = 13, SoupProps = 14,
                       Ale = 15, Bar2 = 16, MilkCiderMead = 17, Kitchen2 = 18, Fireplace2 = 19,
                       SoupProps2 = 20, Floor2 = 21, Floor3 = 22, Floor4 = 23, Floor5 = 24, Bar3 = 25,
                       Bar4 = 26, Waitress4 = 27, Bar5 = 28, Hotel = 29, RefillBarrels = 30,
                       UnlimitedWaitress = 31, UnlimitedChef = 32, HotelMisc1 = 33, HotelMisc2 = 34,
                       DrinkPrice = 35, UnlimitedBar = 36, UnlimitedKitchen = 37, FruitTea = 38,
                       MulledWine = 39, TeaMilkCoffee = 40, Floor6 = 41, OrangeJuice = 42, Rum = 43,
                       GrogGinWhiteWine = 44, Scientists = 45, Adventures = 46, Musicians = 47)
  // Every kind but None is research.
  static bool IsValidResearchType(TechTreeResearchType kind);

  // A node of a research-tree file, and also the running counter of a research in progress or a
  // stopped research (then the costs are what is still to pay and the layout fields are 0/empty).
  struct TechTreeData {
    int Id = 0;
    int Column = 0;
    int Row = 0;
    TechTreeResearchType Type = TechTreeResearchType::None;
    std::vector<TechTreeResearchType> TechRequirements;
    std::vector<int> RequirementStartPos;
    std::vector<int> RequirementEndPos;
    int CommonCustomersNeeded = 0;
    int RareCustomersNeeded = 0;
    int GoldCustomersNeeded = 0;
    int RoyalCustomersNeeded = 0;
    int LightBulbsNeeded = 0;

    // The five costs added.
    int TotalCost() const;

    BRIMWOLD_FIELDS(TechTreeData, Id, Column, Row, Type, TechRequirements, RequirementStartPos,
                    RequirementEndPos, CommonCustomersNeeded, RareCustomersNeeded, GoldCustomersNeeded,
                    RoyalCustomersNeeded, LightBulbsNeeded)
  };

  static constexpr int MaxPossibleLevel = 5;
  static constexpr int MaxScientistsCount = 6;

  // ---- Saved -------------------------------------------------------------------------------------
  std::vector<TechTreeResearchType> ResearchedTechs;
  // Nothing in progress: no record, or a record of kind None.
  std::optional<TechTreeData> TechResearchInProgress;
  std::vector<TechTreeData> StoppedResearches;

  // ---- Not saved ---------------------------------------------------------------------------------
  // (kind, shouldPlaySound, shouldOpenExplanationPopup); raised when a research completes.
  engine::Event<TechTreeResearchType, bool, bool> OnResearchDone;

  // The tree of the tavern type being played, shared by every model. Replaced whole by
  // GameDate::LoadAllTechs.
  static std::vector<TechTreeData> allTechs;
  static void SetAllTechs(std::vector<TechTreeData> techs);

  TechTreeModel() = default;
  TechTreeModel(TechTreeModel&&) noexcept = default;
  TechTreeModel& operator=(TechTreeModel&&) noexcept = default;

  // The model of the selected tavern type of the current save root, or nullptr.
  static TechTreeModel* I();

  // ---- Set-up ------------------------------------------------------------------------------------
  // Loads the tavern type's tree, checks the loaded state against it and, in a sandbox game, marks
  // every kind of the tree done.
  void Init(bool isFirstTime, AllSavableModels::TavernType tavernType, bool isSandbox);
  // Reads the tree synchronously. When the file cannot be used, the tree read before stays and the
  // error is logged; only when no tree was ever read does the loader's error (TechTreeLoadError, or
  // std::invalid_argument for a type without a file) reach the caller, so no game starts without one.
  static void LoadAllTechs(AllSavableModels::TavernType tavernType);

  // ---- Queries -----------------------------------------------------------------------------------
  // 0 to 5: the floor researches done. Floors 0 to MaxLevel may be used.
  int MaxLevel() const;
  float GetBonusPeoplePerMinute() const;
  bool IsResearchDone(TechTreeResearchType kind) const;
  bool IsResearchInProgress() const;
  bool AreEventsUnlocked() const { return IsResearchDone(TechTreeResearchType::Events); }
  bool IsKitchenUnlocked() const { return IsResearchDone(TechTreeResearchType::Kitchen); }
  bool IsHotelUnlocked() const { return IsResearchDone(TechTreeResearchType::Hotel); }
  // One bartender per bar the tavern owns.
  int MaxBartenders() const;
  int MaxWaitresses() const;
  int MaxChefs() const;
  int MaxScientists() const { return MaxScientistsCount; }
  // Buy limits derived from research; -1 for no limit.
  int MaxBars() const;
  int MaxKitchenProps(TavernData::KitchenPropType kind) const;
  // The staff screen hides the cap of a type once its Unlimited* research is done.
  bool IsWaitressLimitShown() const { return !IsResearchDone(TechTreeResearchType::UnlimitedWaitress); }
  bool IsBartenderLimitShown() const { return !IsResearchDone(TechTreeResearchType::UnlimitedBar); }
  bool IsDrinkPriceUnlocked() const { return IsResearchDone(TechTreeResearchType::DrinkPrice); }
  bool AreScientistsUnlocked() const { return IsResearchDone(TechTreeResearchType::Scientists); }
  // A catalogue entry with that research requirement is locked (None locks nothing).
  bool IsLockedBy(TechTreeResearchType requirement) const;

  bool AreAllResearchesDone() const;
  static std::vector<TechTreeResearchType> GetAllTechTypesInUse();
  // Throws "No tech data for {0}".
  static const TechTreeData& GetData(TechTreeResearchType kind);
  static const TechTreeData* FindData(TechTreeResearchType kind);
  // Not in progress, not done, every requirement done.
  bool IsReadyForResearch(const TechTreeData& node) const;
  float GetNormalizedProgress() const;
  float GetNormalizedProgressForStoppedResearch(TechTreeResearchType kind) const;
  // Throws "No kitchen for research!".
  static int GetKitchenCost();
  // The node name's text key and its {0} argument (0 when the text has none); throws "Unknown tech
  // type {0}" for None and values outside 1 to 47.
  struct TechNameKey {
    std::string_view Key;
    enum class ArgKind { None, Float, Int } Arg = ArgKind::None;
    float FloatArg = 0;
    int IntArg = 0;
  };
  static TechNameKey GetTechNameKey(TechTreeResearchType kind);
  static std::string GetTechName(TechTreeResearchType kind);

  // ---- Commands ----------------------------------------------------------------------------------
  // Starts or resumes a node; false (and nothing changes) when something is in progress or the
  // kind is done.
  bool StartResearch(const TechTreeData& node);
  void StopResearch();
  // A guest served and gone; the customer code gives its class (common, rare, gold, royal).
  void OnCustomerServed(StatsModel::CustomerClass customerClass);
  void OnLightBulbCollected();
  void CompleteResearch();
  // Developer cheat: lowers each cost above 0 by one.
  void ReduceAllCustomers();

  BRIMWOLD_FIELDS(TechTreeModel, ResearchedTechs, TechResearchInProgress, StoppedResearches)

 private:
  int CountDone(TechTreeResearchType kind) const;
  // Range checks of a loaded save against the tree.
  void ValidateLoaded();
};

using TechTreeResearchType = TechTreeModel::TechTreeResearchType;
using TechTreeData = TechTreeModel::TechTreeData;
