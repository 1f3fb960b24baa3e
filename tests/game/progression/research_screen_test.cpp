// The research screen in the tavern scene, headless: opened from the HUD's research button, driven by
// clicks through the input backend, checked against the research model.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameDate.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/progression/TechTreePopup.h"
#include "game/progression/TechTreeScreenTemplates.h"
#include "game/publisher/RunForever.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/Tooltips.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using Kind = TechTreeModel::TechTreeResearchType;
using engine::Vec2;
using testing::ElementsAre;

// Builds one tree entry by hand. The three vectors run in parallel: startPos[i] and endPos[i] name
// the slots where the line from requirements[i] leaves and arrives (1 upper, 0 middle, -1 lower).
// Guest and bulb counts are left at the struct's defaults for the caller to fill in.
TechTreeData Node(Kind kind, int column, int row, std::vector<Kind> requirements = {},
                  std::vector<int> startPos = {}, std::vector<int> endPos = {}) {
  TechTreeData node;
  node.Id = static_cast<int>(kind);
  node.Type = kind;
  node.Column = column;
  node.Row = row;
  node.TechRequirements = std::move(requirements);
  node.RequirementStartPos = std::move(startPos);
  node.RequirementEndPos = std::move(endPos);
  return node;
}

// Each test starts from a new game in the loaded tavern scene with game time frozen. Tests change
// the shared tree, the tutorial and the language, and the destructor puts tree and language back.
class ResearchScreenTest : public testsupport::SceneTest {
 protected:
  // The order matters: the new game exists before the scene loads on top of it, and the uncover
  // gets its 1.5 seconds before the time scale drops to zero.
  ResearchScreenTest() {
    AllSavableModels::NewGame(false);
    // With the tutorial unfinished, research and the close button are tied to tutorial steps, so
    // ordinary tests need it finished. The tutorial test turns it back on.
    TutorialModel::I()->IsFinished = true;
    runtime.LoadSceneNow(SceneIndices::Tavern);
    RunSeconds(1.5);                     // the scene's uncover is over
    runtime.time().set_timeScale(0.0f);  // popups run on real time; the clock stands still
    baseTree_ = TechTreeModel::allTechs;
  }
  // The tree is static and the language sits on a singleton, so both outlive the fixture.
  // Restoring them here also covers a test that a failed ASSERT ended early.
  ~ResearchScreenTest() override {
    TechTreeModel::SetAllTechs(baseTree_);
    LocalizationModel::I()->Language = LanguageType::English;
  }

  TechTreeModel& Research() { return *TechTreeModel::I(); }
  // Lets a test lay out a tree of its own inside a popup that is already open, without going
  // through the popup opener.
  static TechTreeGenerator Generator() {
    TechTreeGenerator generator;
    generator.rendererPrefab = &TechTreeScreenTemplates::NodeView;
    return generator;
  }
  // Opens the screen with the HUD's research button and lets it spring open.
  TechTreePopup* OpenFromHud() {
    // The clock stands still but popups animate in real time, so frames still have to run before
    // the screen has settled and can be clicked.
    Click("UpgradeButton");
    Frames(40);
    // The cast gives null when another popup, or none, is on top, which is why callers assert on
    // the result before using it.
    return dynamic_cast<TechTreePopup*>(PopupOpener::I->GetPopupOnTop());
  }
  // Returns null when the popup has no view of that kind. The popup keeps ownership, so look a
  // view up after the tree has been generated and don't hold it past the popup's life.
  TechTreeRenderer* ViewOf(TechTreePopup& popup, Kind kind) {
    for (const auto& view : popup.Renderers())
      if (view && view->Type() == kind) return view.get();
    return nullptr;
  }
  // Looks at the whole parent chain, so a component under a hidden parent counts as hidden. A null
  // pointer counts as hidden too.
  static bool Shown(const engine::Component* c) { return c && c->object().activeInHierarchy(); }
  static bool Shown(const engine::Object* o) { return o && o->activeInHierarchy(); }
  static float Scrollbar(TechTreePopup& popup) { return popup.scrollView->horizontalScrollbar()->value(); }
  // Marks done every kind of the tree whose column is below `column`.
  void FinishColumnsBefore(int column) {
    // Writes to the model's list directly, with no guests served and no requirements checked. It
    // doesn't look for kinds already in the list, so call it once per test. A bound of 100 lies
    // beyond the last column and finishes the whole tree.
    for (const TechTreeData& node : TechTreeModel::allTechs)
      if (node.Column < column) Research().ResearchedTechs.push_back(node.Type);
  }
  // The horizontal distance of the view's middle from the visible map's middle, in screen pixels.
  float OffCentre(TechTreePopup& popup, TechTreeRenderer& view) {
    for (engine::Canvas* c : testsupport::SharedUiContext().canvases())
      c->Refresh();
    // The result is signed: positive means the view lies right of the middle. The canvases are
    // refreshed first so that both positions reflect the latest scroll.
    return ScreenOf(view.object()).x - ScreenOf(popup.scrollViewRect->object()).x;
  }

