#pragma once

// The adventure screens. The adventures screen shows today's offers, the adventures under way, today's
// adventurers and the adventure level; it fills its lists when it opens, after a start and after a
// claim, not by itself. The start screen lets the player pick adventurers for an offer, shows the
// chance and starts the adventure for its cost; every refusal is a warning and changes nothing.

#include <array>
#include <functional>

#include "engine/core/Handle.h"
#include "game/core/AdventuresModel.h"
#include "game/ui/Popup.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

class AdventureRenderer;
class AdventurerRenderer;
class AdventurerSpawner;
class Quillnote;

class AdventuresPopup : public Popup {
 public:
  // Views beyond these counts are not shown: at most six offers, six under way, eight adventurers.
  std::array<engine::Handle<AdventureRenderer>, AdventuresModel::OffersPerDay> adventuresAvailable;
  std::array<engine::Handle<AdventureRenderer>, 6> adventuresInProgress;
  std::array<engine::Handle<AdventurerRenderer>, AdventuresModel::MaxAdventurersPerDay> adventurerRenderers;
  engine::Handle<engine::Text> currentLevel;
  engine::Handle<engine::Text> levelProgress;
  engine::Handle<engine::Image> fillBar;
  engine::Handle<engine::RectTransform> prestigePanel;
  engine::Handle<Quillnote> prestigeTooltip;
  engine::Handle<AdventurerSpawner> adventurerSpawner;

  void Setup(AdventurerSpawner* spawner);
  void Refresh(bool hasAdventureStarted);
  void PopulateAvailableAdventures();
  void PopulateAdventuresInProgress();
  void PopulateAdventurers();
  void RefreshLevelProgress();

 private:
  std::function<void(bool)> RefreshCallback();
  // The bar's fill amount, its right edge at that part of the track.
  void SetFill(float amount);
};

class AdventureStartPopup : public Popup {
 public:
  engine::Handle<AdventureRenderer> adventureRenderer;
  std::array<engine::Handle<AdventurerRenderer>, AdventuresModel::MaxAdventurersPerDay> adventurerRenderers;
  engine::Handle<engine::Text> costText;
  engine::Handle<engine::Text> chanceText;
  AdventureData adventureData;
  std::function<void(bool)> onAdventureStarted;

  void Setup(const AdventureData& adventure, std::function<void(bool)> onAdventureStarted);
  void PopulateAdventurers();
  void RefreshPercentages();
  // 0 to 1 from the shown, selected portraits.
  float GetSuccessChance() const;
  void OnAdventurerSelectionChanged();
  // The start button.
  void OnAdventureStart();

 private:
  bool AnySelected() const;
};
