// Hotel mode and the hotel's screens drawn through OpenGL (Xvfb with Mesa under scripts/test), in
// English and Simplified Chinese: two room markers (one in the error colour, one hovered), the
// hotel shop on its beds, the room screen and the explanation.
#include <gtest/gtest.h>

#include "tests/support/gl/Pixels.h"
#include "tests/support/gl/TestWindow.h"

#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "game/core/AllSavableModels.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/tavern/HotelController.h"
#include "game/core/tavern/TavernCameraController.h"
#include "game/core/tavern/TavernController.h"
#include "game/progression/HotelMarkerController.h"
#include "game/progression/HotelScreens.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupUtility.h"
#include "tests/support/SceneTestFixture.h"
#include "tests/support/TextFit.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class HotelWindowTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    if (const std::string why = gl.Open(runtime, "Brimwold hotel test"); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    LocalizationModel::I()->Language = LanguageType::English;
    gl.Close(runtime);
  }

  void StartHotelMode(LanguageType language) {
    AllSavableModels::NewGame(false);
    SettingsModel::I()->ChosenLanguage = language;
    LocalizationModel::I()->Language = language;
    TutorialModel::I()->IsFinished = true;
    TechTreeModel::I()->ResearchedTechs.push_back(TechTreeModel::TechTreeResearchType::Hotel);
    script->Queue(engine::InputEvent::MouseMove(Vec2(700, 540)));
    runtime.LoadSceneNow(SceneIndices::Tavern);
    Frames(60);
    hub = TavernController::tavernController.get();
    ASSERT_NE(hub, nullptr);
    Press("HotelButton");
    RunUntil([&] { return !hub->tavernCameraController->IsTransitionInProgress(); }, 240);
    Frames(5);
  }

  // The ground under a screen point.
  Vec3 GroundAt(Vec2 screen) {
    const engine::Ray ray = runtime.renderScene().mainCamera()->ScreenPointToRay(Vec3(screen.x, screen.y, 0));
    const float t = -ray.origin().y / ray.direction().y;
    return ray.origin() + ray.direction() * t;
  }

  // A three-star room of one double bed, its marker over the floor at that screen point.
  RoomData Room(Vec2 screen, int bedId, int price) {
    RoomData room;
    PropState bed;
    bed.Id = bedId;
    bed.PrefabId = 2002;
    room.PropsInside.push_back(bed);
    TavernModel::I()->BedPrices.push_back(BedPriceData{bedId, price});
    room.Center = GroundAt(screen);
    room.NumberOfBeds = 1;
    room.MinBedStar = 3;
    room.MinWardrobeStar = 3;
    room.HasWardrobe = room.HasDoor = room.HasLight = room.HasBedsideTable = true;
    room.NumberOfWindows = 2;
    room.NumberOfDecorations = 2;
    room.Area = 32;
    return room;
  }

  void ShowTwoRooms() {
    RoomData good = Room(Vec2(360, 300), 9000, 90);
    RoomData bad = Room(Vec2(640, 240), 9001, 25);
    bad.HasDoor = false;
    TemporaryModel::I()->AllRoomData = {good, bad};
    hub->hotelController->ShowRoomMarkers();
    Frames(3);
    // The pointer rests on the first marker, which glows.
    const engine::Camera* camera = runtime.renderScene().mainCamera();
    const Vec3 top = camera->WorldToScreenPoint(good.Center + Vec3(0, 3.0f, 0));
    MoveTo(Vec2(top.x, top.y));
    Frames(10);
  }

  void Pictures(const std::string& suffix) {
    ShowTwoRooms();
    gl.Picture(runtime, "hotel-mode" + suffix + ".png");
    PopupUtility::OpenRoomInfoPopup(TemporaryModel::I()->AllRoomData.front());
    Frames(30);
    gl.Picture(runtime, "hotel-room" + suffix + ".png");
    PopupOpener::I->ClosePopupOnTop();
    Frames(30);
    PopupUtility::OpenHotelExplainPopup(true, true);
    Frames(30);
    gl.Picture(runtime, "hotel-explain" + suffix + ".png");
    PopupOpener::I->ClosePopupOnTop();
    Frames(30);
  }

  testsupport::TestWindow gl;
  TavernController* hub = nullptr;
};

TEST_F(HotelWindowTest, HotelModeMarkersShopAndRoomScreenAreDrawn) {
  StartHotelMode(LanguageType::English);
  Pictures("");
  // The same scene in Chinese: the labels follow the language, so no second load is needed.
  testsupport::UseLanguage(LanguageType::ChineseSimplified);
  Frames(2);
  Pictures("-zh");
}

}  // namespace
