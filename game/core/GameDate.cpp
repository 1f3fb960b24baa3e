/*
 * Loads a tavern type's research tree from a JSON file in the streaming assets, checks it and
 * hands it to TechTreeModel's shared list. Data runs from ReadAllTechs through Parse and Validate
 * to SetAllTechs, and a failure on the way throws before the list is replaced. Validate only
 * collects problems; Parse turns them into one exception. The GameDate component keeps a single
 * instance in instance_, and on waking resets the unlock preferences and loads the base tree.
 */
#include "game/core/GameDate.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/io/Format.h"
#include "engine/io/Prefs.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"

using Kind = TechTreeModel::TechTreeResearchType;

TechTreeLoadError::TechTreeLoadError(const std::string& fileName, const std::string& message)
    : DataFileError("Research tree " + fileName + ": " + message, fileName, message) {}

namespace TechTreeFiles {

// The name starts with a slash because ReadAllTechs appends it directly to the assets path. Town
// and values outside the enum throw std::invalid_argument, not TechTreeLoadError.
std::string GetFileName(AllSavableModels::TavernType tavernType) {
  switch (tavernType) {
    case AllSavableModels::TavernType::Base:
      return "/techTreeConfig.json";
    case AllSavableModels::TavernType::Winter:
      return "/techTreeConfigWinter.json";
    case AllSavableModels::TavernType::Beach:
      return "/techTreeConfigBeach.json";
    case AllSavableModels::TavernType::Town:
      throw std::invalid_argument("No config file for tavern type Town");
  }
  throw std::invalid_argument(
      engine::Format("No config file for tavern type {0}", static_cast<int>(tavernType)));
}

// An empty result means the tree is valid. Checking goes on after a problem, so one call reports
// them all, each with the node's position counted from 0 and its Id.
std::vector<std::string> Validate(const std::vector<TechTreeModel::TechTreeData>& techs) {
  std::vector<std::string> problems;
  auto problem = [&](const TechTreeModel::TechTreeData& node, std::size_t index, const std::string& text) {
    problems.push_back(engine::Format("node {0} (id {1}): {2}", index, node.Id, text));
  };
  if (techs.empty()) problems.emplace_back("the tree has no nodes");

  // Filled completely before requirements are checked, so node 0 may require the kind of node 5.
  // Invalid kinds are not inserted.
  std::set<Kind> kinds;
  for (std::size_t i = 0; i < techs.size(); ++i) {
    const auto& node = techs[i];
    if (!TechTreeModel::IsValidResearchType(node.Type))
      problem(node, i,
              engine::Format("research kind {0} is not one of 1 to 47", static_cast<int>(node.Type)));
    else if (!kinds.insert(node.Type).second)
      problem(node, i, "research kind " + engine::EnumName(node.Type) + " stands in more than one node");
  }

  for (std::size_t i = 0; i < techs.size(); ++i) {
    const auto& node = techs[i];
    // The three link lists must be equally long. The socket loops below each use their own list's
    // size, so a mismatch is reported without reading past an end.
    const std::size_t links = node.TechRequirements.size();
    if (node.RequirementStartPos.size() != links || node.RequirementEndPos.size() != links)
      problem(node, i, "TechRequirements, RequirementStartPos and RequirementEndPos differ in length");
    for (std::size_t k = 0; k < node.RequirementStartPos.size(); ++k)
      if (node.RequirementStartPos[k] < -1 || node.RequirementStartPos[k] > 1)
        problem(node, i, engine::Format("link socket {0} is not -1, 0 or 1", node.RequirementStartPos[k]));
    for (std::size_t k = 0; k < node.RequirementEndPos.size(); ++k)
      if (node.RequirementEndPos[k] < -1 || node.RequirementEndPos[k] > 1)
        problem(node, i, engine::Format("link socket {0} is not -1, 0 or 1", node.RequirementEndPos[k]));
    // Fresh for each node, to find repeats: a list of A, A reports A once, at the second insert.
    std::set<Kind> required;
    for (Kind requirement : node.TechRequirements) {
      const std::string name = engine::EnumName(requirement);
      if (requirement == node.Type)
        problem(node, i, "requires its own kind");
      else if (!kinds.contains(requirement))
        problem(node, i, "requires " + name + ", which has no node in the tree");
      if (!required.insert(requirement).second) problem(node, i, "requires " + name + " twice");
    }
    // Zero is a valid cost. Several negative costs in one node give a single problem.
    if (node.CommonCustomersNeeded < 0 || node.RareCustomersNeeded < 0 || node.GoldCustomersNeeded < 0 ||
        node.RoyalCustomersNeeded < 0 || node.LightBulbsNeeded < 0)
      problem(node, i, "a cost is below 0");
  }
  return problems;
}

std::vector<TechTreeModel::TechTreeData> Parse(std::string_view text, const std::string& fileName) {
  std::string parseError;
  std::optional<engine::ordered_json> document = engine::ParseJson(text, &parseError);
  if (!document) throw TechTreeLoadError(fileName, "not a JSON document: " + parseError);
  // An empty AllTechs array passes here and is rejected by Validate.
  if (!document->is_object() || !document->contains("AllTechs") || !(*document)["AllTechs"].is_array())
    throw TechTreeLoadError(fileName, "the document has no AllTechs array");
  AllTechsObject tree;
  try {
    engine::ReadInto(*document, tree);
  } catch (const engine::JsonError& e) {
    throw TechTreeLoadError(fileName, e.what());
  }
  const std::vector<std::string> problems = Validate(tree.AllTechs);
  if (!problems.empty()) {
    // Only the first problem is spelled out: three problems give its text plus "(and 2 more
    // problems)".
    std::string message = "invalid tree: " + problems.front();
    if (problems.size() > 1) message += engine::Format(" (and {0} more problems)", problems.size() - 1);
    throw TechTreeLoadError(fileName, message);
  }
  // A member of a local is not moved implicitly on return; without std::move the whole vector
  // would be copied.
  return std::move(tree.AllTechs);
}

}  // namespace TechTreeFiles

