/*
 * Lets a developer edit a tavern type's research tree with mouse and keys, and loads and saves it
 * as JSON. The tree exists twice: as the records in allTechs, which are all that Save writes, and
 * as the nodes and lines in the scene, which are what the mouse hits, so an edit has to change
 * both. Update sends the input on: an open popup takes it first, then a node being carried, then
 * clicks and drags that pick up, link or price nodes. Nodes and records find each other by
 * research type or by id, so both must stay unique within a tree. A second component pans the
 * camera.
 */
#include "game/devtools/TechTreeEditorController.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/GameDate.h"
#include "game/core/GameServices.h"

using Kind = TechTreeModel::TechTreeResearchType;
using engine::Vec3;

namespace {

// The nearest integer, halves to the even one.
int RoundToEven(float v) {
  // Relies on the default rounding mode of the floating-point environment: 1.5 and 2.5 both give
  // 2.
  return static_cast<int>(std::nearbyint(v));
}

std::optional<int> ParseCount(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be digits: "12" gives 12, while "12a" stops before the end, "-3" is below
  // 0 and a number too large for an int reports an error. Leading spaces are refused as well.
  if (ec != std::errc() || ptr != end || text.empty() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

void TechTreeEditorController::Start() {
  system = runtime().FindObjectOfType<engine::EventSystem>();
}

// Joined as text because the path operator / treats a name with a leading slash as rooted and
// would drop saveFolder.
std::filesystem::path TechTreeEditorController::SavePath(AllSavableModels::TavernType tavernType) const {
  // The name starts with a slash, as it is appended to the folder's text.
  return std::filesystem::path(saveFolder.string() + TechTreeFiles::GetFileName(tavernType));
}

void TechTreeEditorController::ShowMessage(const std::string& text) {
  if (engine::Text* label = messageLabel.get()) label->set_text(text);
}

std::vector<TechTreeNode*> TechTreeEditorController::Nodes() const {
  std::vector<TechTreeNode*> out;
  // Skips nodes whose destruction has been asked for but which can still be reached through their
  // handle.
  for (const auto& n : nodes_)
    if (TechTreeNode* node = n.get(); node && !node->object().destroyRequested()) out.push_back(node);
  return out;
}

TechTreeModel::TechTreeData* TechTreeEditorController::FindRecordOfType(Kind type) {
  // The pointer leads into allTechs, so adding or erasing a record makes it invalid.
  for (TechTreeModel::TechTreeData& record : allTechs)
    if (record.Type == type) return &record;
  return nullptr;
}

TechTreeNode& TechTreeEditorController::CreateNode(const Vec3& position) {
  // The template's rotation is kept.
  TechTreeNode& node = runtime().InstantiateAs<TechTreeNode>(nodePrefab);
  node.transform().set_position(position);
  nodes_.emplace_back(&node);
  return node;
}

engine::LineRenderer& TechTreeEditorController::CreateLine() {
  engine::LineRenderer& line = runtime().InstantiateAs<engine::LineRenderer>(linePrefab);
  line.transform().set_position(Vec3(0.0f));
  // Point 0 is the end at the required node, point 1 the end at the node that needs it.
  line.set_positionCount(2);
  return line;
}

void TechTreeEditorController::DestroyLine(engine::LineRenderer* line) {
  if (line) runtime().Destroy(line->object());
}

// Replaces the tree with the one saved for this tavern type, or with the shipped file when no
// edited one exists. Everything that can fail happens before the old tree is touched, so after an
// error the current tree, its type and its records stay as they were.
void TechTreeEditorController::Load(int tavernType) {
  const auto type = static_cast<AllSavableModels::TavernType>(tavernType);
  std::vector<TechTreeModel::TechTreeData> techs;
  std::string path;
  try {
    const std::filesystem::path edited = SavePath(type);
    path = engine::Files::Exists(edited)
               ? edited.string()
               : GameServices::StreamingAssetsPath() + TechTreeFiles::GetFileName(type);
    const std::optional<std::string> text = engine::Files::ReadAllText(path);
    if (!text) throw TechTreeLoadError(path, "the file cannot be read");
    techs = TechTreeFiles::Parse(*text, path);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    ShowMessage(e.what());
    return;
  }
  // A second load replaces the tree: nodes left from the first would no longer match the records.
  for (TechTreeNode* node : Nodes()) {
    for (auto& l : node->OutgoingLines)
      DestroyLine(l.get());
    for (auto& l : node->IncomingLines)
      DestroyLine(l.get());
    runtime().Destroy(node->object());
  }
  nodes_.clear();
  // These handles belong to the old tree; a move or a link in progress must not carry over to the
  // new one.
  nodeBeingMoved = nullptr;
  connectionStartNode = nullptr;
  nodeOnMouseDown = nullptr;
  DestroyLine(lineBeingDrawn.get());
  lineBeingDrawn = nullptr;

  currentlyOpenTavernType = type;
  allTechs = std::move(techs);
  ShowMessage("Loaded " + path);
  // The nodes are all created before any line, since a record may require a type that comes later
  // in the file.
  std::vector<TechTreeNode*> created;
  for (const TechTreeModel::TechTreeData& record : allTechs) {
    TechTreeNode& node = CreateNode(Vec3(static_cast<float>(record.Column) * ColumnWidth,
                                         static_cast<float>(record.Row) * RowHeight, 0.0f));
    node.Init(record.Id, record.Type, record.CommonCustomersNeeded, record.RareCustomersNeeded,
              record.GoldCustomersNeeded, record.RoyalCustomersNeeded, record.LightBulbsNeeded);
    created.push_back(&node);
  }
  for (const TechTreeModel::TechTreeData& record : allTechs) {
    TechTreeNode* end = nullptr;
    for (TechTreeNode* n : created)
      if (n->ResearchType == record.Type) {
        end = n;
        break;
      }
    for (std::size_t i = 0; i < record.TechRequirements.size(); ++i) {
      for (TechTreeNode* start : created) {
        // A requirement whose type has no record draws no line but stays in the record, and so is
        // saved again.
        if (start->ResearchType != record.TechRequirements[i] || !end) continue;
        engine::LineRenderer& line = CreateLine();
        // Lines run from the right side of the required node to the left side of the node that
        // needs it. The stored sockets shift the ends up or down: -1 is one SocketHeight below the
        // middle, 0 the middle, 1 one above.
        line.SetPosition(
            0, start->transform().position() +
                   Vec3(0.5f, static_cast<float>(record.RequirementStartPos[i]) * SocketHeight, 0.0f));
        start->OutgoingLines.emplace_back(&line);
        line.SetPosition(
            1, end->transform().position() +
                   Vec3(-0.5f, static_cast<float>(record.RequirementEndPos[i]) * SocketHeight, 0.0f));
        end->IncomingLines.emplace_back(&line);
      }
    }
  }
}

bool TechTreeEditorController::Save() {
  AllTechsObject document;
  document.AllTechs = allTechs;
  const std::string text = engine::ToJson(document);
  engine::Log::Error(text);
  const std::filesystem::path path = SavePath(currentlyOpenTavernType);
  std::error_code ec;
  // An error here is not checked, because a missing folder makes the write below fail, and that is
  // reported.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!engine::Files::WriteAllTextAtomic(path, text)) {
    engine::Log::Error("The research tree cannot be written to " + path.string());
    ShowMessage("Cannot write " + path.string());
    return false;
  }
  ShowMessage("Saved " + path.string());
  return true;
}

TechTreeNode* TechTreeEditorController::GetNodeFromRaycast() const {
  const engine::Camera* camera = runtime().renderScene().mainCamera();
  if (!camera) return nullptr;
  const Vec3 mouse = runtime().input().mousePosition();
  // Only the first hit counts, so anything with a collider in front of a node hides it from the
  // mouse.
  const std::vector<engine::RaycastHit> hits =
      runtime().physics().RaycastAll(camera->ScreenPointToRay(Vec3(mouse.x, mouse.y, 0.0f)), 100.0f);
  if (hits.empty()) return nullptr;
  engine::Object* object = hits.front().object();
  return object ? object->GetComponent<TechTreeNode>() : nullptr;
}

Vec3 TechTreeEditorController::GetWorldPosFromScreenPos() const {
  const engine::Camera* camera = runtime().renderScene().mainCamera();
  if (!camera) return Vec3(0.0f);
  const Vec3 mouse = runtime().input().mousePosition();
  // The depth is the distance from the camera to the plane z = 0, where the nodes lie, for a
  // camera looking along +z: at z = -10 it is 10.
  return camera->ScreenToWorldPoint(Vec3(mouse.x, mouse.y, -camera->transform().position().z));
}

int TechTreeEditorController::GetLineSocketPos(const engine::Transform& node) const {
  // The cursor's height against the node's middle picks the socket. Exactly one SocketHeight away
  // still counts as the middle.
  const float d = GetWorldPosFromScreenPos().y - node.position().y;
  if (d > SocketHeight) return 1;
  if (d < -SocketHeight) return -1;
  return 0;
}

int TechTreeEditorController::GetHighestId() const {
  // Callers add 1, so the first node of an empty tree gets id 2. With the ids 2, 3 and 7 the next
  // is 8.
  if (allTechs.empty()) return 1;
  int highest = 0;
  for (const TechTreeModel::TechTreeData& record : allTechs)
    highest = std::max(highest, record.Id);
  return highest;
}

bool TechTreeEditorController::IsDistanceSmall() const {
  const Vec3 mouse = runtime().input().mousePosition();
  // Measured in screen pixels, so in practice a click is a release on the very spot of the press;
  // anything more is a drag.
  return glm::length(engine::Vec2(mouse.x, mouse.y) - engine::Vec2(mouseDownPos.x, mouseDownPos.y)) < 0.01f;
}

void TechTreeEditorController::Update() {
  const engine::Input& input = runtime().input();
  const bool enter =
      input.GetKeyDown(engine::KeyCode::Return) || input.GetKeyDown(engine::KeyCode::KeypadEnter);
  // Handled before the return below, which would otherwise keep Enter from ever closing a popup. A
  // refused cost leaves isPopupOpen set, and the rest of the input stays blocked.
  if (enter && isPopupOpen) {
    if (nodeCostEditing) {
      CloseCostEditPopup();
    } else {
      CloseResearchTypePicker();
    }
  }
  if (isPopupOpen) return;

  if (input.GetKeyDown(engine::KeyCode::N)) OpenResearchTypePicker();
  if (input.GetKeyDown(engine::KeyCode::D)) {
    if (TechTreeNode* node = GetNodeFromRaycast()) DeleteNode(*node);
  }
  // The release that drops a node is used up in this branch, so it cannot pick the same node up
  // again in that frame. The other branch checks isPopupOpen once more because N may just have
  // opened the picker.
  if (TechTreeNode* moving = nodeBeingMoved.get()) {
    MoveNode(*moving);
  } else if (!isPopupOpen) {
    if (input.GetMouseButtonDown(0)) {
      mouseDownPos = input.mousePosition();
      // Remembered at the press, since the cursor may have left the node by the time the movement
      // counts as a drag.
      nodeOnMouseDown = GetNodeFromRaycast();
    }
    if (input.GetMouseButtonUp(0) && IsDistanceSmall()) nodeBeingMoved = GetNodeFromRaycast();
    if (input.GetMouseButton(0) && !IsDistanceSmall() && !connectionStartNode) StartLink();
    if (input.GetMouseButtonUp(0) && connectionStartNode) FinishLink();
    if (input.GetMouseButtonUp(1)) {
      if (TechTreeNode* node = GetNodeFromRaycast()) OpenCostEditPopup(*node);
    }
  }
  // FinishLink clears lineBeingDrawn, so a line that has been placed no longer follows the cursor.
  if (engine::LineRenderer* line = lineBeingDrawn.get()) line->SetPosition(1, GetWorldPosFromScreenPos());
  // Cleared last, so that MoveNode has seen it in this pass.
  hasPickedThisFrame = false;
}

// Removes the node, its lines, its record and every mention of its type in other records. The
// scene's lists are cleaned before the node is destroyed, while its lines and type can still be
// read.
void TechTreeEditorController::DeleteNode(TechTreeNode& node) {
  std::unordered_set<const engine::LineRenderer*> gone;
  for (auto* list : {&node.IncomingLines, &node.OutgoingLines})
    for (auto& l : *list)
      if (engine::LineRenderer* line = l.get()) {
        gone.insert(line);
        DestroyLine(line);
      }
  for (TechTreeNode* other : Nodes()) {
    for (auto* list : {&other->IncomingLines, &other->OutgoingLines})
      std::erase_if(*list, [&gone](const engine::Handle<engine::LineRenderer>& l) {
        // A destroyed line may already read as null or may still be reachable, so both cases are
        // dropped.
        return !l.get() || gone.count(l.get()) > 0;
      });
  }
  const Kind kind = node.ResearchType;
  std::erase_if(allTechs, [kind](const TechTreeModel::TechTreeData& r) { return r.Type == kind; });
  for (TechTreeModel::TechTreeData& record : allTechs) {
    for (std::size_t i = 0; i < record.TechRequirements.size(); ++i) {
      // The three lists run in parallel and must lose the same index. Requirements {A, B} with
      // start sockets {1, 0} and end sockets {0, -1} become {B}, {0} and {-1} when A goes.
      if (record.TechRequirements[i] != kind) continue;
      record.TechRequirements.erase(record.TechRequirements.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < record.RequirementStartPos.size())
        record.RequirementStartPos.erase(record.RequirementStartPos.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < record.RequirementEndPos.size())
        record.RequirementEndPos.erase(record.RequirementEndPos.begin() + static_cast<std::ptrdiff_t>(i));
      // FinishLink refuses a requirement that is already there, so one match per record is enough;
      // stopping also avoids going on with shifted indices.
      break;
    }
  }
  if (nodeBeingMoved.get() == &node) nodeBeingMoved = nullptr;
  std::erase_if(nodes_, [&node](const engine::Handle<TechTreeNode>& n) { return n.get() == &node; });
  runtime().Destroy(node.object());
}

void TechTreeEditorController::MoveNode(TechTreeNode& node) {
  const Vec3 p = GetWorldPosFromScreenPos();
  // Snaps to the nearest column: x = 3.2 gives 1.6 and so column 2. In height there are just three
  // rows, the outer ones starting at 0.6 above and below the middle.
  const int k = RoundToEven(p.x * 0.5f);
  float y = 0.0f;
  if (p.y >= 0.6f) {
    y = RowHeight;
  } else if (p.y <= -0.6f) {
    y = -RowHeight;
  }
  node.transform().set_position(Vec3(ColumnWidth * static_cast<float>(k), y, 0.0f));
  // A type picked with the mouse can share its frame with the button's release; without the flag
  // the new node would be dropped at once. Until the drop the record keeps its old column and row.
  if (runtime().input().GetMouseButtonUp(0) && !hasPickedThisFrame) {
    const Vec3 at = node.transform().position();
    for (TechTreeModel::TechTreeData& record : allTechs) {
      if (record.Id != node.Id) continue;
      record.Column = RoundToEven(at.x * 0.5f);
      record.Row = RoundToEven(at.y / RowHeight);
    }
    nodeBeingMoved = nullptr;
  }
}

void TechTreeEditorController::StartLink() {
  // A drag that began on empty ground leaves this null, and no line is made.
  connectionStartNode = nodeOnMouseDown;
  TechTreeNode* start = connectionStartNode.get();
  if (!start) return;
  // The socket comes from where the cursor is when the drag is noticed, not from the point of the
  // press.
  connectionStartPos = GetLineSocketPos(start->transform());
  engine::LineRenderer& line = CreateLine();
  line.SetPosition(0, GetWorldPosFromScreenPos());
  line.SetPosition(1, GetWorldPosFromScreenPos());
  lineBeingDrawn = &line;
}

void TechTreeEditorController::FinishLink() {
  TechTreeNode* start = connectionStartNode.get();
  TechTreeNode* target = GetNodeFromRaycast();
  engine::LineRenderer* line = lineBeingDrawn.get();
  // Cleared before the checks, so the drag ends on every path, accepted or not. The local line is
  // then either handed to both nodes or destroyed.
  connectionStartNode = nullptr;
  lineBeingDrawn = nullptr;
  // The target must lie strictly to the right of the start, which rules out links backwards and
  // within a column.
  const bool accepted = start && target && target->Id != start->Id &&
                        target->transform().position().x > start->transform().position().x;
  if (!accepted || !line) {
    DestroyLine(line);
    return;
  }
  TechTreeModel::TechTreeData* targetRecord = nullptr;
  for (TechTreeModel::TechTreeData& record : allTechs)
    if (record.Id == target->Id) {
      targetRecord = &record;
      break;
    }
  if (targetRecord) {
    // A second link between the same two nodes would store the requirement twice.
    for (Kind k : targetRecord->TechRequirements)
      if (k == start->ResearchType) {
        DestroyLine(line);
        return;
      }
  }
  const int e = GetLineSocketPos(target->transform());
  // Both nodes list the line, so deleting either one can find and destroy it.
  target->IncomingLines.emplace_back(line);
  start->OutgoingLines.emplace_back(line);
  line->SetPosition(0, start->transform().position() +
                           Vec3(0.5f, static_cast<float>(connectionStartPos) * SocketHeight, 0.0f));
  line->SetPosition(1,
                    target->transform().position() + Vec3(-0.5f, static_cast<float>(e) * SocketHeight, 0.0f));
  for (TechTreeModel::TechTreeData& record : allTechs) {
    if (record.Id != target->Id) continue;
    // One entry goes into each list, so that an index means the same link in all three.
    record.TechRequirements.push_back(start->ResearchType);
    record.RequirementStartPos.push_back(connectionStartPos);
    record.RequirementEndPos.push_back(e);
  }
}

void TechTreeEditorController::OpenResearchTypePicker() {
  engine::Object* picker = researchTypePicker.get();
  if (!picker) return;
  picker->SetActive(true);
  isPopupOpen = true;
  int added = 0;
  for (int value = 1; value <= static_cast<int>(Kind::Musicians); ++value) {
    const auto kind = static_cast<Kind>(value);
    // Types already in the tree are not offered, which keeps one record per type; FindRecordOfType
    // and DeleteNode depend on that.
    if (FindRecordOfType(kind)) continue;
    ResearchTypeButton& button =
        runtime().InstantiateAs<ResearchTypeButton>(researchTypeButtonPrefab, picker);
    button.transform().set_localScale(Vec3(1.0f));
    button.Init(kind, [this](Kind k) { PickResearchType(k); });
    ++added;
  }
  if (added == 0) {
    picker->SetActive(false);
    isPopupOpen = false;
    engine::Log::Error("No new researches available");
    ShowMessage("No new researches available");
  }
}

void TechTreeEditorController::CloseResearchTypePicker() {
  if (engine::Object* picker = researchTypePicker.get()) {
    // The buttons are thrown away because the next opening makes new ones from the types then left
    // over.
    for (ResearchTypeButton* button : picker->GetComponentsInChildren<ResearchTypeButton>(true))
      runtime().Destroy(button->object());
    picker->SetActive(false);
  }
  isPopupOpen = false;
}

void TechTreeEditorController::PickResearchType(Kind researchType) {
  CloseResearchTypePicker();
  TechTreeNode& node = CreateNode(GetWorldPosFromScreenPos());
  // Taken before the new record is added, so the record does not count towards its own id.
  const int id = GetHighestId() + 1;
  node.Init(id, researchType, 0, 0, 0, 0, 0);
  // The new node is carried from the start; its column and row are filled in when MoveNode drops
  // it.
  nodeBeingMoved = &node;
  TechTreeModel::TechTreeData record;
  record.Id = id;
  record.Type = researchType;
  allTechs.push_back(record);
  hasPickedThisFrame = true;
}

void TechTreeEditorController::OpenCostEditPopup(TechTreeNode& node) {
  if (engine::Object* popup = costEditPopup.get()) popup->SetActive(true);
  // Also tells Update which popup Enter has to close: set means the costs, null the type picker.
  nodeCostEditing = &node;
  isPopupOpen = true;
  const TechTreeModel::TechTreeData* record = FindRecordOfType(node.ResearchType);
  if (!record) return;
  const std::pair<engine::InputField*, int> fields[] = {
      {commonInputField.get(), record->CommonCustomersNeeded},
      {rareInputField.get(), record->RareCustomersNeeded},
      {goldInputField.get(), record->GoldCustomersNeeded},
      {royalInputField.get(), record->RoyalCustomersNeeded},
      {lightBulbInputField.get(), record->LightBulbsNeeded}};
  for (const auto& [field, value] : fields)
    if (field) field->SetTextWithoutNotify(std::to_string(value));
}

bool TechTreeEditorController::CloseCostEditPopup() {
  TechTreeNode* node = nodeCostEditing.get();
  engine::InputField* fields[] = {commonInputField.get(), rareInputField.get(), goldInputField.get(),
                                  royalInputField.get(), lightBulbInputField.get()};
  static constexpr const char* kNames[] = {"common", "rare", "gold", "royal", "light bulbs"};
  int counts[5] = {};
  // All five are checked before anything is stored, so one bad entry changes no cost and leaves
  // the popup open. A field that is missing counts as bad. The order of fields, kNames and counts
  // must match.
  for (int i = 0; i < 5; ++i) {
    const std::optional<int> count = fields[i] ? ParseCount(fields[i]->text()) : std::nullopt;
    if (!count) {
      const std::string why = std::string("The ") + kNames[i] + " cost must be a whole number of 0 or more";
      engine::Log::Error(why);
      ShowMessage(why);
      return false;
    }
    counts[i] = *count;
  }
  if (engine::Object* popup = costEditPopup.get()) popup->SetActive(false);
  isPopupOpen = false;
  nodeCostEditing = nullptr;
  if (!node) return true;
  if (TechTreeModel::TechTreeData* record = FindRecordOfType(node->ResearchType)) {
    record->CommonCustomersNeeded = counts[0];
    record->RareCustomersNeeded = counts[1];
    record->GoldCustomersNeeded = counts[2];
    record->RoyalCustomersNeeded = counts[3];
    record->LightBulbsNeeded = counts[4];
  }
  // The record is what gets saved and the node is what is seen, so both take the new numbers.
  node->Refresh(counts[0], counts[1], counts[2], counts[3], counts[4]);
  ShowMessage({});
  return true;
}

void TechTreeEditorCameraController::Start() {
  lastFrameMousePos = runtime().input().mousePosition();
}

void TechTreeEditorCameraController::Update() {
  const engine::Input& input = runtime().input();
  const Vec3 mouse = input.mousePosition();
  const engine::Camera* camera = object().GetComponent<engine::Camera>();
  if (input.GetMouseButton(2) && camera) {
    const float w = static_cast<float>(runtime().screen().width());
    const float h = static_cast<float>(runtime().screen().height());
    if (w > 0.0f && h > 0.0f) {
      const float dx = mouse.x - lastFrameMousePos.x;
      Vec3 p = transform().position();
      // Moves the camera against the mouse so that the tree follows the cursor. The width cancels
      // out: 108 pixels on a height of 1080 with an orthographicSize of 5 give 0.1 * 5 * 2 = 1
      // unit.
      p.x += -(dx / w) * (w / h) * camera->orthographicSize() * 2.0f;
      transform().set_position(p);
    }
  }
  // Kept up to date even without the button, or the first frame of a drag would jump by all the
  // movement since the last one.
  lastFrameMousePos = mouse;
}
