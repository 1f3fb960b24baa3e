/*
 * Drives the research-tree editor with keys, clicks and drags and checks that its two sides agree:
 * the records in allTechs, which are what gets saved, and the nodes and lines shown for them. A
 * test usually writes a small tree to the editor's save path, loads it, makes an edit and looks up
 * both sides by kind. Input takes effect over the following frames, so the helpers run some before
 * anything is checked. The last two tests deal with the files themselves, one saved and loaded
 * back and one cut short.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/GameDate.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/TechTreeEditorController.h"
#include "game/devtools/TechTreeEditorScene.h"
#include "game/devtools/TechTreeNode.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using engine::Vec3;
using Kind = TechTreeModel::TechTreeResearchType;
using Record = TechTreeModel::TechTreeData;

// Makes a record with a place in the grid and nothing else set; column and row are cells, not
// world units.
Record Node(int id, Kind type, int column, int row) {
  Record r;
  r.Id = id, r.Type = type, r.Column = column, r.Row = row;
  return r;
}

// Comparing two lists as text covers every field the serializer writes, without an equality
// operator for the records.
std::string Json(const std::vector<Record>& records) {
  AllTechsObject document;
  document.AllTechs = records;
  return engine::ToJson(document);
}

class TechTreeEditorTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    tools.emplace(runtime, DevTools::Hooks{{}, false});
    ASSERT_TRUE(runtime.LoadSceneNow(kTechTreeEditorSceneName));
    RunSeconds(2.0);  // the scene comes out of the fade
    editor = runtime.FindObjectOfType<TechTreeEditorController>();
    ASSERT_NE(editor, nullptr);
  }

  // A tree of the base tavern in the editor's own folder, which Load reads before the delivered one.
  void LoadTree(const std::vector<Record>& records) {
    AllTechsObject document;
    document.AllTechs = records;
    const auto path = editor->SavePath(AllSavableModels::TavernType::Base);
    // Writing a file does not create its folder, and the call is harmless when the folder exists
    // already.
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(engine::Files::WriteAllText(path, engine::ToJson(document)));
    editor->Load(0);
    // Objects of the previous tree can stay in the scene until a frame has passed.
    Frame();
  }

  TechTreeNode* NodeOf(Kind kind) const {
    for (TechTreeNode* n : editor->Nodes())
      if (n->ResearchType == kind) return n;
    return nullptr;
  }
  // Points into the editor's list, so the result holds only until that list changes. Look the
  // record up again after an edit or a load.
  const Record* RecordOf(Kind kind) const {
    for (const Record& r : editor->allTechs)
      if (r.Type == kind) return &r;
    return nullptr;
  }
  // `dy` is in world units and moves the point up or down on the node, which chooses the socket
  // when a link is drawn. The node must exist.
  Vec2 ScreenOfNode(Kind kind, float dy = 0.0f) const {
    return ScreenOfWorld(NodeOf(kind)->transform().position() + Vec3(0.0f, dy, 0.0f));
  }
  int LineCount() const {
    int n = 0;
    // A line marked for destruction can still be found until it is removed, so it is left out of
    // the count.
    for (const engine::LineRenderer* l : runtime.FindObjectsOfType<engine::LineRenderer>())
      if (!l->object().destroyRequested()) ++n;
    return n;
  }
  // A press at `from`, moved in steps to `to` and let go there.
  void Drag(Vec2 from, Vec2 to) {
    MoveTo(from);
    script->At(NextFrame()).MouseDown(0);
    Frame();
    // The link's start socket is taken where the pointer first leaves the press point.
    MoveTo(from + Vec2(4.0f, 0.0f));
    // Moves in quarters of the way, the last step landing exactly on `to`, so the editor sees a
    // drag and not a jump.
    for (int i = 1; i <= 4; ++i)
      MoveTo(from + (to - from) * (static_cast<float>(i) / 4.0f));
    script->At(NextFrame()).MouseUp(0);
    Frames(2);
  }
  // Returns the kinds in the order of the buttons, which lets a test check the sorting. Buttons
  // left from an earlier opening and marked for destruction are skipped.
  std::vector<Kind> PickerKinds() const {
    std::vector<Kind> kinds;
    for (ResearchTypeButton* b : editor->researchTypePicker->GetComponentsInChildren<ResearchTypeButton>())
      if (!b->object().destroyRequested()) kinds.push_back(b->researchType);
    return kinds;
  }

  std::optional<DevTools> tools;
  TechTreeEditorController* editor = nullptr;
};

TEST_F(TechTreeEditorTest, NewNodesOfferOnlyMissingKindsAndDropOnTheNearestCell) {
  LoadTree({Node(1, Kind::Kitchen, 0, 0)});
  TapKey(KeyCode::N);
  ASSERT_TRUE(editor->researchTypePicker->activeInHierarchy());
  const std::vector<Kind> offered = PickerKinds();
  // There are 47 kinds, and the one already in the tree is not offered.
  ASSERT_EQ(offered.size(), 46u);
  EXPECT_EQ(offered.front(), Kind::Lemonade);
  EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
  EXPECT_EQ(std::find(offered.begin(), offered.end(), Kind::Kitchen), offered.end());

  // The release that picks the kind does not drop the node; the next click does.
  ResearchTypeButton* wine = nullptr;
  for (ResearchTypeButton* b : editor->researchTypePicker->GetComponentsInChildren<ResearchTypeButton>())
    if (b->researchType == Kind::Wine) wine = b;
  ASSERT_NE(wine, nullptr);
  Click(wine->object());
  EXPECT_FALSE(editor->researchTypePicker->activeInHierarchy());
  EXPECT_FALSE(editor->isPopupOpen);
  TechTreeNode* node = NodeOf(Kind::Wine);
  ASSERT_NE(node, nullptr);
  // The new id is one above the highest in use, here 1 + 1.
  EXPECT_EQ(node->Id, 2);
  EXPECT_EQ(editor->nodeBeingMoved.get(), node);

  struct Drop {
    Vec3 cursor;
    Vec3 cell;
    int column, row;
  };
  // Cells are 2 units wide and 1.2 high, and the nearest one wins. The cursor at (4.3, 0.9) gives
  // 2.15 and 0.75, so column 2 and row 1. At (5.1, -0.7) it is 2.55 and -0.58, so column 3 and row
  // -1; rows may be negative.
  const Drop drops[] = {{{4.3f, 0.9f, 0.0f}, {4.0f, 1.2f, 0.0f}, 2, 1},
                        {{5.1f, -0.7f, 0.0f}, {6.0f, -1.2f, 0.0f}, 3, -1},
                        {{2.2f, 0.3f, 0.0f}, {2.0f, 0.0f, 0.0f}, 1, 0}};
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.column);
    // The node is put in the hand directly, so each case tests the drop apart from the picking up.
    editor->nodeBeingMoved = node;
    ClickAt(ScreenOfWorld(d.cursor));
    EXPECT_EQ(editor->nodeBeingMoved.get(), nullptr);
    EXPECT_NEAR(glm::distance(node->transform().position(), d.cell), 0.0f, 1e-3f);
    EXPECT_EQ(RecordOf(Kind::Wine)->Column, d.column);
    EXPECT_EQ(RecordOf(Kind::Wine)->Row, d.row);
  }
  // A click on a node picks it up again; on empty ground nothing happens.
  ClickAt(ScreenOfWorld(Vec3(9.0f, 3.0f, 0.0f)));
  EXPECT_EQ(editor->nodeBeingMoved.get(), nullptr);
  ClickAt(ScreenOfNode(Kind::Kitchen));
  EXPECT_EQ(editor->nodeBeingMoved.get(), NodeOf(Kind::Kitchen));
}

TEST_F(TechTreeEditorTest, AnEmptyTreeStartsAtTwoAndAFullTreeOffersNothing) {
  ASSERT_TRUE(editor->allTechs.empty());
  // The highest id of an empty tree is reported as 1, so the first node gets 2.
  EXPECT_EQ(editor->GetHighestId(), 1);
  TapKey(KeyCode::N);
  ASSERT_EQ(PickerKinds().size(), 47u);
  editor->PickResearchType(Kind::Kitchen);
  ASSERT_NE(NodeOf(Kind::Kitchen), nullptr);
  EXPECT_EQ(NodeOf(Kind::Kitchen)->Id, 2);
  std::vector<Record> full;
  // The numbers 1 to 47 cover every kind once, which leaves the picker nothing to offer.
  for (int k = 1; k <= 47; ++k)
    full.push_back(Node(k, static_cast<Kind>(k), k, 0));
  LoadTree(full);
  TapKey(KeyCode::N);
  // With nothing to offer the picker stays shut, and the popup flag must stay false as well.
  EXPECT_FALSE(editor->researchTypePicker->activeInHierarchy());
  EXPECT_FALSE(editor->isPopupOpen);
}

TEST_F(TechTreeEditorTest, LinksGoOnlyToALaterColumnAndOnlyOnce) {
  LoadTree({Node(1, Kind::Kitchen, 0, 0), Node(2, Kind::Wine, 2, 0), Node(3, Kind::Ale, 2, 1)});
  ASSERT_EQ(LineCount(), 0);
  struct Case {
    const char* name;
    Kind from, to;
    float fromDy, toDy;
    bool accepted;
  };
  // The order matters: the second case repeats the link made by the first. The last one moves
  // slightly within a single node, so there is a real drag that still ends where it began.
  const Case cases[] = {
      {"to a later column", Kind::Kitchen, Kind::Wine, 0.4f, -0.4f, true},
      {"the same link again", Kind::Kitchen, Kind::Wine, 0.0f, 0.0f, false},
      {"to an earlier column", Kind::Wine, Kind::Kitchen, 0.0f, 0.0f, false},
      {"to the same column", Kind::Wine, Kind::Ale, 0.0f, 0.0f, false},
      {"to itself", Kind::Ale, Kind::Ale, -0.1f, 0.1f, false},
  };
  int lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted before the drag, because Wine already has one requirement when the second case
    // begins.
    const std::size_t before = RecordOf(c.to)->TechRequirements.size();
    Drag(ScreenOfNode(c.from, c.fromDy), ScreenOfNode(c.to, c.toDy));
    if (c.accepted) ++lines;
    EXPECT_EQ(LineCount(), lines);
    // A refused drag must also clean up the line that followed the pointer and forget its start
    // node.
    EXPECT_EQ(editor->lineBeingDrawn.get(), nullptr);
    EXPECT_EQ(editor->connectionStartNode.get(), nullptr);
    EXPECT_EQ(RecordOf(c.to)->TechRequirements.size(), before + (c.accepted ? 1 : 0));
  }
  const Record& wine = *RecordOf(Kind::Wine);
  EXPECT_EQ(wine.TechRequirements, std::vector<Kind>{Kind::Kitchen});
  // Sockets are stored as 1 for the upper and -1 for the lower one: the drag began 0.4 above the
  // centre of Kitchen and ended 0.4 below that of Wine.
  EXPECT_EQ(wine.RequirementStartPos, std::vector<int>{1});
  EXPECT_EQ(wine.RequirementEndPos, std::vector<int>{-1});
  const engine::LineRenderer& line = *NodeOf(Kind::Kitchen)->OutgoingLines.at(0);
  // The line joins the facing sides, half a unit from each centre and 0.33 up or down. Wine is in
  // column 2, at x = 4, so its end is at 3.5.
  EXPECT_NEAR(glm::distance(line.GetPosition(0), Vec3(0.5f, 0.33f, 0.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(line.GetPosition(1), Vec3(3.5f, -0.33f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(TechTreeEditorTest, DeleteRemovesTheNodeItsLinesAndItsKindFromEveryRecord) {
  Record wine = Node(2, Kind::Wine, 2, 0);
  // The three lists run in parallel, so one index describes one link. Kitchen is second here, and
  // its removal has to take the second entry of each list and leave Lemonade with 0 and -1.
  wine.TechRequirements = {Kind::Lemonade, Kind::Kitchen};
  wine.RequirementStartPos = {0, 1};
  wine.RequirementEndPos = {-1, 1};
  Record ale = Node(3, Kind::Ale, 4, 0);
  ale.TechRequirements = {Kind::Kitchen};
  ale.RequirementStartPos = {-1};
  ale.RequirementEndPos = {0};
  LoadTree({Node(1, Kind::Kitchen, 0, 0), wine, ale, Node(4, Kind::Lemonade, 0, 1)});
  // Two lines lead to Wine and one to Ale. Two of the three start at Kitchen, so a single one is
  // left after the deletion.
  ASSERT_EQ(LineCount(), 3);

  MoveTo(ScreenOfNode(Kind::Kitchen));
  TapKey(KeyCode::D);
  Frame();
  EXPECT_EQ(NodeOf(Kind::Kitchen), nullptr);
  EXPECT_EQ(LineCount(), 1);
  EXPECT_EQ(RecordOf(Kind::Kitchen), nullptr);
  EXPECT_EQ(RecordOf(Kind::Wine)->TechRequirements, std::vector<Kind>{Kind::Lemonade});
  EXPECT_EQ(RecordOf(Kind::Wine)->RequirementStartPos, std::vector<int>{0});
  EXPECT_EQ(RecordOf(Kind::Wine)->RequirementEndPos, std::vector<int>{-1});
  EXPECT_TRUE(RecordOf(Kind::Ale)->TechRequirements.empty());
  // The remaining line runs from Lemonade to Wine and is counted once at either end, while Ale has
  // lost its only link.
  for (TechTreeNode* n : editor->Nodes())
    EXPECT_EQ(n->IncomingLines.size() + n->OutgoingLines.size(), n->ResearchType == Kind::Ale ? 0u : 1u);
  // D over empty ground does nothing.
  MoveTo(ScreenOfWorld(Vec3(9.0f, 3.0f, 0.0f)));
  TapKey(KeyCode::D);
  EXPECT_EQ(editor->Nodes().size(), 3u);
}

TEST_F(TechTreeEditorTest, CostsAreEditedWholeOrNotAtAll) {
  Record wine = Node(2, Kind::Wine, 1, 0);
  wine.CommonCustomersNeeded = 5;
  wine.LightBulbsNeeded = 2;
  LoadTree({wine});
  TechTreeNode& node = *NodeOf(Kind::Wine);
  // A cost of zero gets no line in the label, so the rare customers do not appear until they are
  // set to 3 at the end of this test.
  EXPECT_EQ(node.labelText(), "<color=#FF0000>2</color> Wine\n5<sprite index=1>\n2<sprite index=12>");

  const Vec2 at = ScreenOfNode(Kind::Wine);
  MoveTo(at);
  script->At(NextFrame()).MouseDown(1);
  script->At(NextFrame() + 1).MouseUp(1);
  Frames(3);
  ASSERT_TRUE(editor->costEditPopup->activeInHierarchy());
  ASSERT_TRUE(editor->isPopupOpen);
  EXPECT_EQ(editor->commonInputField->text(), "5");
  EXPECT_EQ(editor->lightBulbInputField->text(), "2");

  // Return with nothing edited keeps the costs.
  TapKey(KeyCode::Return);
  EXPECT_FALSE(editor->isPopupOpen);
  EXPECT_EQ(RecordOf(Kind::Wine)->CommonCustomersNeeded, 5);
  EXPECT_EQ(node.labelText(), "<color=#FF0000>2</color> Wine\n5<sprite index=1>\n2<sprite index=12>");

  struct Edit {
    const char* name;
    const char* common;
    const char* rare;
    bool stored;
  };
  // The common cost is a valid 7 in each case and the rare one decides. In the refused cases the
  // record must still say 5, which shows that no field is stored ahead of a bad one.
  const Edit edits[] = {{"a word", "7", "x", false},
                        {"empty", "7", "", false},
                        {"negative", "7", "-1", false},
                        {"numbers", "7", "3", true}};
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    editor->OpenCostEditPopup(node);
    editor->commonInputField->set_text(e.common);
    editor->rareInputField->set_text(e.rare);
    // The keypad's Enter confirms just as Return does.
    TapKey(KeyCode::KeypadEnter);
    EXPECT_EQ(editor->isPopupOpen, !e.stored);
    EXPECT_EQ(editor->costEditPopup->activeInHierarchy(), !e.stored);
    EXPECT_EQ(RecordOf(Kind::Wine)->CommonCustomersNeeded, e.stored ? 7 : 5);
    if (!e.stored) {
      // The message names the field at fault, so it has to mention "rare" and not merely report an
      // error.
      EXPECT_NE(editor->messageLabel->text().find("rare"), std::string::npos);
      // Back to the old costs, which closes the popup for the next case.
      editor->commonInputField->set_text("5");
      editor->rareInputField->set_text("0");
      TapKey(KeyCode::Return);
      ASSERT_FALSE(editor->isPopupOpen);
    }
  }
  // The light bulbs were not touched by the edits, so they remain at 2 in the label below.
  EXPECT_EQ(RecordOf(Kind::Wine)->RareCustomersNeeded, 3);
  EXPECT_EQ(node.labelText(),
            "<color=#FF0000>2</color> Wine\n7<sprite index=1>\n3<sprite index=5>\n2<sprite index=12>");
}

TEST_F(TechTreeEditorTest, TheDeliveredTreeSavedWithoutEditsLoadsBackEqual) {
  const auto delivered = GameDate::ReadAllTechs(AllSavableModels::TavernType::Winter);
  editor->Load(static_cast<int>(AllSavableModels::TavernType::Winter));
  // Checked before saving, so a difference that comes from loading is not taken for one made by
  // the save.
  ASSERT_EQ(Json(editor->allTechs), Json(delivered));
  EXPECT_EQ(editor->Nodes().size(), delivered.size());
  // Twice: the second load replaces the first.
  editor->Load(static_cast<int>(AllSavableModels::TavernType::Winter));
  Frame();
  EXPECT_EQ(editor->Nodes().size(), delivered.size());

  ASSERT_TRUE(editor->Save());
  const auto saved = editor->SavePath(AllSavableModels::TavernType::Winter);
  // The file lies one folder below the writable folder. The comparison asks the file system, so
  // two spellings of the same path still match.
  EXPECT_TRUE(std::filesystem::equivalent(saved.parent_path().parent_path(), services.writable()));
  const std::optional<std::string> text = engine::Files::ReadAllText(saved);
  ASSERT_TRUE(text.has_value());
  // The saved text is parsed here without the editor, which tests the file apart from the Load
  // that follows.
  EXPECT_EQ(Json(TechTreeFiles::Parse(*text, saved.string())), Json(delivered));
  editor->Load(static_cast<int>(AllSavableModels::TavernType::Winter));
  EXPECT_EQ(Json(editor->allTechs), Json(delivered));
}

TEST_F(TechTreeEditorTest, ABrokenFileKeepsTheTreeAndSaysWhy) {
  LoadTree({Node(1, Kind::Kitchen, 0, 0)});
  const auto path = editor->SavePath(AllSavableModels::TavernType::Base);
  // Replaces the good file that LoadTree wrote with one that breaks off inside its first record.
  ASSERT_TRUE(engine::Files::WriteAllText(path, "{\"AllTechs\": [ {\"Id\": "));
  editor->Load(0);
  Frame();
  // The tree from before must survive the failed load, both as records and as nodes.
  ASSERT_EQ(editor->allTechs.size(), 1u);
  EXPECT_EQ(editor->Nodes().size(), 1u);
  EXPECT_NE(editor->messageLabel->text().find(path.filename().string()), std::string::npos);
}

}  // namespace
