#pragma once

// The root of the saved game and the registry of the saved models: one JSON document per save.
//
// The models are only declared here, so that any model header may include this one (for TavernType
// or the accessors). Include the model headers you use.
//
// Lifetime: the current root is owned here and reached through I. Making another root current
// (NewGame, a successful Load, MakeCurrent, the earlier-edition conversion) retires the previous one
// instead of freeing it, because the tavern scene that was built on it may still hold subscriptions
// to its models and saves it while it is torn down. Whoever tears that scene down calls
// ReleaseRetired() afterwards; the main menu may call it at any time since no scene uses the models
// there.
//
// The models reach each other only where the game's design names the call, each through the other's
// I() of this root:
//   quest board hooks   DrinksModel::RefillDrink -> QuestsModel::OnRefillDrink (litres added);
//                       FoodsModel::BuyIngredient, AddRewardIngredients -> OnIngredientsBought;
//                       StaffModel level-up -> OnEmployeeLevelUp; the scenes call OnCustomerServed,
//                       OnFoodPrepared, OnDefendedAgainstThief and OnNewDayStart
//   money               every ChangeMoney -> StatsModel::OnChangeMoney (by reason); money moves from
//                       FoodsModel (ingredients), StaffModel (salaries), EventsModel (party reward)
//   the new day         TimeModel -> EventsModel, TavernModel -> StaffModel, StatsModel (DayCycle.h)
//   the guest rate      TavernModel::PeoplePerMinute adds research, bars, staff, bands and the menu
//                       (GuestRate.h)
//   prices              Economy reads the party in progress, the drink price increase and the stars

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/io/Json.h"

class TavernModel;
class DrinksModel;
class FoodsModel;
class EventsModel;
class TechTreeModel;
class StructureModel;
class StaffModel;
class StatsModel;
class QuestsModel;
class AdventuresModel;
class TutorialModel;
class TimeModel;

class AllSavableModels {
 public:
  BRIMWOLD_MEMBER_ENUM(TavernType, Base = 0, Winter = 1, Beach = 2, Town = 3)

  static constexpr int CurrentVersion = 7;
  static constexpr const char* AutoSaveFileName = "save_autosave_full";
  static constexpr const char* AutoSaveFileNameOld = "save_autosave";
  static constexpr const char* SaveFileNameFormat = "s_{0}";
  static constexpr const char* CustomSaveFolderName = "CustomSave";
  // Longest typed save name, after trimming, in characters.
  static constexpr int MaxSaveNameLength = 40;

  // The current root, or nullptr. Set only through the functions below.
  static AllSavableModels* I;

  // Saved fields, in the order of the document's keys. Absent models are null (written as null).
  int LatestSaveFileVersion = 0;
  TavernType SelectedTavernType = TavernType::Base;
  std::unique_ptr<::TavernModel> TavernModelBase;
  std::unique_ptr<::DrinksModel> DrinksModelBase;
  std::unique_ptr<::FoodsModel> FoodsModelBase;
  std::unique_ptr<::EventsModel> EventsModelBase;
  std::unique_ptr<::TechTreeModel> TechTreeModelBase;
  std::unique_ptr<::StructureModel> StructureModelBase;
  std::unique_ptr<::StaffModel> StaffModelBase;
  std::unique_ptr<::StatsModel> StatsModelBase;
  std::unique_ptr<::QuestsModel> QuestsModelBase;
  std::unique_ptr<::AdventuresModel> AdventuresModelBase;
  std::unique_ptr<::TavernModel> TavernModelWinter;
  std::unique_ptr<::DrinksModel> DrinksModelWinter;
  std::unique_ptr<::FoodsModel> FoodsModelWinter;
  std::unique_ptr<::EventsModel> EventsModelWinter;
  std::unique_ptr<::TechTreeModel> TechTreeModelWinter;
  std::unique_ptr<::StructureModel> StructureModelWinter;
  std::unique_ptr<::StaffModel> StaffModelWinter;
  std::unique_ptr<::StatsModel> StatsModelWinter;
  std::unique_ptr<::TavernModel> TavernModelBeach;
  std::unique_ptr<::DrinksModel> DrinksModelBeach;
  std::unique_ptr<::FoodsModel> FoodsModelBeach;
  std::unique_ptr<::EventsModel> EventsModelBeach;
  std::unique_ptr<::TechTreeModel> TechTreeModelBeach;
  std::unique_ptr<::StructureModel> StructureModelBeach;
  std::unique_ptr<::StaffModel> StaffModelBeach;
  std::unique_ptr<::StatsModel> StatsModelBeach;
  std::unique_ptr<::TutorialModel> TutorialModel;
  std::unique_ptr<::TimeModel> TimeModel;