  // The tree as it was before the test replaced it, kept for the destructor.
  std::vector<TechTreeData> baseTree_;
};

// ---- Layout --------------------------------------------------------------------------------------

// Two branches out of the kitchen that meet again two columns further on.
std::vector<TechTreeData> SmallTree() {
  // The order is part of the expectations, as the layout test compares views by index. Ale sits in
  // column 3, not 2, so that its incoming lines span two columns, and it takes one line in each
  // slot.
  std::vector<TechTreeData> tree = {
      Node(Kind::Kitchen, 0, 0),
      Node(Kind::Lemonade, 1, 1, {Kind::Kitchen}, {1}, {-1}),
      Node(Kind::PeoplePerMin1, 1, -1, {Kind::Kitchen}, {-1}, {1}),
      Node(Kind::Ale, 3, 0, {Kind::Lemonade, Kind::PeoplePerMin1}, {0, 0}, {1, -1}),
  };
  // The counts cover the different label shapes: one guest class, two classes together, and bulbs
  // without guests.
  tree[0].CommonCustomersNeeded = 25;
  tree[1].CommonCustomersNeeded = 40;
  tree[1].RareCustomersNeeded = 10;
  tree[2].LightBulbsNeeded = 3;
  tree[3].GoldCustomersNeeded = 2;
  tree[3].RoyalCustomersNeeded = 1;
  return tree;
}

TEST_F(ResearchScreenTest, TheMapIsLaidOutOnColumnsAndRowsWithFourPointLinesIntoEachSlot) {
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  // The model gets the same tree as the generator, because views and model data have to agree; the
  // disagreement test further down shows what happens otherwise.
  TechTreeModel::SetAllTechs(SmallTree());
  Generator().GenerateTechTree(*popup, SmallTree());
  ASSERT_EQ(popup->Renderers().size(), 4u);
  // The last column times the 175 step, plus 100 before the first column and 75 after the last:
  // 525 + 100 + 75 = 700.
  EXPECT_EQ(popup->Container()->sizeDelta().x, 3 * 175 + 100 + 75);

  struct Expected {
    Kind kind;
    Vec2 at;
    float costY, bulbY;
    std::size_t outgoing;
  };
  // Positions are 100 + 175 * column and 100 * row, so Ale in column 3 lands at 625. A line into
  // the upper slot lifts the cost label by 15, from 50 to 65, and one into the lower slot drops
  // the bulb label by 15, from 25 to 10. Lines belong to the node they leave, hence two for the
  // kitchen and none for Ale.
  const Expected views[] = {
      {Kind::Kitchen, Vec2(100, 0), 50, 25, 2},
      {Kind::Lemonade, Vec2(275, 100), 50, 10, 1},        // comes in at the lower slot
      {Kind::PeoplePerMin1, Vec2(275, -100), 65, 25, 1},  // comes in at the upper slot
      {Kind::Ale, Vec2(625, 0), 65, 10, 0},               // both
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const TechTreeRenderer& view = *popup->Renderers()[i];
    SCOPED_TRACE(std::string(engine::EnumName(views[i].kind)));
    EXPECT_EQ(view.Type(), views[i].kind) << "file order";
    EXPECT_EQ(view.RectTransform()->anchoredPosition(), views[i].at);
    EXPECT_EQ(view.costLabel->rectTransform().anchoredPosition().y, views[i].costY);
    EXPECT_EQ(view.lightBulbLabel->rectTransform().anchoredPosition().y, views[i].bulbY);
    EXPECT_EQ(view.OutgoingLines().size(), views[i].outgoing);
  }

  // The node width comes from a real view, so the line expectations below hold whatever size the
  // template has.
  const float w = popup->Renderers()[0]->RectTransform()->sizeDelta().x;
  // The lead-in line runs from the margin to the kitchen's left edge.
  std::vector<engine::UiPolyline*> lines;
  for (engine::Transform* child : popup->Container()->transform().children())
    if (auto* line = child->object().GetComponent<engine::UiPolyline>()) lines.push_back(line);
  // Four requirement lines plus the lead-in. A line left over from the full tree that the popup
  // opened with would raise this count.
  ASSERT_EQ(lines.size(), 5u);
  const auto leadIn = std::find_if(lines.begin(), lines.end(), [](engine::UiPolyline* l) {
    return l->rectTransform().anchoredPosition() == Vec2(0, 0);
  });
  // Guards the dereference below. The lead-in can be found by its origin because requirement lines
  // are anchored at the right edge of their source node instead.
  ASSERT_NE(leadIn, lines.end());
  EXPECT_THAT((*leadIn)->points(), ElementsAre(Vec2(15, 0), Vec2(100 - w / 2, 0)));

  // Out of the kitchen's upper slot, 20 to the right, across and into the lemonade's lower slot.
  const engine::UiPolyline& toLemonade = *popup->Renderers()[0]->OutgoingLines()[0];
  // A line is anchored at its source's right edge, and its points are relative to that spot.
  EXPECT_EQ(toLemonade.rectTransform().anchoredPosition(), Vec2(100 + w / 2, 0));
  // The end x is the gap between the facing node edges, one column step less a node width. The end
  // y is one row up less 15 for the lower slot: 100 - 15 = 85.
  EXPECT_THAT(toLemonade.points(), ElementsAre(Vec2(0, 15), Vec2(20, 15), Vec2(35, 85), Vec2(175 - w, 85)));
  // From the lower branch two columns on into the ale's lower slot.
  const engine::UiPolyline& toAle = *popup->Renderers()[2]->OutgoingLines()[0];
  EXPECT_EQ(toAle.rectTransform().anchoredPosition(), Vec2(275 + w / 2, -100));
  // Only the last point moves with the longer gap: two steps make 350 - w, while the bends stay at
  // 20 and 35. It starts at 0 because this line leaves from the middle slot, and climbs from row
  // -1 to row 0, again 100 - 15.
  EXPECT_THAT(toAle.points(), ElementsAre(Vec2(0, 0), Vec2(20, 0), Vec2(35, 85), Vec2(350 - w, 85)));
}

