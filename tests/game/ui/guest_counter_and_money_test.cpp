/*
 * Checks the guest counter's header and its breakdown popup, the money text that flies up from a
 * spot in the tavern, and the red glow of a drink bar. Every test first makes a Models, which
 * starts a new game and registers a runtime. The texts are built by static functions from the
 * shared models, so a test changes a model and asks for the text again. The flying text lives in
 * the runtime and moves only when a test runs frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "game/characters/service/DrinkFillBar.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/PartyData.h"
#include "game/core/TavernModel.h"
#include "game/core/TemporaryModel.h"
#include "game/ui/GuestsCounterController.h"
#include "game/ui/MoneyUiIndicator.h"
#include "tests/support/GameTestServices.h"

namespace {

using engine::Vec3;

struct Models {
  testsupport::GameTestServices services;
  engine::Runtime rt;
  // The models are reached through global accessors, so the new game here keeps one test's changes
  // from leaking into the next.
  Models() {
    AllSavableModels::NewGame(false);
    services.services().runtime = &rt;
  }
  // The runtime shuts down while the services still point to it, so objects being destroyed can
  // reach it; only then is the pointer cleared, before rt itself goes.
  ~Models() {
    rt.Shutdown();
    services.services().runtime = nullptr;
  }
};

TEST(GuestsCounterController, APartyShowsTheGuestsToComeByClass) {
  Models m;
  EventsModel& events = *EventsModel::I();
  events.OngoingParty = TavernData::PartyData(TavernData::PartyType::BattleVictory, 0, 3, 1,
                                              {DrinkType::Beer}, 5, 100, 0, {}, 0.0f, FoodType::None, 0);
  events.RareCustomersRemainingToday = 0;
  // The header shows the total less those remaining: all but one gold guest remaining reads
  // 1/gold, and one royal guest of one remaining reads 0/1.
  events.GoldCustomersRemainingToday = events.OngoingParty.NumberOfGoldGuests() - 1;
  events.RoyalCustomersRemainingToday = 1;
  const int gold = events.OngoingParty.NumberOfGoldGuests();
  EXPECT_EQ(
      GuestsCounterController::HeaderText(),
      "<size=18>guests to go:</size>\n1/" + std::to_string(gold) + "<sprite index=2> 0/1<sprite index=3>");
}

TEST(GuestsCounterController, GuestsPerDayAreCappedInTheHeaderAndExplainedInThePopup) {
  Models m;
  TavernModel& tavern = *TavernModel::I();
  const std::string header = GuestsCounterController::HeaderText();
  EXPECT_EQ(header.rfind("<size=18>guests/day:</size>\n", 0), 0u) << header;
  EXPECT_NE(header.find(tavern.PeoplePerMinuteStringCapped() + "<sprite index=4>"), std::string::npos);

  std::string text = GuestsPerDayInfoPopup::MessageText();
  EXPECT_NE(text.find("from decorations"), std::string::npos) << "always, even at 0.0:\n" << text;
  EXPECT_NE(text.find("from prestige"), std::string::npos);
  EXPECT_EQ(text.find("from musicians"), std::string::npos) << "only above 0";
  EXPECT_EQ(text.find("Maximum number of guests"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 8), "</color>");

  tavern.DeltaDrinkPrice = -11;  // cheap drinks: +123 guests a minute
  // Guards the case itself: the cap shows only above 750 a day, at 7 minutes a day. The 123 a
  // minute from the price alone would make 861.
  ASSERT_GT(tavern.PeoplePerMinute() * 7.0f, 750.0f);
  EXPECT_NE(GuestsCounterController::HeaderText().find("<color=#FF1111>750</color>"), std::string::npos);
  text = GuestsPerDayInfoPopup::MessageText();
  EXPECT_NE(text.find("<color=#FF1111>Maximum number of guests per day is 750.</color>"), std::string::npos)
      << text;

  tavern.DeltaDrinkPrice = 2;  // dear drinks: the price line with its own minus sign
  text = GuestsPerDayInfoPopup::MessageText();
  EXPECT_NE(text.find("-42.0"), std::string::npos) << text;
}

TEST(GuestsCounterController, TheClickOpensTheBreakdownAfterTheAdHooks) {
  Models m;
  auto& counter = m.rt.CreateObject("Header").AddComponent<GuestsCounterController>();
  std::string calls;
  // The hooks append to one string, so the comparison checks their order as well as their calls.
  // During a party neither ad point is asked for.
  counter.ShowADS = [&](int point) { calls += std::to_string(point) + " "; };
  counter.OpenGuestsPerDayInfoPopup = [&] { calls += "popup "; };
  counter.OpenPartyExplanation = [&] { calls += "party "; };
  counter.PlayClick = [&] { calls += "click"; };
  counter.OpenPeoplePerMinuteExplanation();
  EXPECT_EQ(calls, "27 28 popup click");
  calls.clear();
  EventsModel::I()->OngoingParty.PartyType = TavernData::PartyType::Regular;
  counter.OpenPeoplePerMinuteExplanation();
  EXPECT_EQ(calls, "party click");
  counter.SetRightOffset(-170.0f);
  EXPECT_EQ(counter.anchoredPosition(), engine::Vec2(-170.0f, -23.0f));
}

TEST(MoneyUiIndicator, RisesOneUnitInOneSecondOrVanishesWithTheFloor) {
  Models m;
  EXPECT_EQ(MoneyUiIndicator::Text(-50, MoneyUiIndicator::CoinIcon), "-50<sprite index=0>");
  EXPECT_EQ(MoneyUiIndicator::Text(12, MoneyUiIndicator::CoinIcon), "+12<sprite index=0>");
  EXPECT_EQ(MoneyUiIndicator::CreateFlyingCurrency(m.rt, 0, Vec3(0.0f), false), nullptr) << "nothing for 0";
  TemporaryModel::I()->CurrentLevel = 0;
  // The floor is judged from the height of the position: 6 is not on level 0, the one shown.
  EXPECT_EQ(MoneyUiIndicator::CreateFlyingCurrency(m.rt, 5, Vec3(0.0f, 6.0f, 0.0f), true), nullptr)
      << "checkLevel: not from a floor that is not shown";

  MoneyUiIndicator* stays = MoneyUiIndicator::CreateFlyingCurrency(m.rt, 5, Vec3(1.0f, 2.0f, 0.0f), false);
  MoneyUiIndicator* goes = MoneyUiIndicator::CreateFlyingCurrency(m.rt, 5, Vec3(0.0f, 2.0f, 0.0f), true);
  ASSERT_NE(stays, nullptr);
  ASSERT_NE(goes, nullptr);
  // Both objects destroy themselves, so they are watched through handles, which turn false where
  // the raw pointers would dangle.
  engine::Handle<MoneyUiIndicator> a(stays), b(goes);
  // Smooth step gives 3 x 0.25 - 2 x 0.125 = 0.5, so the text has risen from 2 to 2.5.
  m.rt.Frame(0.5);
  EXPECT_NEAR(a->transform().position().y, 2.5f, 1e-4f) << "smooth step at t = 0.5";
  EXPECT_NEAR(a->alpha(), 0.5f, 1e-4f);
  TemporaryModel::I()->CurrentLevel = 1;
  m.rt.Frame(0.25);
  EXPECT_FALSE(b) << "removed at once on a floor change";
  ASSERT_TRUE(a) << "one made without checkLevel finishes its second";
  // 0.5 + 0.25 + 0.3 = 1.05 s, past the end of its second; the short frame after it leaves time
  // for the removal.
  m.rt.Frame(0.3);
  m.rt.Frame(0.01);
  EXPECT_FALSE(a);
}

TEST(DrinkFillBar, TheRedGlowShowsOnlyWhenEmpty) {
  Models m;
  auto& bar = m.rt.CreateObject("FillBar").AddComponent<DrinkFillBar>();
  engine::Object& glow = m.rt.CreateObject("Glow", &bar.object());
  bar.redGlow = &glow;
  DrinksModel::BarInfo info;
  info.Id = 4;
  bar.SetData(DrinksModel::DrinkInfo(DrinkType::Beer, 0, 150, 1), info, true, false);
  EXPECT_TRUE(glow.activeSelf());
  // One unit is enough to put the glow out: it marks an empty bar, not a low one.
  bar.SetData(DrinksModel::DrinkInfo(DrinkType::Beer, 1, 150, 1), info, true, false);
  EXPECT_FALSE(glow.activeSelf());
}

}  // namespace