  // An empty root: every model absent, version 0. Use NewGame or Load for a playable one.
  AllSavableModels();
  ~AllSavableModels();
  AllSavableModels(const AllSavableModels&) = delete;
  AllSavableModels& operator=(const AllSavableModels&) = delete;

  // The models of the selected tavern type; nullptr for Town and for sets that were never made.
  ::TavernModel* TavernModel() const;
  ::DrinksModel* DrinksModel() const;
  ::FoodsModel* FoodsModel() const;
  ::EventsModel* EventsModel() const;
  ::TechTreeModel* TechTreeModel() const;
  ::StructureModel* StructureModel() const;
  ::StaffModel* StaffModel() const;
  ::StatsModel* StatsModel() const;
  // Always the base models, whatever type is selected.
  ::QuestsModel* QuestsModel() const { return QuestsModelBase.get(); }
  ::AdventuresModel* AdventuresModel() const { return AdventuresModelBase.get(); }
  bool RequireHeating() const { return SelectedTavernType == TavernType::Winter; }

  // ---- Making a root current -------------------------------------------------------------------

  // A new game (or sandbox game) in the fixed order; it becomes I while its models are made.
  static AllSavableModels& NewGame(bool isSandbox);

  struct LoadResult {
    AllSavableModels* root = nullptr;  // the new I; nullptr on failure
    std::string error;                 // why the file could not be loaded; empty on success. When a
                                       // data file of the game stopped it, the player's text saying so
    bool startedNewGame = false;       // the file's tutorial was unfinished: a new game started
    std::string usedFile;              // the file that was read, when one could be used
    bool fromBackup = false;           // usedFile is the save's backup: the save itself was unusable
    std::string notice;                // for the player after a load from the backup; else empty
    explicit operator bool() const { return root != nullptr; }
  };
  // Loads D/<saveFileName>.json ("save_autosave_full", or "CustomSave/s_<name>"). The file is parsed
  // into a fresh root and checked first; only then does it become I and its models are initialised
  // for a loaded game. On any failure I, the files and the running game are left as they were. A
  // file whose tutorial is unfinished gives a new game with the file's sandbox flag.
  //
  // When the file cannot be read, is damaged or lacks a model, and the backup the last save kept
  // beside it (<file>.json.bak) can be used, the backup is loaded instead: the result says so and
  // carries a notice naming the file, and the error is logged. No file is changed. Never throws.
  static LoadResult Load(std::string_view saveFileName);

  // Takes `root` over as I. Tests and tools that build a root by hand use it.
  static AllSavableModels& MakeCurrent(std::unique_ptr<AllSavableModels> root);
  // Frees the roots that were current before I. See the top of this file.
  static void ReleaseRetired();
  static std::size_t RetiredCount();

  // Runs the initialisation of a loaded game on the models of this root, in the fixed order; this
  // root must be I. Throws when a required model is absent.
  void InitLoadedModels(bool fileIsSandbox, int fileVersion);
  // Fills this root with the models of a new game, in the fixed order; this root must be I.
  void CreateNewModels(bool isSandbox);

