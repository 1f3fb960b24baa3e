#pragma once

// The research-tree files: their names under the read-only data folder and the loader that puts a
// tavern type's tree into TechTreeModel::allTechs. The trees are local files, read synchronously
// when a game starts.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/io/Json.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DataFileError.h"
#include "game/core/TechTreeModel.h"

// A research-tree file that cannot be used. what() names the file and says what is wrong.
class TechTreeLoadError : public DataFileError {
 public:
  TechTreeLoadError(const std::string& fileName, const std::string& message);
  const std::string& FileName() const { return file(); }
};

// The document of one research-tree file: { "AllTechs": [ node, ... ] }.
struct AllTechsObject {
  std::vector<TechTreeModel::TechTreeData> AllTechs;

  BRIMWOLD_FIELDS(AllTechsObject, AllTechs)
};

namespace TechTreeFiles {

// "/techTreeConfig.json", "/techTreeConfigWinter.json", "/techTreeConfigBeach.json"; appended as it
// is to the read-only data folder's path. Throws std::invalid_argument "No config file for tavern
// type {0}" for any other type.
std::string GetFileName(AllSavableModels::TavernType tavernType);

// The problems of a tree, one line each; empty when the tree can be played: at least one node, kinds
// 1 to 47 each at most once, aligned link arrays with sockets -1 to 1, requirements that name other
// kinds of the tree at most once each, costs not below 0.
std::vector<std::string> Validate(const std::vector<TechTreeModel::TechTreeData>& techs);

// Parses and checks a document; throws TechTreeLoadError naming `fileName`.
std::vector<TechTreeModel::TechTreeData> Parse(std::string_view text, const std::string& fileName);

}  // namespace TechTreeFiles

// One per run, from the boot on: the flags that pass short-lived facts between screens that do not
// know each other, and the research-tree reads. Its creation clears the video-unlock preferences of
// the previous run.
class GameDate : public engine::Component {
 public:
  // The preferences cleared at creation, in this order, when "Hire1" exists.
  static constexpr const char* kUnlockPreferences[] = {"Hire1", "HireTime1", "Hire2",    "HireTime2",
                                                       "Hire3", "HireTime3", "LockQuick"};

  static GameDate* instance() { return instance_.get(); }

  // Reads the tavern type's tree from the read-only data folder and makes it TechTreeModel::allTechs.
  // On any failure the list stays as it was, an error naming the file is logged, and the
  // TechTreeLoadError (or the file-name error) is thrown to the caller.
  static void LoadAllTechs(AllSavableModels::TavernType tavernType);
  // The same read without touching the shared list.
  static std::vector<TechTreeModel::TechTreeData> ReadAllTechs(AllSavableModels::TavernType tavernType);
  // Sets the unlock preferences to 0 when the run before left "Hire1"; touches none otherwise.
  static void ClearUnlockPreferences();

  // Set when a staff unlock by videos is complete and its hire screen opens; the hire screen's
  // unlock variant makes a gold candidate of that type and clears it.
  static inline bool IsWaitress = false;
  static inline bool IsBartender = false;
  static inline bool IsChef = false;

  // The structure shop of build mode is open: holding the pointer does not turn the camera.
  static inline bool IsstructureShopoPen = false;
  // A shop item was just pressed or chosen: prop placement clears it instead of a touch purchase.
  static inline bool IsChose = false;
  // A message popup is open (cleared when a popup's closing ends): no touch purchase meanwhile.
  static inline bool IsOpenMessage = false;
  // A placement warning just opened: the next touch release is swallowed instead of buying.
  static inline bool IsOpenWindow = false;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Handle<GameDate> instance_;
};

// The graphics quality tests of the publisher layer. No quality setting is ever applied through it:
// the level stays low for the whole run.
class QualityLevelSettings {
 public:
  static constexpr int LevelLowInt = 0;
  static constexpr int LevelNormalInt = 2;
  static constexpr int LevelUltimateInt = 4;
  enum class Level { Low = 0, Normal = 2, Ultimate = 4, EditorOnly = 5 };

  static constexpr Level level = Level::Low;
  static constexpr int levelInt = LevelLowInt;

  static bool IsLowLevel() { return levelInt == LevelLowInt; }
  static bool IsNotLowLevel() { return levelInt != LevelLowInt; }
  static bool IsUltimateLevel() { return levelInt == LevelUltimateInt; }
  static void CheckAutoQualitySettings() {}
  static void ApplyQualitySettings(int) {}
};
