// The wall editor of the tavern scene knows who stands in the tavern, so it can keep walls off them.
#include <gtest/gtest.h>

#include "game/building/WallEditorController.h"
#include "game/core/AllSavableModels.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/core/TutorialModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/TavernController.h"
#include "game/staff/StaffBase.h"
#include "tests/support/SceneTestFixture.h"

namespace {

using TavernWallEditorPeopleTest = testsupport::SceneTest;

// Hires one bartender and one waitress, loads the tavern scene and compares the wall editor's list
// with the controller's staff index by index, so both must come in the same order.
TEST_F(TavernWallEditorPeopleTest, TheEditorSeesTheHiredStaffWhereTheyStand) {
  AllSavableModels::NewGame(false);
  // Set before the scene loads, so the tutorial flow does not run beside the check.
  TutorialModel::I()->IsFinished = true;
  for (TavernData::StaffType type : {TavernData::StaffType::Bartender, TavernData::StaffType::Waitress}) {
    StaffInfo info = StaffUtil::GenerateDayCandidates(type)[0];
    info.Id = StaffModel::I()->PeopleHiredEver;
    info.SetDock(4, 0);
    StaffModel::I()->AddNewStaff(info);
  }
  runtime.LoadSceneNow(SceneIndices::Tavern);
  Frames(30);
  TavernController* tavern = TavernController::tavernController.get();
  ASSERT_NE(tavern, nullptr);
  ASSERT_EQ(tavern->InstantiatedStaff.size(), 2u);
  const WallEditorController* editor = Named("WallEditor").GetComponent<WallEditorController>();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->people, nullptr) << "without it walls could be built through people";
  const auto people = editor->people->PeopleInTavern();
  // Both sizes are pinned to 2 before the loop, which uses one index for both lists.
  ASSERT_EQ(people.size(), 2u);
  for (std::size_t i = 0; i < people.size(); ++i) {
    EXPECT_EQ(people[i].kind, IWallEditorPeople::Kind::Employee);
    EXPECT_EQ(people[i].agent.get(), static_cast<engine::Component*>(tavern->InstantiatedStaff[i]));
    // No frame runs between asking for the people and this line, so nobody has walked on and exact
    // equality holds.
    EXPECT_EQ(people[i].position, tavern->InstantiatedStaff[i]->transform().position());
  }
}

}  // namespace
