#pragma once

// The research screen: the research tree of the tavern type as a horizontally scrolling map of node
// views joined by lines. Each node view shows its research's icon and name, what is still to pay in
// guests and light bulbs, a fill bar of its progress and the buttons to start, stop or explain it.
// The views refresh every frame, so a research that finishes while the screen is open shows as done
// at once. Templates: TechTreeScreenTemplates; layout rule: TechTreeGenerator.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TechTreeModel.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class ScrollRect;
class Text;
class UiPolyline;
}  // namespace engine
class Quillnote;

// One node of the map.
class TechTreeRenderer : public engine::Component {
 public:
  TechTreeResearchType type = TechTreeResearchType::None;
  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Image> fillImage;
  engine::Handle<engine::Text> nameLabel;
  engine::Handle<engine::Text> costLabel;
  engine::Handle<engine::Text> lightBulbLabel;
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Button> researchButton;
  std::vector<engine::Handle<engine::UiPolyline>> outgoingLines;
  engine::Handle<engine::Object> infoButton;
  engine::Handle<engine::Object> stopButton;
  engine::Handle<Quillnote> customersTooltip;
  engine::Handle<Quillnote> lightBulbTooltip;
  bool hasInitializedTooltips = false;
  TechTreeData data;

  TechTreeResearchType Type() const { return type; }
  engine::RectTransform* RectTransform() const { return rectTransform.get(); }
  // The rect of the research button's image (the tutorial's hand points at it).
  engine::RectTransform* ResearchButton() const;
  const std::vector<engine::Handle<engine::UiPolyline>>& OutgoingLines() const { return outgoingLines; }

  // Keeps the kind, starts an empty list of outgoing lines, moves the cost and bulb labels to those
  // heights (their x stays) and runs Setup.
  void SetData(TechTreeResearchType kind, float costLabelOffset, float lightBulbLabelOffset);
  // Name and icon, then Refresh. Throws "No icon for type {0}" when the kind has no icon and "No tech
  // data for {0}" when the loaded tree has no node of the kind.
  void Setup();
  // Shows the node as done, running, stopped part way or not started.
  void Refresh();
  // False while any research runs or the kind is done; else whether every requirement is done.
  bool IsReadyForResearch() const;

  void OnResearchClick();
  void StopResearch();
  void OnInfoButtonClick();

  // The sprite name of a kind's icon.
  static std::string IconName(TechTreeResearchType kind);

 private:
  void SetLineColours(bool done);
  // The counts the labels show, so that a frame without change builds no text.
  std::array<int, 5> shownCounts_{-1, -1, -1, -1, -1};
};

class TechTreePopup : public Popup {
 public:
  std::vector<engine::Handle<TechTreeRenderer>> renderers;
  engine::Handle<engine::ScrollRect> scrollView;
  engine::Handle<engine::RectTransform> scrollViewRect;
  engine::Handle<engine::RectTransform> container;
  // True while the advert timer of the screen waits.
  bool IsOpenBulid = false;

  engine::RectTransform* Container() const { return container.get(); }
  const std::vector<engine::Handle<TechTreeRenderer>>& Renderers() const { return renderers; }
  // The research button of the first node view (the kitchen's); none when there is no view.
  engine::RectTransform* KitchenResearchButton() const;

  // The horizontal scrollbar takes clamp((x - W/2) / (C - W), 0, 1): x the rect's anchored x, W the
  // visible width, C the map's width.
  void MoveScroll(const engine::RectTransform& rect);
  // The scrollbar value MoveScroll would give; 1 when the map is no wider than the view.
  float ScrollValueFor(const engine::RectTransform& rect) const;
  // Waits the publisher's MoveTime in real time, shows placement 21 and clears IsOpenBulid.
  engine::Routine StartTimeBulid();

 protected:
  void Start() override;
  void Update() override;

 private:
  // Opening: the running research's view, else the leftmost view ready for research, else the right
  // end of the map.
  void ScrollToOpeningPosition();
  void SetScrollValue(float value);
};

// Lays a research screen out from a tree: node views in file order on a grid of columns and rows,
// a lead-in line and one four-point line per prerequisite. Throws what a node view throws when it is
// set up, and "No view for type {0}" when the loaded tree has a kind the layout has no view for.
class TechTreeGenerator {
 public:
  static constexpr float ColumnWidth = 175;
  static constexpr float RowHeight = 100;
  static constexpr float PaddingLeft = 100;
  static constexpr float PaddingRight = 75;

  // Build one node view or one line under the container; the generator sets place and data.
  using RendererTemplate = TechTreeRenderer& (*)(engine::Object& container);
  using LineTemplate = engine::UiPolyline& (*)(engine::Object& container);
  RendererTemplate rendererPrefab = nullptr;
  LineTemplate linePrefab = nullptr;

  // Reads the tavern type's tree file and lays the popup out from it.
  void GenerateTechTree(TechTreePopup& popup, AllSavableModels::TavernType tavernType) const;
  void GenerateTechTree(TechTreePopup& popup, const std::vector<TechTreeData>& nodes) const;
  static void DestroyAll(engine::RectTransform& content);
};