std::vector<TechTreeModel::TechTreeData> GameDate::ReadAllTechs(AllSavableModels::TavernType tavernType) {
  const std::string path = GameServices::StreamingAssetsPath() + TechTreeFiles::GetFileName(tavernType);
  std::optional<std::string> text = engine::Files::ReadAllText(path);
  if (!text) throw TechTreeLoadError(path, "the file cannot be read");
  return TechTreeFiles::Parse(*text, path);
}

void GameDate::LoadAllTechs(AllSavableModels::TavernType tavernType) {
  try {
    // The tree is read before SetAllTechs is entered, so a failed read leaves the previous list in
    // place.
    TechTreeModel::SetAllTechs(ReadAllTechs(tavernType));
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    throw;
  }
}

void GameDate::ClearUnlockPreferences() {
  engine::Prefs& prefs = GameServices::Prefs();
  // Without this key nothing is written. Otherwise the listed keys are set to 0, not removed.
  if (!prefs.HasKey("Hire1")) return;
  for (const char* key : kUnlockPreferences)
    prefs.SetInt(key, 0);
}

void GameDate::Awake() {
  // Taken before instance_ is assigned, because the test further down must still tell the first
  // instance from a duplicate.
  const bool first = !instance_;
  if (first) {
    SingleInstances::Register(&instance_, [] { instance_.Reset(); });
    instance_ = this;
    runtime().DontDestroyOnLoad(object());
  }
  ClearUnlockPreferences();
  if (!first) {
    // A duplicate removes only this component, and returns at once without loading a tree.
    runtime().DestroyImmediate(*this);
    return;
  }
  // The base tree early in the run; every game start reads its own tree again.
  try {
    LoadAllTechs(AllSavableModels::TavernType::Base);
  } catch (const std::exception&) {
    // Logged by the read; the list stays as it was.
  }
}

void GameDate::OnDestroy() {
  // The check keeps a duplicate's destruction from clearing the pointer to the surviving instance.
  if (instance_.get() == this) instance_.Reset();
}
