// The hotel's screens in the tavern scene, headless: hotel mode entered through its HUD button, the
// room markers of the rooms of the last scan picked, hovered and clicked through the pointer, the room
// screen's checklist and price rows, the held price arrows, the hotel shop and the explanation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TemporaryModel.h"
#include "game/core/tavern/HotelController.h"
#include "game/progression/HotelMarkerController.h"
#include "game/progression/HotelScreens.h"
#include "game/progression/HotelShopController.h"
#include "game/ui/GlowObject.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"
#include "tests/game/core/tavern/TavernClickFixture.h"
#include "tests/support/TextFit.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Research = TechTreeModel::TechTreeResearchType;

constexpr int kSingleBed = 2000;  // one star
constexpr int kDoubleBed = 2002;  // three stars
constexpr int kWardrobe = 2013;   // three stars
// Ids no placed prop uses; every room of a test gets beds of its own.
int nextBedId = 9000;

// A room the scan would find: one star, no error, with `beds` single beds priced `price` each.
RoomData GoodRoom(int beds = 1, int price = 25) {
  // The summary fields are written by hand because no scan runs over this room, so NumberOfBeds
  // has to agree with the beds pushed in the loop. A test that spoils one of these fields changes
  // just that one and leaves PropsInside as it was.
  RoomData room;
  room.HasDoor = true;
  room.NumberOfWindows = 1;
  room.HasWardrobe = true;
  room.NumberOfDecorations = 1;
  room.Area = 16;
  room.NumberOfBeds = beds;
  room.MinBedStar = 1;
  room.MinWardrobeStar = 1;
  for (int i = 0; i < beds; ++i) {
    PropState bed;
    bed.Id = nextBedId++;
    bed.PrefabId = kSingleBed;
    room.PropsInside.push_back(bed);
    // The price is kept in the tavern model under the bed's id, not in the room. Building a room
    // therefore changes shared state and needs the tavern to exist first. GoodRoom(2, 40) adds two
    // entries of 40, which a marker sums to 80.
    TavernModel::I()->BedPrices.push_back(BedPriceData{bed.Id, price});
  }
  // The wardrobe goes in after the beds, so PropsInside.front() is a bed whenever at least one was
  // asked for. The price rating test relies on that order.
  PropState wardrobe;
  wardrobe.Id = nextBedId++;
  wardrobe.PrefabId = kWardrobe;
  room.PropsInside.push_back(wardrobe);
  return room;
}

// Starts from GoodRoom(0), whose loop adds neither bed nor price, then puts one double bed at 90
// in front of the wardrobe. The fields set afterwards are chosen so that the first three star
// levels hold whole and the fourth holds only in part.
RoomData ThreeStarRoom() {
  RoomData room = GoodRoom(0);
  PropState bed;
  bed.Id = nextBedId++;
  bed.PrefabId = kDoubleBed;
  room.PropsInside.insert(room.PropsInside.begin(), bed);
  TavernModel::I()->BedPrices.push_back(BedPriceData{bed.Id, 90});
  room.NumberOfBeds = 1;
  room.MinBedStar = 3;
  room.MinWardrobeStar = 3;
  room.HasLight = true;
  room.Area = 32;
  room.NumberOfDecorations = 2;
  room.HasBedsideTable = true;
  // Of the four-star rows only the second window holds.
  room.NumberOfWindows = 2;
  return room;
}

class HotelScreensTest : public clicks::TavernClickTest {
 protected:
  void SetUp() override {
    // Each test starts with the hotel researched and plenty of money, so a refusal in the shop
    // comes from what the test itself sets up. The shop test later takes the money away again.
    StartClickableTavern([] {
      TechTreeModel::I()->ResearchedTechs.push_back(Research::Hotel);
      TavernModel::I()->ChangeMoney(100000, SummaryItem::DrinksSold);
    });
    Click("HotelButton");
    Settle();
    // These are fatal assertions, and a fatal failure in SetUp keeps googletest from running the
    // test body. The tests can therefore use hotel without checking it again. The camera mode and
    // the hotel flag are checked separately because they are separate state.
    ASSERT_EQ(tavern->ActiveMode, TavernController::CameraMode::DinningRoom);
    hotel = tavern->hotelController.get();
    ASSERT_NE(hotel, nullptr);
    ASSERT_TRUE(hotel->IsInHotelMode());
    // The markers stand where a room of the ground floor would, in the middle of the view.
    const std::optional<glm::ivec2> spot = FreeSpot(2, 2);
    ASSERT_TRUE(spot.has_value());
    // This prop is never placed. It only carries the grid cell to GetPropWorldPos, which turns the
    // cell into a world position. The height is then set to zero, and the floor test adds 8 to it
    // to get a room upstairs.
    PropState s;
    s.X = spot->x, s.Y = spot->y, s.Width = 1, s.Height = 1;
    roomCenter = movement->GetPropWorldPos(s);
    roomCenter.y = 0.0f;
  }

