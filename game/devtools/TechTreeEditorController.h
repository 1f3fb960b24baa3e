#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "game/core/AllSavableModels.h"
#include "game/core/TechTreeModel.h"
#include "game/devtools/TechTreeNode.h"

namespace engine {
class EventSystem;
class InputField;
class LineRenderer;
class Object;
class Text;
}  // namespace engine

// The research-tree editor: nodes on a grid of columns and rows seen by an orthographic camera along
// +z, linked from the right edge of a required node to the left edge of the node that needs it.
// N adds a node of a kind not yet in the tree, a click picks a node up and the next click drops it,
// a drag from one node to a node further right links them, D deletes the node under the cursor and
// a right click opens its costs. Main thread only.
class TechTreeEditorController : public engine::Component {
 public:
  static constexpr float ColumnWidth = 2.0f;
  static constexpr float RowHeight = 1.2f;
  static constexpr float SocketHeight = 0.33f;

  // Set up with the scene.
  engine::Prefab nodePrefab;  // a TechTreeNode with a label and a collider
  engine::Prefab linePrefab;  // a two-point LineRenderer in world space
  engine::Handle<engine::Object> researchTypePicker;
  engine::Handle<engine::Object> costEditPopup;
  engine::Prefab researchTypeButtonPrefab;  // a ResearchTypeButton
  engine::Handle<engine::InputField> commonInputField;
  engine::Handle<engine::InputField> rareInputField;
  engine::Handle<engine::InputField> goldInputField;
  engine::Handle<engine::InputField> royalInputField;
  engine::Handle<engine::InputField> lightBulbInputField;
  // Where Save writes and Load looks first; the delivered trees in the read-only folder are read
  // when no edited copy is there.
  std::filesystem::path saveFolder;
  // Tells the developer what went wrong (a file that cannot be read, a cost that is not a number).
  engine::Handle<engine::Text> messageLabel;

  std::vector<TechTreeModel::TechTreeData> allTechs;
  AllSavableModels::TavernType currentlyOpenTavernType = AllSavableModels::TavernType::Base;
  engine::Handle<TechTreeNode> nodeBeingMoved;
  bool hasPickedThisFrame = false;
  engine::Vec3 mouseDownPos{0.0f};
  engine::Handle<TechTreeNode> nodeOnMouseDown;
  engine::Handle<TechTreeNode> connectionStartNode;
  int connectionStartPos = 0;
  engine::Handle<engine::LineRenderer> lineBeingDrawn;
  engine::Handle<TechTreeNode> nodeCostEditing;
  bool isPopupOpen = false;
  engine::Handle<engine::EventSystem> system;

  // Replaces the tree on screen with the tavern type's tree. A missing or broken file leaves the
  // tree as it was and says why.
  void Load(int tavernType);
  // Writes the tree of currentlyOpenTavernType into saveFolder, replacing the file whole; false (and
  // the reason shown) when it cannot be written.
  bool Save();
  // The file Save writes for a tavern type.
  std::filesystem::path SavePath(AllSavableModels::TavernType tavernType) const;

  void OpenResearchTypePicker();
  // Hides the picker without adding a node.
  void CloseResearchTypePicker();
  void PickResearchType(TechTreeModel::TechTreeResearchType researchType);
  void OpenCostEditPopup(TechTreeNode& node);
  // Stores the five costs of the node's record. False when a field is not a whole number of 0 or
  // more: then nothing is stored and the popup stays open on the message.
  bool CloseCostEditPopup();

  TechTreeNode* GetNodeFromRaycast() const;
  engine::Vec3 GetWorldPosFromScreenPos() const;
  int GetLineSocketPos(const engine::Transform& node) const;
  int GetHighestId() const;
  bool IsDistanceSmall() const;

  // The nodes on screen, in creation order.
  std::vector<TechTreeNode*> Nodes() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  TechTreeNode& CreateNode(const engine::Vec3& position);
  engine::LineRenderer& CreateLine();
  void DeleteNode(TechTreeNode& node);
  void MoveNode(TechTreeNode& node);
  void StartLink();
  void FinishLink();
  void DestroyLine(engine::LineRenderer* line);
  void ShowMessage(const std::string& text);
  TechTreeModel::TechTreeData* FindRecordOfType(TechTreeModel::TechTreeResearchType type);

  std::vector<engine::Handle<TechTreeNode>> nodes_;
};

// Pans the editor's camera sideways with the middle mouse button held, keeping the world under the
// cursor. It never moves vertically.
class TechTreeEditorCameraController : public engine::Component {
 public:
  engine::Vec3 lastFrameMousePos{0.0f};

 protected:
  void Start() override;
  void Update() override;
};