TEST_F(ResearchScreenTest, CostAndBulbLabelsCarryTheGuestAndBulbTagsAndOnlyCountsAboveZero) {
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  TechTreeModel::SetAllTechs(SmallTree());
  Generator().GenerateTechTree(*popup, SmallTree());
  struct Case {
    Kind kind;
    const char* cost;
    const char* bulbs;
  };
  const Case cases[] = {
      {Kind::Kitchen, "25<sprite index=1>", ""},
      {Kind::Lemonade, "40<sprite index=1> 10<sprite index=5>", ""},
      {Kind::PeoplePerMin1, "", "3<sprite index=12>"},
      {Kind::Ale, "2<sprite index=2> 1<sprite index=3>", ""},
  };
  // Two counts are joined by one space, and a count of zero leaves neither a number nor a sprite
  // tag, so a node without guests has an empty cost label.
  for (const Case& c : cases) {
    const TechTreeRenderer& view = *ViewOf(*popup, c.kind);
    SCOPED_TRACE(std::string(engine::EnumName(c.kind)));
    EXPECT_EQ(view.costLabel->text(), c.cost);
    EXPECT_EQ(view.lightBulbLabel->text(), c.bulbs);
    // An empty bulb label lets the pointer through, so its tooltip never shows.
    EXPECT_EQ(view.lightBulbLabel->raycastTarget(), std::string(c.bulbs) != "");
  }
  const TechTreeRenderer& bulbs = *ViewOf(*popup, Kind::PeoplePerMin1);
  // The localized text holds a placeholder that takes the bulb's sprite tag, so the expectation is
  // formatted the same way.
  EXPECT_EQ(bulbs.lightBulbTooltip->infoLeft,
            engine::Format(LocalizationModel::GetText("tooltip_lightBulbs"), "<sprite index=12>"));
  EXPECT_EQ(bulbs.customersTooltip->infoLeft, VisualSettings::GetCustomersTooltipMessage());
}