  // The rooms a scan found, with their markers shown as hotel mode shows them.
  void ShowRooms(std::vector<RoomData> rooms) {
    // The index becomes the room number, and a room whose Center is still the zero vector is
    // placed 8 units along x from the one before: room 0 at roomCenter, room 1 at +8, room 2 at
    // +16. A Center set by the test is kept, so a test can put a room on another floor.
    for (std::size_t i = 0; i < rooms.size(); ++i) {
      rooms[i].RoomNumber = static_cast<int>(i);
      if (rooms[i].Center == Vec3(0.0f))
        rooms[i].Center = roomCenter + Vec3(8.0f * static_cast<float>(i), 0, 0);
    }
    // The list is replaced, not extended, and this must happen before ShowRoomMarkers, which makes
    // the markers for the rooms found in the temporary model. The rooms came in by value, so the
    // caller's own copies keep their number and centre.
    TemporaryModel::I()->AllRoomData = std::move(rooms);
    hotel->ShowRoomMarkers();
    Frames(2);
  }

  // Looks through the markers in use, not the pool, and leaves out those hidden on another floor.
  // The order of the in-use list is kept, so with all rooms on the visible floor markers[0]
  // belongs to the first room passed to ShowRooms. The pointers do not own the markers.
  std::vector<HotelMarkerController*> ActiveMarkers() {
    std::vector<HotelMarkerController*> out;
    for (auto& m : hotel->roomMarkersInUse)
      if (m && m->object().activeInHierarchy()) out.push_back(m.get());
    return out;
  }

  // Throws instead of asserting, because a fatal googletest assertion can't be used in a function
  // that returns a value. Googletest reports the exception as a failure with the count in it,
  // whether no marker or several are shown.
  HotelMarkerController& OnlyMarker() {
    const std::vector<HotelMarkerController*> markers = ActiveMarkers();
    if (markers.size() != 1) throw std::runtime_error("markers shown: " + std::to_string(markers.size()));
    return *markers.front();
  }

  // Goes the player's way: show the room, click its marker, let the popup come in for 30 frames.
  // The result is null if the click found no target or if something other than the room screen is
  // on top, so callers assert on it before use.
  RoomInfoPopup* OpenRoomScreen(const RoomData& room) {
    ShowRooms({room});
    if (!ClickOn(OnlyMarker().object())) return nullptr;
    Frames(30);
    return Top<RoomInfoPopup>();
  }

  // Reads the saved price from the model and not from the label, so a test can tell a stored
  // change from one that is merely drawn. A missing bed gives -1, which can't be confused with the
  // valid price 0.
  int PriceOf(int bedId) const {
    for (const BedPriceData& e : TavernModel::I()->BedPrices)
      if (e.BedId == bedId) return e.Price;
    return -1;
  }

  // Borrowed from the tavern, which owns the controller. Set in SetUp and valid as long as the
  // tavern is.
  HotelController* hotel = nullptr;
  Vec3 roomCenter{0.0f};
};

