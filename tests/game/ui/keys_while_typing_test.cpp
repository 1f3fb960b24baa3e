// Keys typed into a name are the name: the speed keys, Escape and the floor keys of the tavern do
// nothing while a text field has the keyboard, and work again once it has let go.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/KeyCode.h"
#include "engine/ui/InputField.h"
#include "game/core/StaffModel.h"
#include "game/core/TemporaryModel.h"
#include "tests/game/ui/TavernUiFixture.h"

namespace {

using engine::KeyCode;

class KeysWhileTypingTest : public testsupport::TavernUiTest {
 protected:
  // A key as the keyboard sends it: its press, and the character it types.
  void TypeKey(KeyCode key, const std::string& character) {
    script->At(NextFrame()).KeyDown(key).Text(character).KeyUp(key);
    Frame();
  }
  engine::InputField& Field(engine::Object& popup, const std::string& name) {
    return *In(popup, name).GetComponent<engine::InputField>();
  }
};

TEST_F(KeysWhileTypingTest, AnEmployeesNameTakesTheSpeedKeysAndEscapeAsText) {
  OpenTavern();
  // A waitress hired through the staff screens; her own screen has her name to edit.
  PressIn(Hud(), "StaffButton");
  PressIn(PopupOf("StaffPopup"), "Column1/Cards/StaffCard(Clone)/AddButton");
  PressIn(PopupOf("HirePopup"), "Slot0/HireButton");
  ASSERT_EQ(StaffModel::I()->StaffInfos.size(), 1u);
  engine::Object* card = nullptr;
  for (engine::Object* o : Controls(PopupOf("StaffPopup"))) {
    auto* button = o->GetComponent<engine::Button>();
    if (o->name() == "Background" && o->activeInHierarchy() && button && button->IsInteractable()) card = o;
  }
  ASSERT_NE(card, nullptr);
  Press(*card);
  engine::Object& screen = PopupOf("StaffInfoPopup");
  engine::InputField& name = Field(screen, "NameField");
  Press(name.object());
  ASSERT_TRUE(name.isFocused());
  ASSERT_EQ(Speed(), 1);

  TypeKey(KeyCode::Alpha3, "3");
  TypeKey(KeyCode::Space, " ");
  TypeKey(KeyCode::Alpha1, "1");
  EXPECT_EQ(Speed(), 1) << "neither fast speed nor a pause";
  EXPECT_EQ(TopKind(), "StaffInfoPopup") << "no video question over the name";
  EXPECT_NE(name.text().find("3 1"), std::string::npos) << name.text();

  // Escape gives the field its old text back and leaves the screen open.
  TapKey(KeyCode::Escape);
  Frame();
  EXPECT_EQ(TopKind(), "StaffInfoPopup");
  EXPECT_FALSE(name.isFocused());
  // With the field let go, the keys are the game's again.
  TapKey(KeyCode::Escape);
  Settle();
  EXPECT_EQ(TopKind(), "StaffPopup");
}

TEST_F(KeysWhileTypingTest, ASaveNameTakesDigitsAndFloorKeysAsText) {
  OpenTavern();
  PressIn(Hud(), "SettingsButton");
  PressIn(PopupOf("PauseMenuPopup"), "SaveGameButton");
  PressIn(PopupOf("SaveGamePopup"), "NewSaveButton/RowButton");
  engine::InputField& name = Field(PopupOf("EnterSaveFileNamePopup"), "InputField");
  ASSERT_TRUE(name.isFocused()) << "the name screen gives its field the keyboard";
  const int floor = TemporaryModel::I()->CurrentLevel;
  TypeKey(KeyCode::Alpha3, "3");
  TypeKey(KeyCode::R, "r");
  TypeKey(KeyCode::F, "f");
  EXPECT_EQ(name.text(), "3rf");
  EXPECT_EQ(TopKind(), "EnterSaveFileNamePopup");
  EXPECT_EQ(TemporaryModel::I()->CurrentLevel, floor);
}

}  // namespace