  // ---- Save files --------------------------------------------------------------------------------

  // The document: one line, keys in declaration order, then a line break.
  std::string ToDocument() const;
  // Writes the autosave or the named save `customName` (a validated name). False when the write
  // failed; the previous file is then still in place.
  bool Save(bool isAutoSave, std::string_view customName = {}) const;
  // The last autosave of this root failed, so the autosave file holds older progress; one that
  // succeeds clears it. Not saved.
  bool lastAutoSaveFailed() const { return lastAutoSaveFailed_; }
  static bool SaveToDevice(std::string_view json, bool isAutoSave, std::string_view customName);

  // Paths as the game builds them with "/" under the writable folder D.
  static std::string AutoSavePath();
  static std::string OldAutoSavePath();
  static std::string CustomSaveFolderPath();
  static std::string CustomSavePath(std::string_view name);
  // "CustomSave/s_<name>", the name a load of a named save takes.
  static std::string CustomSaveLoadName(std::string_view name);
  static bool AutoSaveExists();

  // The autosave's name first when it exists, then the named saves ("s_*.json") newest first.
  // Removes the temporary files an interrupted save left in the two save folders.
  static std::vector<std::string> GetAllSaveFiles();

  // A typed save name made safe to use as a file name: trimmed, 1 to MaxSaveNameLength characters
  // of letters, digits, spaces, '-' and '_' (any script). Nothing when the name is refused (the save
  // screen then shows its warning). The reserved names are refused exactly as they are written:
  // "autosave" and "save_autosave" are, "Autosave" is not.
  static std::optional<std::string> ValidateSaveName(std::string_view typed);

  // The one-time conversion of the earlier edition's autosave into the named save "Quenfar". True
  // when it wrote the converted save; the converted root is then I.
  static bool SalvageQuenfarSaveFile();

  BRIMWOLD_FIELDS(AllSavableModels, LatestSaveFileVersion, SelectedTavernType, TavernModelBase,
                  DrinksModelBase, FoodsModelBase, EventsModelBase, TechTreeModelBase, StructureModelBase,
                  StaffModelBase, StatsModelBase, QuestsModelBase, AdventuresModelBase, TavernModelWinter,
                  DrinksModelWinter, FoodsModelWinter, EventsModelWinter, TechTreeModelWinter,
                  StructureModelWinter, StaffModelWinter, StatsModelWinter, TavernModelBeach,
                  DrinksModelBeach, FoodsModelBeach, EventsModelBeach, TechTreeModelBeach,
                  StructureModelBeach, StaffModelBeach, StatsModelBeach, TutorialModel, TimeModel)

 private:
  mutable bool lastAutoSaveFailed_ = false;
};

// The earlier edition's autosave, read once for the conversion.
struct QuenfarSaveData {
  std::unique_ptr<::TavernModel> TavernModel;
  std::unique_ptr<::DrinksModel> DrinksModel;
  std::unique_ptr<::FoodsModel> FoodsModel;
  std::unique_ptr<::TutorialModel> TutorialModel;
  std::unique_ptr<::TimeModel> TimeModel;
  std::unique_ptr<::EventsModel> EventsModel;
  std::unique_ptr<::TechTreeModel> TechTreeModel;
  std::unique_ptr<::StructureModel> StructureModel;
  std::unique_ptr<::StaffModel> StaffModel;
  std::unique_ptr<::StatsModel> StatsModel;

  QuenfarSaveData();
  ~QuenfarSaveData();
  QuenfarSaveData(QuenfarSaveData&&) noexcept;
  QuenfarSaveData& operator=(QuenfarSaveData&&) noexcept;

  BRIMWOLD_FIELDS(QuenfarSaveData, TavernModel, DrinksModel, FoodsModel, TutorialModel, TimeModel,
                  EventsModel, TechTreeModel, StructureModel, StaffModel, StatsModel)
};