TEST_F(HotelScreensTest, HotelModeShowsTheHotelShopAndLeavingItHidesShopAndMarkers) {
  auto* hotelShop = runtime.FindObjectOfType<HotelShopController>(true);
  ASSERT_NE(hotelShop, nullptr);
  EXPECT_TRUE(hotelShop->object().activeInHierarchy());
  EXPECT_FALSE(shop->object().activeInHierarchy()) << "the prop shop stays closed in hotel mode";
  // Two rooms put two markers in use. Leaving hotel mode must hand both back, which is why the
  // pool is expected to hold exactly two at the end.
  ShowRooms({GoodRoom(), GoodRoom()});
  EXPECT_EQ(ActiveMarkers().size(), 2u);
  // A bed being placed from the shop is put back when hotel mode ends.
  hotelShop->ItemsOfTab(0).front()->OnSelectClick();
  Frames(2);
  // Proves that a preview exists before hotel mode is left. Without this, the null check after the
  // Back button would pass even if choosing the bed had done nothing.
  ASSERT_NE(tavern->FakePropBeingMoved(), nullptr);

  Click("BackButton");
  Settle();
  EXPECT_EQ(tavern->ActiveMode, TavernController::CameraMode::Normal);
  EXPECT_FALSE(hotelShop->object().activeInHierarchy());
  EXPECT_FALSE(hotel->IsInHotelMode());
  EXPECT_TRUE(ActiveMarkers().empty());
  EXPECT_EQ(hotelShop->selectedProp, nullptr);
  EXPECT_EQ(tavern->FakePropBeingMoved(), nullptr);
  EXPECT_EQ(hotel->roomMarkersPool.size(), 2u) << "the markers wait in the pool";

  // The furnishing button is not hotel mode: no hotel shop, no markers.
  Frames(30);  // the button bar slides back up
  Click("DinningRoomButton");
  Settle();
  EXPECT_FALSE(hotelShop->object().activeInHierarchy());
  EXPECT_FALSE(hotel->IsInHotelMode());
}

TEST_F(HotelScreensTest, MarkersComeFromThePoolAndShowOnlyOnTheirFloor) {
  ShowRooms({GoodRoom(), GoodRoom(), GoodRoom()});
  // The pointers are kept so that the next scan can be compared by identity, which tells a reused
  // marker from a new one that looks the same.
  std::vector<HotelMarkerController*> first = ActiveMarkers();
  ASSERT_EQ(first.size(), 3u);
  // Three markers become one in use and two in the pool. The later scan of two rooms takes one
  // back, leaving one idle. The total stays three throughout, which shows that nothing new was
  // made.
  ShowRooms({GoodRoom()});
  ASSERT_EQ(ActiveMarkers().size(), 1u);
  EXPECT_EQ(ActiveMarkers().front(), first.front()) << "the pool's first marker is taken again";
  EXPECT_EQ(hotel->roomMarkersPool.size(), 2u);
  for (auto& idle : hotel->roomMarkersPool)
    EXPECT_FALSE(idle->object().activeSelf());

  RoomData upstairs = GoodRoom();
  // ShowRooms leaves this centre alone because it isn't zero. The marker is then in use but
  // inactive, so ActiveMarkers counts one while roomMarkersInUse counts two.
  upstairs.Center = roomCenter + Vec3(0, 8, 0);
  ShowRooms({GoodRoom(), upstairs});
  EXPECT_EQ(ActiveMarkers().size(), 1u) << "the floor-2 marker hides on the ground floor";
  EXPECT_EQ(hotel->roomMarkersInUse.size(), 2u);
  EXPECT_EQ(hotel->roomMarkersPool.size(), 1u) << "no marker was made for the two rooms";
}