TEST_F(ResearchScreenTest, EachScreenShowsEveryNodeOfItsTavernTypesFileWithTheKitchenFirst) {
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  // Read afresh from the file, so the screen is compared with its source and not with the model's
  // copy.
  const auto file = GameDate::ReadAllTechs(AllSavableModels::TavernType::Base);
  // An ASSERT, because the loop below indexes the views by the file's positions.
  ASSERT_EQ(popup->Renderers().size(), file.size());
  for (std::size_t i = 0; i < file.size(); ++i)
    EXPECT_EQ(popup->Renderers()[i]->Type(), file[i].Type);
  EXPECT_EQ(popup->Renderers()[0]->Type(), Kind::Kitchen);
  EXPECT_EQ(popup->KitchenResearchButton(), popup->Renderers()[0]->ResearchButton());
  EXPECT_TRUE(Shown(&popup->KitchenResearchButton()->object()));
  // The info buttons explain the four features that open screens of their own.
  for (const auto& view : popup->Renderers()) {
    const Kind k = view->Type();
    EXPECT_EQ(Shown(view->infoButton.get()),
              k == Kind::Kitchen || k == Kind::Events || k == Kind::Hotel || k == Kind::RefillBarrels)
        << engine::EnumName(k);
  }
  EXPECT_EQ(popup->Renderers()[0]->nameLabel->text(), LocalizationModel::GetText("techTree_kitchen"));
  // Closing is animated as well, so frames pass before the next screen is opened.
  popup->Close();
  Frames(40);

  // The other tavern types' screens are laid out from their own files.
  for (auto type : {AllSavableModels::TavernType::Winter, AllSavableModels::TavernType::Beach}) {
    SCOPED_TRACE(std::string(engine::EnumName(type)));
    const auto tree = GameDate::ReadAllTechs(type);
    // The model must hold this tavern type's tree before its screen opens, since the screen's
    // views look their data up there.
    TechTreeModel::SetAllTechs(tree);
    auto* other =
        dynamic_cast<TechTreePopup*>(PopupOpener::I->OpenPopup(TechTreeScreenTemplates::TechTreePopup(type)));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->Renderers().size(), tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i)
      EXPECT_EQ(other->Renderers()[i]->Type(), tree[i].Type);
    other->Close();
    Frames(40);
  }
}

TEST_F(ResearchScreenTest, TheSupplyStoragesInfoButtonExplainsItInAMessage) {
  FinishColumnsBefore(100);
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  TechTreeRenderer* storage = ViewOf(*popup, Kind::RefillBarrels);
  ASSERT_NE(storage, nullptr);
  // With everything researched the screen opens at its right end. The click goes through the input
  // backend at a screen position, so the storage's view is first scrolled into the visible map.
  popup->MoveScroll(*storage->RectTransform());
  Frames(2);
  Click(*storage->infoButton);
  // The message opens above the research screen and is therefore the popup on top.
  auto* message = dynamic_cast<MessagePopup*>(PopupOpener::I->GetPopupOnTop());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->titleLabel->text(), LocalizationModel::GetText("messagePopup_infoTitle"));
  EXPECT_EQ(message->messageLabel->text(), LocalizationModel::GetText("messagePopup_barrelAutoRefillInfo"));
}

// ---- Opening scroll ------------------------------------------------------------------------------

TEST_F(ResearchScreenTest, TheScreenOpensOnTheRunningResearch) {
  FinishColumnsBefore(6);
  // Points into the model's static tree, which stays valid because this test never replaces that
  // tree. With several ready nodes in column 6 the last one wins.
  const TechTreeData* running = nullptr;
  for (const TechTreeData& node : TechTreeModel::allTechs)
    if (node.Column == 6 && Research().IsReadyForResearch(node)) running = &node;
  ASSERT_NE(running, nullptr);
  // Started before the screen opens, because the opening scroll is what is under test.
  ASSERT_TRUE(Research().StartResearch(*running));
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  TechTreeRenderer& view = *ViewOf(*popup, running->Type);
  EXPECT_NEAR(OffCentre(*popup, view), 0.0f, 2.0f);
  for (const auto& other : popup->Renderers())
    EXPECT_FALSE(Shown(other->researchButton.get())) << "nothing can start while a research runs";
  EXPECT_TRUE(Shown(view.stopButton.get()));
}