TEST_F(HotelScreensTest, MarkerShowsValueAndStarsFacesTheCameraAndShrinksWithZoom) {
  // Two beds at 40 give the 80 expected on the second marker. The missing door takes away the
  // stars and switches both parts of the marker to the error colour, but the value is still shown.
  RoomData withError = GoodRoom(2, 40);
  withError.HasDoor = false;
  ShowRooms({ThreeStarRoom(), withError});
  std::vector<HotelMarkerController*> markers = ActiveMarkers();
  ASSERT_EQ(markers.size(), 2u);
  const std::string star = "<sprite index=7>";
  EXPECT_EQ(markers[0]->textLabel->text(), "90<sprite index=0>\n" + star + star + star);
  EXPECT_EQ(markers[1]->textLabel->text(), "80<sprite index=0>\n") << "no stars without a door";

  const HotelSettings& settings = *HotelSettings::I();
  EXPECT_EQ(markers[0]->capsule->sharedMaterial()->color(), settings.MarkerNormalColor);
  EXPECT_EQ(markers[0]->cone->sharedMaterial()->color(), settings.MarkerNormalColor);
  EXPECT_EQ(markers[1]->capsule->sharedMaterial()->color(), settings.MarkerErrorColor);
  EXPECT_EQ(markers[1]->cone->sharedMaterial()->color(), settings.MarkerErrorColor);

  // Turned about the vertical only, towards the camera.
  const Vec3 toCamera = camera->transform().position() - markers[0]->transform().position();
  // The marker turns about the vertical, so the direction to the camera is flattened before
  // comparing. A dot product above 0.999 between unit vectors allows an error of about 2.5
  // degrees.
  const Vec3 forward = markers[0]->transform().forward();
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
  EXPECT_GT(glm::dot(glm::normalize(Vec3(toCamera.x, 0, toCamera.z)), forward), 0.999f);

  struct Zoom {
    float zoom;
    float scale;
  };
  // The scale falls in a straight line from 1.5 at zoom 0 to 0.3 at zoom 1, so zoom 0.5 gives 1.5
  // - 0.5 * 1.2 = 0.9. The last two cases lie outside that range and must stop at its ends.
  for (const Zoom z :
       {Zoom{0.0f, 1.5f}, Zoom{1.0f, 0.3f}, Zoom{0.5f, 0.9f}, Zoom{-1.0f, 1.5f}, Zoom{2.0f, 0.3f}}) {
    // The marker asks this callable for the zoom, so replacing it sets the zoom without moving the
    // camera. The lambda holds its own copy of z because it stays on the marker after the loop
    // variable is gone.
    markers[0]->tavernCameraController = [z] { return z.zoom; };
    Frame();
    EXPECT_NEAR(markers[0]->transform().localScale().x, z.scale, 1e-4f) << z.zoom;
  }
}

TEST_F(HotelScreensTest, HoveringAMarkerLightsItsOutlineOnlyWhileThePointerRests) {
  ShowRooms({GoodRoom()});
  HotelMarkerController& marker = OnlyMarker();
  // No separate move follows, so the hover checked two frames later comes from PointOn leaving the
  // pointer on the marker. An empty result means no point on the marker could be found.
  const std::optional<Vec2> on = PointOn(marker.object());
  ASSERT_TRUE(on.has_value());
  Frames(2);
  EXPECT_TRUE(marker.outline->IsGlowEnabled());
  EXPECT_EQ(marker.outline->GlowMaterial(), HotelSettings::I()->RoomMarkerHover);
  EXPECT_EQ(raycast->shownCursor(), raycast->actionCursorIcon);
  // Moves the pointer off the marker and then allows 60 frames, so the check is on the outline
  // after it has had time to go dark and not on the frame the pointer left.
  MoveTo(Vec2(20.0f, 1060.0f));
  Frames(60);
  EXPECT_FALSE(marker.outline->IsGlowEnabled()) << "dark again once the pointer left";
}