TEST_F(ResearchScreenTest, WithNothingRunningTheScreenOpensOnTheLeftmostReadyNode) {
  FinishColumnsBefore(7);
  // A start value larger than any column: if nothing is ready it survives, and the assert below
  // fails.
  float leftmost = 1e9f;
  for (const TechTreeData& node : TechTreeModel::allTechs)
    if (Research().IsReadyForResearch(node)) leftmost = std::min(leftmost, static_cast<float>(node.Column));
  ASSERT_EQ(leftmost, 7.0f) << "the tree has ready nodes in column 7";
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  for (const auto& view : popup->Renderers()) {
    // The first match is enough, as views in the same column share the same x and only the
    // horizontal distance is measured.
    if (view->IsReadyForResearch() && view->data.Column == 7) {
      EXPECT_NEAR(OffCentre(*popup, *view), 0.0f, 2.0f);
      break;
    }
  }
}

TEST_F(ResearchScreenTest, WithEveryResearchDoneTheScreenOpensAtTheRightEnd) {
  FinishColumnsBefore(100);
  ASSERT_TRUE(Research().AreAllResearchesDone());
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  // The scrollbar and the scroll view are checked separately, so neither may lag behind the other.
  EXPECT_FLOAT_EQ(Scrollbar(*popup), 1.0f);
  EXPECT_FLOAT_EQ(popup->scrollView->horizontalNormalizedPosition(), 1.0f);
  for (const auto& view : popup->Renderers()) {
    EXPECT_FLOAT_EQ(view->fillImage->fillAmount(), 1.0f);
    EXPECT_FALSE(Shown(view->costLabel.get()));
    for (const auto& line : view->OutgoingLines())
      EXPECT_EQ(line->color(), VisualSettings::I()->UpgradeGreen);
  }
}

TEST_F(ResearchScreenTest, TheScrollFollowsTheViewsPlaceClampedToBothEnds) {
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  const float w = popup->scrollViewRect->rect().width;
  const float c = popup->Container()->rect().width;
  // The formula below divides by c - w, so the map has to be wider than its window.
  ASSERT_GT(c, w);
  const auto& views = popup->Renderers();
  popup->MoveScroll(*views.front()->RectTransform());
  EXPECT_FLOAT_EQ(Scrollbar(*popup), 0.0f) << "the first column is left of the middle";
  popup->MoveScroll(*views.back()->RectTransform());
  const float x = views.back()->RectTransform()->anchoredPosition().x;
  // The scroll that puts x in the middle of the window, as a share of the hidden width. With w =
  // 1000 and c = 3000, a view at x = 1500 gives (1500 - 500) / 2000 = 0.5, while one at x = 100
  // gives -0.2 and is clamped to 0.
  EXPECT_FLOAT_EQ(Scrollbar(*popup), std::clamp((x - w / 2) / (c - w), 0.0f, 1.0f));
}

// ---- Start, stop, resume -------------------------------------------------------------------------

TEST_F(ResearchScreenTest, AResearchStartsStopsWithItsPartialFillAndResumesWhereItStopped) {
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  TechTreeRenderer& kitchen = *popup->Renderers()[0];
  // The full price, read before any guest is served; the later fills and remaining counts are
  // worked out from it.
  const int cost = kitchen.data.CommonCustomersNeeded;
  // Ten guests are served below and must leave the research unfinished.
  ASSERT_GT(cost, 10);

  Click(kitchen.researchButton->object());
  ASSERT_TRUE(Research().IsResearchInProgress());
  EXPECT_EQ(Research().TechResearchInProgress->Type, Kind::Kitchen);
  // The model changes with the click itself, but the view picks the change up on the next frame,
  // so a frame runs before each look at buttons, fill or colours.
  Frame();
  EXPECT_TRUE(Shown(kitchen.stopButton.get()));
  EXPECT_FALSE(Shown(kitchen.researchButton.get()));
  EXPECT_EQ(kitchen.nameLabel->color(), VisualSettings::I()->UpgradeGreen);

  for (int i = 0; i < 10; ++i)
    Research().OnCustomerServed(StatsModel::CustomerClass::Common);
  Frame();
  // The fill is the share already served while the label shows what is left. At a price of 25, ten
  // guests would give a fill of 0.4 and a label of 15.
  const float partial = 10.0f / static_cast<float>(cost);
  EXPECT_NEAR(kitchen.fillImage->fillAmount(), partial, 1e-4f);
  EXPECT_EQ(kitchen.costLabel->text(), std::to_string(cost - 10) + "<sprite index=1>");

  Click(*kitchen.stopButton);
  Frame();
  EXPECT_FALSE(Research().IsResearchInProgress());
  EXPECT_FALSE(Shown(kitchen.stopButton.get()));
  EXPECT_TRUE(Shown(kitchen.researchButton.get())) << "nothing else runs";
  EXPECT_NEAR(kitchen.fillImage->fillAmount(), partial, 1e-4f) << "a stopped research keeps its fill";
  EXPECT_EQ(kitchen.costLabel->text(), std::to_string(cost - 10) + "<sprite index=1>");
  EXPECT_EQ(kitchen.nameLabel->color(), VisualSettings::I()->BoboGray);

  Click(kitchen.researchButton->object());
  ASSERT_TRUE(Research().IsResearchInProgress());
  // The running research carries the remaining count, so progress made before the stop still
  // counts.
  EXPECT_EQ(Research().TechResearchInProgress->CommonCustomersNeeded, cost - 10) << "resumed, not restarted";
  // The research finishes while the screen is open: the next frame shows it done and its followers
  // ready.
  for (int i = 0; i < cost - 10; ++i)
    Research().OnCustomerServed(StatsModel::CustomerClass::Common);
  // The last guest completes the research in the model straight away, before any frame has run.
  ASSERT_TRUE(Research().IsKitchenUnlocked());
  Frame();
  EXPECT_FLOAT_EQ(kitchen.fillImage->fillAmount(), 1.0f);
  EXPECT_FALSE(Shown(kitchen.costLabel.get()));
  EXPECT_FALSE(Shown(kitchen.stopButton.get()));
  ASSERT_FALSE(kitchen.OutgoingLines().empty());
  for (const auto& line : kitchen.OutgoingLines())
    EXPECT_EQ(line->color(), VisualSettings::I()->UpgradeGreen);
  // Counts visible research buttons, which return once nothing is running and show only on nodes
  // that can start.
  int ready = 0;
  for (const auto& view : popup->Renderers())
    ready += Shown(view->researchButton.get()) ? 1 : 0;
  EXPECT_EQ(ready, 3) << "three researches follow the kitchen";
}

// ---- Tutorial ------------------------------------------------------------------------------------

TEST_F(ResearchScreenTest, DuringTheTutorialResearchWaitsForItsStepAndTheCloseButtonForTheNext) {
  TutorialModel& tutorial = *TutorialModel::I();
  // Undoes the fixture's finished tutorial, so that the current step decides what may be clicked.
  tutorial.IsFinished = false;
  tutorial.CurrentStep = TutorialModel::Step::OpenTechTree;
  TechTreePopup* popup = OpenFromHud();
  ASSERT_NE(popup, nullptr);
  engine::Object& start = popup->KitchenResearchButton()->object();

  Click(start);
  EXPECT_FALSE(Research().IsResearchInProgress()) << "not yet the research step";
  EXPECT_FALSE(popup->CloseButton()->interactable());
  Click(popup->CloseButton()->object());
  // The click on the disabled close button went nowhere, so the same popup is still on top.
  EXPECT_EQ(PopupOpener::I->GetPopupOnTop(), popup);

  tutorial.CurrentStep = TutorialModel::Step::ResearchKitchen;
  // No frame runs between the step change and this click, so the research button has to read the
  // tutorial step at the moment it is clicked.
  Click(start);
  ASSERT_TRUE(Research().IsResearchInProgress());
  EXPECT_EQ(Research().TechResearchInProgress->Type, Kind::Kitchen);
  Frame();
  EXPECT_FALSE(popup->CloseButton()->interactable());

  tutorial.CurrentStep = TutorialModel::Step::CloseTechTree;
  // Unlike the research click, the close button's interactable state is refreshed by a frame, so
  // one has to pass after the step changes.
  Frame();
  ASSERT_TRUE(popup->CloseButton()->interactable());
  Click(popup->CloseButton()->object());
  // Checks the closing flag and not the opener, because the popup stays alive while its closing
  // animation plays.
  EXPECT_TRUE(popup->isClosing);
}

// ---- Advert timer --------------------------------------------------------------------------------