TEST_F(HotelScreensTest, ClickingAMarkerOpensTheRoomScreenOrTheFirstFailingWarning) {
  // Each failing case breaks two rules next to each other and expects the message of the first, so
  // the table fixes the order of the checks: beds, door, wardrobe, window, forbidden props,
  // decoration. A room with neither door nor wardrobe, for instance, must complain about the door.
  struct Case {
    const char* name;
    void (*spoil)(RoomData&);
    const char* warning;  // none: the room screen opens
  };
  const Case cases[] = {
      {"no error", [](RoomData&) {}, nullptr},
      {"six beds and no door",
       [](RoomData& r) {
         // Only the count is raised. PropsInside still holds a single bed, so the warning has to
         // come from NumberOfBeds.
         r.NumberOfBeds = 6;
         r.HasDoor = false;
       },
       "messagePopup_tooManyBedsInRoom"},
      {"no door, no wardrobe",
       [](RoomData& r) {
         r.HasDoor = false;
         r.HasWardrobe = false;
       },
       "messagePopup_roomNoDoor"},
      {"no wardrobe, no window",
       [](RoomData& r) {
         r.HasWardrobe = false;
         r.NumberOfWindows = 0;
       },
       "messagePopup_roomNoWardrobe"},
      {"no window, a table",
       [](RoomData& r) {
         r.NumberOfWindows = 0;
         r.HasIllegalProps = true;
       },
       "messagePopup_roomNoWindow"},
      {"a table, no decoration",
       [](RoomData& r) {
         r.HasIllegalProps = true;
         r.NumberOfDecorations = 0;
       },
       "messagePopup_roomHasIllegalProps"},
      {"no decoration", [](RoomData& r) { r.NumberOfDecorations = 0; },
       "messagePopup_noDecorationsInsideRoom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomData room = GoodRoom();
    c.spoil(room);
    ShowRooms({room});
    ASSERT_TRUE(ClickOn(OnlyMarker().object()));
    Frames(2);
    if (c.warning) {
      EXPECT_EQ(TopMessage(), LocalizationModel::GetText(c.warning));
      EXPECT_EQ(Top<RoomInfoPopup>(), nullptr);
    } else {
      ASSERT_NE(Top<RoomInfoPopup>(), nullptr);
    }
    // The next case clicks a marker in the scene and reads the top message, so no popup of this
    // case may remain open.
    CloseAllPopups();
  }
}

TEST_F(HotelScreensTest, AMarkerIgnoresClicksWhileAShopPreviewIsPlaced) {
  ShowRooms({GoodRoom()});
  HotelMarkerController& marker = OnlyMarker();
  // The point is found before the preview exists, since afterwards the preview is what lies under
  // the pointer.
  const std::optional<Vec2> on = PointOn(marker.object());
  ASSERT_TRUE(on.has_value());
  auto* hotelShop = runtime.FindObjectOfType<HotelShopController>(true);
  // Called directly and not clicked, so the pointer stays over the marker while the preview is
  // made.
  hotelShop->ItemsOfTab(0).front()->OnSelectClick();
  Frames(2);
  ASSERT_NE(tavern->FakePropBeingMoved(), nullptr);
  // The press begins on the play area with the preview under the pointer; the marker stays shut.
  ClickAt(*on);
  Frames(2);
  EXPECT_EQ(Top<RoomInfoPopup>(), nullptr);
}

TEST_F(HotelScreensTest, RoomScreenGreensTheMetRowsAndListsTheBedsWithRatedPrices) {
  RoomInfoPopup* popup = OpenRoomScreen(ThreeStarRoom());
  ASSERT_NE(popup, nullptr);
  const VisualSettings& catalogue = *VisualSettings::I();
  // Five levels of five rows are compared. Row 2 is the windows and row 4 the stars below. Level 5
  // has no met row: its row 4 needs level 4 whole, and level 4 lacks three of its rows.
  for (int stars = 1; stars <= 5; ++stars) {
    for (int row = 0; row < 5; ++row) {
      // Levels 1 to 3 hold whole; of level 4 the windows and the three stars below.
      const bool met = stars <= 3 || (stars == 4 && (row == 2 || row == 4));
      SCOPED_TRACE(std::to_string(stars) + " stars, row " + std::to_string(row));
      EXPECT_EQ(popup->RequirementCheckmarks(stars)[row]->object().activeSelf(), met);
      // Comparing the two truth values checks both directions: a met row must be green and an
      // unmet row must not be.
      EXPECT_EQ(popup->RequirementLabels(stars)[row]->color() == catalogue.UpgradeGreen, met);
    }
  }
  EXPECT_EQ(popup->bedsList.size(), 1u) << "the wardrobe is no bed row";
  EXPECT_TRUE(popup->bedRenderers[0]->activeSelf());
  for (int i = 1; i < RoomInfoPopup::BedRows; ++i)
    EXPECT_FALSE(popup->bedRenderers[i]->activeSelf());
  EXPECT_EQ(popup->bedPriceLabels[0]->text(), "90<sprite index=0>");
  // The expected colour and tooltip come from the same HotelSettings functions, so these lines
  // check that the screen passes them this room, bed and price. The bands themselves are checked
  // in the price rating test.
  EXPECT_EQ(popup->bedPriceLabels[0]->color(),
            HotelSettings::GetColorOfPriceLabel(popup->roomData, popup->bedsList[0], 90));
  EXPECT_EQ(popup->tooltipMessages[0]->infoLeft,
            HotelSettings::GetTooltipMessage(popup->roomData, popup->bedsList[0], 90));
  EXPECT_EQ(popup->totalPriceLabel->text(),
            TextFormat::Text("roomInfoPopup_totalCost", 90, "<sprite index=0>"));

  // A room of more beds than rows (its marker warns instead, but the screen must not run past its
  // rows) shows the first five.
  CloseAllPopups();
  PopupUtility::OpenRoomInfoPopup(GoodRoom(7));
  Frames(2);
  RoomInfoPopup* crowded = Top<RoomInfoPopup>();
  ASSERT_NE(crowded, nullptr);
  EXPECT_EQ(crowded->bedsList.size(), 7u);
  for (int i = 0; i < RoomInfoPopup::BedRows; ++i)
    EXPECT_TRUE(crowded->bedRenderers[i]->activeSelf());
}

TEST_F(HotelScreensTest, PriceRatingBandsGiveColourAndTooltip) {
  // The price for a ratio r: the rating divides the price by the room's value times the multiplier.
  const RoomData room = GoodRoom(1, 25);
  const PropState& bed = room.PropsInside.front();
  const HotelPropInfo* info = HotelSettings::I()->FindHotelPropInfo(bed.PrefabId);
  const TavernModel& model = *TavernModel::I();
  const VisualSettings& c = *VisualSettings::I();
  // The ratio that a single coin adds, measured at a price of 1000 and divided down. This works
  // because the ratio is proportional to the price. It must be above zero, as the loop divides by
  // it.
  const float unit = model.GetBedCostToRoomRatioScaled(room, info, 1000) / 1000.0f;
  ASSERT_GT(unit, 0.0f);
  struct Band {
    float ratio;
    engine::Color color;
    const char* key;
  };
  // Two bands share orange, the too-low and the slightly-high one, so the colour alone does not
  // identify a band. The tooltip key tells them apart.
  for (const Band& b : {Band{0.02f, c.Orange, "roomInfoPopup_tooltipLow"},
                        Band{0.08f, c.UpgradeGreen, "roomInfoPopup_tooltipGreat"},
                        Band{0.135f, c.Orange, "roomInfoPopup_tooltipBitHigh"},
                        Band{0.3f, c.Red, "roomInfoPopup_tooltipTooHigh"}}) {
    // Turns the wanted ratio back into whole coins. If one coin were worth 0.001, a ratio of 0.135
    // would give 135. The cast drops the fraction, so the real ratio may be up to one coin lower,
    // and the ratios are picked to stay within their band.
    const int price = static_cast<int>(b.ratio / unit);
    SCOPED_TRACE(b.key);
    EXPECT_EQ(HotelSettings::GetColorOfPriceLabel(room, bed, price), b.color);
    // The chance is asked for the room and bed without the loop's price, so the percentage does
    // not follow the price under test. It is rounded to the nearest whole number, not cut off.
    const int percent =
        static_cast<int>(std::nearbyint(100.0f * model.GetChanceForBedToBeOccupied(room, bed)));
    EXPECT_EQ(HotelSettings::GetTooltipMessage(room, bed, price), TextFormat::Text(b.key, percent));
  }
}

TEST_F(HotelScreensTest, PriceArrowsStepTheSavedPriceNeverBelowZeroNorPastTheIntegerLimit) {
  struct Case {
    const char* name;
    int start;
    const char* arrow;
    bool control;
    int expected;
  };
  // Control makes the step ten. From 5, a step down would reach -5 and must stop at 0. From
  // INT_MAX - 3, a plain addition of ten would overflow a signed integer, which is undefined in
  // C++, so the step has to be limited before it is added.
  const Case cases[] = {
      {"up by one", 25, "Up", false, 26},
      {"down by one", 25, "Down", false, 24},
      {"up by ten with Control", 25, "Up", true, 35},
      {"five down by ten stops at zero", 5, "Down", true, 0},
      {"zero down stays zero", 0, "Down", false, 0},
      {"at the limit up stays there", INT_MAX - 3, "Up", true, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before GoodRoom, which adds the price entry of this case. Clearing leaves that
    // entry as the only one in the model.
    TavernModel::I()->BedPrices.clear();
    RoomInfoPopup* popup = OpenRoomScreen(GoodRoom(1, c.start));
    ASSERT_NE(popup, nullptr);
    if (c.control) {
      // The key goes down in a frame of its own, so Control is already held when the click
      // arrives. It is released after the click, or the next case would start with it pressed.
      script->At(NextFrame()).KeyDown(engine::KeyCode::LeftControl);
      Frame();
    }
    engine::Object& arrow = popup->bedRenderers[0]->transform().Find(c.arrow)->object();
    Click(arrow);
    if (c.control) {
      script->At(NextFrame()).KeyUp(engine::KeyCode::LeftControl);
      Frame();
    }
    EXPECT_EQ(PriceOf(popup->bedsList[0].Id), c.expected);
    EXPECT_EQ(popup->bedPriceLabels[0]->text(), std::to_string(c.expected) + "<sprite index=0>");
    CloseAllPopups();
  }
}

TEST_F(HotelScreensTest, HoldingAPriceArrowRepeatsAfterHalfASecondThenFasterWhilePaused) {
  RoomInfoPopup* popup = OpenRoomScreen(GoodRoom(1, 100));
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(runtime.time().timeScale(), 0.0f) << "hotel mode stops the clock";
  engine::Object& up = popup->bedRenderers[0]->transform().Find("Up")->object();
  // The move and the press are scripted for two successive frames and Frames(2) plays both, so the
  // arrow is under the pointer when the button goes down. The button stays down until the MouseUp
  // near the end.
  script->At(NextFrame()).MouseMove(testsupport::SceneTest::ScreenOf(up));
  script->At(NextFrame() + 1).MouseDown(0);
  Frames(2);
  ASSERT_EQ(PriceOf(popup->bedsList[0].Id), 101) << "one step at the press";
  // The frames (of 1/60 s) after the press at which the price went up, over 2 s held.
  std::vector<int> steps;
  // 120 frames are two seconds. Comparing the price before and after each frame records when a
  // step happened, whatever its size.
  for (int frame = 1; frame <= 120; ++frame) {
    const int before = PriceOf(popup->bedsList[0].Id);
    Frame();
    if (PriceOf(popup->bedsList[0].Id) != before) steps.push_back(frame);
  }
  // Thirteen steps are needed for the code below: steps[11] ends the slow phase, and the first
  // fast gap lies between steps[11] and steps[12].
  ASSERT_GE(steps.size(), 13u);
  struct Gap {
    std::size_t from, to;
    int frames;
  };
  // At 0.5 s, then eleven 0.1 s apart (to 1.6 s), then every 0.03 s (two frames).
  EXPECT_NEAR(steps[0], 30, 1);
  for (const Gap g : {Gap{1, 12, 6}, Gap{12, steps.size(), 2}}) {
    for (std::size_t i = g.from; i < g.to; ++i)
      EXPECT_NEAR(steps[i] - steps[i - 1], g.frames, 1) << i;
  }
  // The gap checks allow one frame each, so eleven small errors could add up unnoticed. This
  // bounds their sum: 30 + 11 * 6 = 96 frames, or 1.6 s.
  EXPECT_NEAR(steps[11], 96, 2) << "the twelfth step at 1.6 s";
  script->At(NextFrame()).MouseUp(0);
  Frame();
  const int held = PriceOf(popup->bedsList[0].Id);
  // 40 frames are longer than the half-second wait before the first repeat, so a hold that had
  // merely started over would show up here too.
  Frames(40);
  EXPECT_EQ(PriceOf(popup->bedsList[0].Id), held) << "letting go stops the repeats";
}

TEST_F(HotelScreensTest, HotelShopTabsListTheirEntriesAndChoosingAnItemPlacesOrRefuses) {
  auto* hotelShop = runtime.FindObjectOfType<HotelShopController>(true);
  ASSERT_NE(hotelShop, nullptr);
  // Item count and catalogue entries must agree for each tab. The second check keeps an empty tab
  // from passing as a match of zero with zero.
  for (int tab = 0; tab < HotelShopController::TabCount; ++tab) {
    const std::size_t entries = HotelShopController::EntriesOfTab(tab).size();
    EXPECT_EQ(hotelShop->ItemsOfTab(tab).size(), entries) << tab;
    EXPECT_GT(entries, 0u) << tab;
  }
  EXPECT_EQ(HotelShopController::EntriesOfTab(0).front()->PrefabId,
            HotelSettings::I()->BedInfos.front().PrefabId);

  Click("Tab1");
  EXPECT_EQ(hotelShop->TabSelected, 1);
  EXPECT_TRUE(hotelShop->wardrobePropsList->object().activeSelf());
  EXPECT_FALSE(hotelShop->bedPropsList->object().activeSelf());
  EXPECT_EQ(hotelShop->tabTexts[1]->color(), engine::Color(1.0f, 0.7529412f, 0.0f, 1.0f));
  EXPECT_EQ(hotelShop->tabTexts[0]->color(), engine::Color(0.6901961f, 0.6901961f, 0.6901961f, 1.0f));

  // Choosing a wardrobe makes its preview; choosing it again puts it back; a tab change does too.
  PropItemRenderer* wardrobe = hotelShop->ItemsOfTab(1).front();
  Click(wardrobe->object());
  EXPECT_EQ(hotelShop->selectedProp, wardrobe);
  EXPECT_NE(tavern->FakePropBeingMoved(), nullptr);
  EXPECT_TRUE(wardrobe->frameImage->object().activeSelf());
  wardrobe->OnSelectClick();
  EXPECT_EQ(hotelShop->selectedProp, nullptr);
  EXPECT_FALSE(wardrobe->frameImage->object().activeSelf());
  Frames(2);
  EXPECT_EQ(tavern->FakePropBeingMoved(), nullptr);

  // A bed whose research is not done is locked, whatever the money; an open one wants its price.
  Click("Tab0");
  std::vector<PropItemRenderer*> beds = hotelShop->ItemsOfTab(0);
  ASSERT_GE(beds.size(), 2u);
  // These two preconditions rest on the catalogue and on the Hotel research being done. They make
  // beds[0] the case for missing money and beds[1] the case for a missing research.
  ASSERT_FALSE(beds[0]->propInfo->IsLocked());
  ASSERT_TRUE(beds[1]->propInfo->IsLocked());
  Click(beds[1]->object());
  Frames(2);
  EXPECT_EQ(TopMessage(), LocalizationModel::GetText("messagePopup_itemLocked"));
  EXPECT_EQ(hotelShop->selectedProp, nullptr);
  CloseAllPopups();
  // ChangeMoney takes a difference, so the current money is subtracted to land one coin short.
  // With 100000 in hand and a price of 100, the change is 100 - 1 - 100000 = -99901, which leaves
  // 99.
  TavernModel::I()->ChangeMoney(beds[0]->propInfo->Price - 1 - TavernModel::I()->GetMoney(),
                                SummaryItem::DrinksSold);
  Click(beds[0]->object());
  Frames(2);
  EXPECT_EQ(TopMessage(), LocalizationModel::GetText("messagePopup_notEnoughMoney"));
  EXPECT_EQ(hotelShop->selectedProp, nullptr);
  EXPECT_EQ(tavern->FakePropBeingMoved(), nullptr);
}

TEST_F(HotelScreensTest, ExplanationSaysWhetherTheHotelWasJustUnlocked) {
  for (const bool unlocked : {true, false}) {
    PopupUtility::OpenHotelExplainPopup(unlocked, true);
    Frames(2);
    auto* popup = Top<HotelExplainPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->topLabel->text(),
              LocalizationModel::GetText(unlocked ? "hotelExplainPopup_unlockedTopLabel"
                                                  : "hotelExplainPopup_notUnlockedTopLabel"));
    // The explanation opens on top of hotel mode and must not switch the camera mode beneath it.
    EXPECT_EQ(tavern->ActiveMode, TavernController::CameraMode::DinningRoom);
    CloseAllPopups();
  }
}

TEST_F(HotelScreensTest, RoomScreenAndExplanationFitInEveryLanguage) {
  for (LanguageType language : testsupport::AllLanguages()) {
    SCOPED_TRACE(static_cast<int>(language));
    // The language is set before the screens are opened, and both are opened afresh for each
    // language, so their texts are built in the language under test.
    testsupport::UseLanguage(language);
    RoomInfoPopup* room = OpenRoomScreen(ThreeStarRoom());
    ASSERT_NE(room, nullptr);
    EXPECT_THAT(testsupport::LabelsThatDoNotFit(room->object()), testing::IsEmpty());
    CloseAllPopups();
    PopupUtility::OpenHotelExplainPopup(false, true);
    Frames(30);
    auto* explain = Top<HotelExplainPopup>();
    ASSERT_NE(explain, nullptr);
    EXPECT_THAT(testsupport::LabelsThatDoNotFit(explain->object()), testing::IsEmpty());
    CloseAllPopups();
  }
  // Puts English back so that later tests do not run in the last language of the loop.
  testsupport::UseLanguage(LanguageType::English);
}

}  // namespace