TEST_F(ResearchScreenTest, WhileTheScreenIsOpenPlacement21IsAskedEveryMoveTimeSecondsAndNotAfterClosing) {
  RunForever& keeper = runtime.CreateObject("RunForever").AddComponent<RunForever>();
  // A short interval keeps the test brief: asks are due 2, 4 and 6 seconds after opening.
  keeper.MoveTime = 2;
  // Has to exist before the screen opens, so that an ask made too early would be caught by the
  // zero check.
  engine::LogCapture log;
  auto asked = [&] {
    int n = 0;
    for (const engine::LogRecord& r : log.records())
      n += r.message.starts_with("ShowADS 21:") ? 1 : 0;
    return n;
  };
  TechTreePopup* popup = OpenFromHud();  // 40 frames
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(asked(), 0);
  RunSeconds(1.5);  // 2.2 s after opening
  EXPECT_EQ(asked(), 1);
  // About 6.2 seconds after opening, so the asks at 4 and 6 seconds have joined the first. They
  // arrive although the time scale is zero, so the timer runs on real time.
  RunSeconds(4.0);
  EXPECT_EQ(asked(), 3);
  popup->Close();
  // Long enough for two more asks, at 8 and 10 seconds, had the timer outlived the screen.
  RunSeconds(5.0);
  EXPECT_EQ(asked(), 3) << "the timer ends with the screen";
  runtime.DestroyImmediate(keeper.object());
}

// ---- Bad input -----------------------------------------------------------------------------------

TEST_F(ResearchScreenTest, AScreenAndATreeThatDisagreeFailWhenTheScreenIsBuilt) {
  const std::vector<TechTreeData> file = GameDate::ReadAllTechs(AllSavableModels::TavernType::Base);
  std::vector<TechTreeData> withoutLemonade = file;
  std::erase_if(withoutLemonade, [](const TechTreeData& n) { return n.Type == Kind::Lemonade; });
  std::vector<TechTreeData> withMore = file;
  Kind unused = Kind::None;
  // Picks a kind that the base tree doesn't use without naming one, so the test survives additions
  // to the enum. It must run before the loop below swaps the tree, because FindData searches the
  // current one.
  for (Kind k : engine::EnumValues<Kind>()) {
    if (k != Kind::None && !TechTreeModel::FindData(k)) unused = k;
  }
  ASSERT_NE(unused, Kind::None) << "the base tree leaves a kind out";
  withMore.push_back(Node(unused, 20, 0));
  struct Case {
    const char* name;
    std::vector<TechTreeData> tree;
    std::string message;
  };
  // The two directions of a mismatch: the screen has a view whose data is gone, or the tree has an
  // entry that the screen has no view for.
  const Case cases[] = {
      {"a view without configuration", withoutLemonade, "No tech data for Lemonade"},
      {"configuration without a view", withMore, "No view for type " + std::string(engine::EnumName(unused))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TechTreeModel::SetAllTechs(c.tree);
    // Caught by hand so that the message can be compared too, since it must name the kind at
    // fault.
    try {
      PopupUtility::OpenTechTreePopup();
      ADD_FAILURE() << "opened";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Checked after the exception, and it also means the second case starts with no popup left
    // from the first.
    EXPECT_EQ(PopupOpener::I->NumberOfPopups(), 0) << "nothing half-built stays open";
  }
}

// ---- Text fit ------------------------------------------------------------------------------------

TEST_F(ResearchScreenTest, TheScreenFitsInEveryLanguageAndWindowSize) {
  // Names, costs and bulbs all show: the kitchen done, one research running and the rest waiting.
  Research().ResearchedTechs.push_back(Kind::Kitchen);
  // Lemonade requires the kitchen, so this start succeeds only because the kitchen was marked done
  // first.
  ASSERT_TRUE(Research().StartResearch(TechTreeModel::GetData(Kind::Lemonade)));
  for (LanguageType language : testsupport::AllLanguages()) {
    // The language is set before the screen is opened, and each language gets a new screen, so its
    // labels are built in that language.
    testsupport::UseLanguage(language);
    PopupUtility::OpenTechTreePopup();
    Frames(40);
    auto* popup = dynamic_cast<TechTreePopup*>(PopupOpener::I->GetPopupOnTop());
    ASSERT_NE(popup, nullptr);
    for (const testsupport::WindowSize size : testsupport::WindowSizes()) {
      // The window is resized while the screen is open, so an existing layout has to adapt to each
      // size.
      testsupport::UseWindowSize(runtime, size);
      EXPECT_THAT(testsupport::ScreenProblems(popup->object()), testing::IsEmpty())
          << engine::EnumName(language) << " " << size.name;
    }
    // The screen has to be gone before the next language opens its own, or the two would overlap.
    popup->Close();
    Frames(40);
  }
}

}  // namespace
