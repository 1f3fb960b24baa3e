#include "game/ui/HudBuilder.h"

#include <span>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/core/StatsModel.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/ClickHandler.h"
#include "game/ui/DayNightUiController.h"
#include "game/ui/LocalizedLabel.h"
#include "game/ui/MusicAndAmbience.h"
#include "game/ui/NotificationCenter.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/RewardButtons.h"
#include "game/ui/SceneInterface.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TavernSceneShell.h"
#include "game/ui/Tooltips.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UiBuild.h"
#include "game/ui/UiController.h"

namespace {

using engine::TextAnchor;
using engine::Vec2;

engine::RectTransform& Anchor(engine::RectTransform& r, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  r.Place(anchor, anchor, pivot, size, position);
  return r;
}

engine::Object& Group(engine::Object& parent, const char* name) {
  engine::Object& o = parent.runtime().CreateObject(name, &parent);
  UiBuild::Rect(o);
  return o;
}

// The wooden frame of a panel; a plaque's text stays on the parchment inside it.
constexpr float kFrame = 22;

// A parchment plaque on a wooden frame holding one rich label.
engine::Text& Plaque(engine::Object& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 position,
                     Vec2 size, const char* icon = nullptr) {
  engine::Image& panel = engine::UiControls::CreatePanel(UiBuild::Context(), parent, name);
  Anchor(panel.rectTransform(), anchor, pivot, position, size);
  float left = kFrame + 4;
  if (icon) {
    engine::Image& image = UiBuild::Icon(panel.object(), icon, "Icon");
    Anchor(image.rectTransform(), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(16, 0), Vec2(44, 44));
    left = 64;
  }
  engine::Text& label =
      UiBuild::Label(panel.object(), "Label", 30, engine::UiControls::kInk, TextAnchor::MiddleCenter);
  label.set_lineSpacing(0.9f);
  label.rectTransform().Stretch(Vec2(left, kFrame - 2), Vec2(-(kFrame + 2), -(kFrame - 2)));
  return label;
}

engine::Image& Dot(engine::Button& button, const char* name) {
  engine::Image& dot = UiBuild::Icon(button.object(), "NotificationNormal", name);
  Anchor(dot.rectTransform(), Vec2(1, 1), Vec2(0.5f, 0.5f), Vec2(-10, -10), Vec2(30, 30));
  dot.object().SetActive(false);
  return dot;
}

template <class F>
engine::Button& HudButton(engine::Object& parent, const char* name, const char* sprite,
                          const char* tooltipKey, float x, F onClick) {
  engine::Button& b = UiBuild::IconButton(parent, name, sprite);
  Anchor(b.rectTransform(), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(x, 0), Vec2(100, 100));
  if (tooltipKey) b.object().AddComponent<Quillnote>().infoLocalizationKey = tooltipKey;
  b.object().AddComponent<ClickBinding>(b, onClick);
  return b;
}

// The buttons of a bar side by side; a hidden button leaves no gap, the bar fits its buttons.
void RowOfButtons(engine::Object& bar) {
  auto& row = bar.AddComponent<engine::HorizontalLayoutGroup>();
  row.set_spacing(10);
  row.set_padding(engine::RectOffset{15, 15, 12, 12});
  row.set_childAlignment(TextAnchor::MiddleCenter);
  row.set_childControlWidth(false);
  row.set_childControlHeight(false);
  row.set_childForceExpandWidth(false);
  row.set_childForceExpandHeight(false);
  bar.AddComponent<engine::ContentSizeFitter>().set_horizontalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
}

// Where the HUD's parts sit on the canvas.
constexpr Vec2 kTopLeft(0, 1), kTopRight(1, 1), kTop(0.5f, 1), kBottom(0.5f, 0);

// ---- The sections, in the order they are made: the HUD's children keep it, and later ones draw
// over earlier ones. Each stores the widgets it makes in the UiController. -------------------------

// The HUD's root over the whole canvas, holding the popup layer's shell, the HUD's controller and
// the buttons' handlers.
struct HudRoot {
  engine::Object& root;
  TavernSceneShell& shell;
  UiController& hud;
  ClickHandler& clicks;
};

HudRoot BuildRoot(engine::Object& canvas) {
  engine::Object& root = Group(canvas, "HUD");
  UiBuild::Rect(root).Stretch();
  auto& shell = root.AddComponent<TavernSceneShell>();
  auto& hud = root.AddComponent<UiController>();
  auto& clicks = root.AddComponent<ClickHandler>();
  return {root, shell, hud, clicks};
}

// The top bar's money and prestige plaques.
void BuildMoneyPlaques(engine::Object& root, UiController& hud) {
  hud.moneyLabel =
      engine::Handle<engine::Text>(&Plaque(root, "Money", kTopLeft, kTopLeft, Vec2(16, -16), Vec2(250, 100)));
  hud.fameLabel = engine::Handle<engine::Text>(
      &Plaque(root, "Prestige", kTopLeft, kTopLeft, Vec2(278, -16), Vec2(220, 100)));
}

// The top bar's clock of the business day.
void BuildClock(engine::Object& root, UiController& hud) {
  engine::Text& clock =
      Plaque(root, "Clock", kTopLeft, kTopLeft, Vec2(510, -16), Vec2(210, 100), "icon/clock");
  clock.set_fontSize(36);
  clock.set_resizeTextMaxSize(36);
  hud.dayTime = engine::Handle<engine::Text>(&clock);
}

// The sky picture under the clock: the time of day at a glance. Positions are in the sky's own
// units from its middle (170 by 90); the sun rises over the hill at the opening, is highest at s 0.45
// and sets at dusk, the moon rises after it, the clouds drift east and the stars come out at night.
void BuildDayNightSky(engine::Object& root) {
  using engine::Color;
  using engine::Keyframe;
  engine::Image& frame = engine::UiControls::CreatePanel(UiBuild::Context(), root, "DayNightSky");
  Anchor(frame.rectTransform(), kTopLeft, kTopLeft, Vec2(510, -120), Vec2(210, 130));
  engine::Image& sky =
      engine::UiControls::CreateImage(UiBuild::Context(), frame.object(), "ui/rounded", "Sky");
  sky.set_type(engine::Image::Type::Sliced);
  sky.rectTransform().Stretch(Vec2(20, 20), Vec2(-20, -20));
  sky.object().AddComponent<engine::RectMask2D>();
  auto piece = [&](const char* sprite, const char* name, Vec2 position, Vec2 size, const Color& color) {
    engine::Image& image = engine::UiControls::CreateImage(UiBuild::Context(), sky.object(), sprite, name);
    Anchor(image.rectTransform(), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), position, size);
    image.set_preserveAspect(false);
    image.set_color(color);
    image.set_raycastTarget(false);
    return engine::Handle<engine::Image>(&image);
  };
  for (engine::Image* image : {&frame, &sky})
    image->set_raycastTarget(false);
  auto& c = sky.object().AddComponent<DayNightUiController>();
  c.skyImage = engine::Handle<engine::Image>(&sky);
  c.nightStars = piece("ui/stars", "NightStars", Vec2(0, 4), Vec2(176, 88), Color(1, 1, 1, 0));
  c.moonImage = piece("ui/moon", "Moon", Vec2(-80, -55), Vec2(26, 26), Color(0.96f, 0.94f, 0.84f, 1));
  c.sunImage = piece("ui/sun", "Sun", Vec2(-60, -21), Vec2(34, 34), Color(1.0f, 0.86f, 0.36f, 1));
  c.cloud1 = piece("ui/cloud", "Cloud1", Vec2(-60, 24), Vec2(48, 24), Color(1, 1, 1, 1));
  c.cloud2 = piece("ui/cloud", "Cloud2", Vec2(10, 4), Vec2(38, 19), Color(1, 1, 1, 1));
  piece("ui/circle", "Hill", Vec2(0, -60), Vec2(260, 64), Color(0.31f, 0.45f, 0.22f, 1));
  // The sun's arc is a parabola through -55 at s 0 and 0.9 and 30 at s 0.45.
  c.sunXPos = engine::AnimationCurve::Linear(0, -80, 0.8f, 80);
  c.sunYPos = engine::AnimationCurve(
      {Keyframe(0, -55, 377.8f, 377.8f), Keyframe(0.45f, 30, 0, 0), Keyframe(0.9f, -55, -377.8f, -377.8f)});
  c.moonXPos =
      engine::AnimationCurve({Keyframe(0, -80), Keyframe(0.72f, -80, 0, 321), Keyframe(1, 10, 321, 0)});
  c.moonYPos =
      engine::AnimationCurve({Keyframe(0, -55), Keyframe(0.72f, -55, 0, 400), Keyframe(1, 22, 100, 0)});
  c.cloud1Pos = engine::AnimationCurve::Linear(0, -60, 1, 45);
  c.cloud2Pos = engine::AnimationCurve::Linear(0, 10, 1, 75);
  c.cloudGradient = engine::Gradient({{Color(1, 1, 1), 0},
                                      {Color(1, 1, 1), 0.6f},
                                      {Color(1.0f, 0.78f, 0.66f), 0.76f},
                                      {Color(0.54f, 0.5f, 0.66f), 0.85f},
                                      {Color(0.29f, 0.32f, 0.46f), 0.95f}},
                                     {{0.95f, 0}, {0.95f, 0.7f}, {0.75f, 1}});
  c.nightStarsColor = engine::Gradient({{Color(1, 1, 1), 0}}, {{0.35f, 0}, {0, 0.1f}, {0, 0.74f}, {1, 0.9f}});
  c.TimeOfTheDay = engine::AnimationCurve::Linear(0, 8, 1, 24);
  c.Refresh(DayNightUiController::OpeningAnimValue);
}

// The top bar's guests box, on the right; a click on it explains the guest rate.
void BuildGuestsBox(engine::Object& root, UiController& hud) {
  engine::Text& guests = Plaque(root, "GuestsCounter", kTopRight, kTopRight, Vec2(-5, -16), Vec2(260, 100));
  hud.peoplePerMinuteLabel = engine::Handle<engine::Text>(&guests);
  engine::Object& header = *guests.object().parent();
  auto& click = header.AddComponent<engine::Button>();
  click.set_targetGraphic(header.GetComponent<engine::Image>());
  engine::Handle<UiController> h(&hud);
  header.AddComponent<ClickBinding>(click, [h] {
    if (auto* u = h.get()) u->OpenPeoplePerMinuteExplanation();
  });
  hud.peoplePerMinuteObject =
      engine::Handle<engine::RectTransform>(header.GetComponent<engine::RectTransform>());
}

// The speed buttons, right of the centre so that a 4:3 window keeps them clear of the clock on the
// left and of the guests and floors on the right.
void BuildSpeedButtons(engine::Object& root, UiController& hud) {
  engine::Object& speed = Group(root, "TimeControlButtons");
  Anchor(UiBuild::Rect(speed), kTop, kTop, Vec2(60, -16), Vec2(330, 100));
  hud.timeControlButtons = engine::Handle<engine::Object>(&speed);
  engine::Handle<UiController> h(&hud);
  hud.pauseButton =
      engine::Handle<engine::Button>(&HudButton(speed, "PauseButton", "icon/pause", nullptr, 0, [h] {
        if (auto* u = h.get()) u->PauseGame();
      }));
  hud.playButton =
      engine::Handle<engine::Button>(&HudButton(speed, "PlayButton", "icon/play", nullptr, 110, [h] {
        if (auto* u = h.get()) u->PlayNormalSpeed();
      }));
  hud.fastForwardButton = engine::Handle<engine::Button>(
      &HudButton(speed, "FastForwardButton", "icon/fastForward", nullptr, 220, [h] {
        if (auto* u = h.get()) u->OnFastForwardGame();
      }));
  for (engine::Button* b : {hud.pauseButton.get(), hud.playButton.get(), hud.fastForwardButton.get()})
    b->rectTransform().set_sizeDelta(Vec2(96, 96));
}

// The menu button right of the speed buttons: the pause menu.
void BuildMenuButton(engine::Object& root, ClickHandler& clicks) {
  engine::Button& menu = UiBuild::IconButton(root, "SettingsButton", "icon/menu");
  Anchor(menu.rectTransform(), kTop, kTop, Vec2(290, -20), Vec2(92, 92));
  menu.object().AddComponent<Quillnote>().infoLocalizationKey = "pauseMenuPopup_title";
  engine::Handle<ClickHandler> c(&clicks);
  menu.object().AddComponent<ClickBinding>(menu, [c] {
    if (auto* x = c.get()) x->OnSettingsButtonClick();
  });
}

// The floor buttons in the top right corner; the guests box moves left of them while they show.
void BuildFloorButtons(engine::Object& root, UiController& hud, HudSceneRef tavern) {
  engine::Image& floors = engine::UiControls::CreatePanel(UiBuild::Context(), root, "FloorControlPanel");
  Anchor(floors.rectTransform(), kTopRight, kTopRight, Vec2(-5, -16), Vec2(160, 200));
  hud.floorControlPanel = engine::Handle<engine::Object>(&floors.object());
  engine::Button& up = UiBuild::IconButton(floors.object(), "FloorUpButton", "icon/floorUp");
  Anchor(up.rectTransform(), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -12), Vec2(80, 70));
  engine::Button& down = UiBuild::IconButton(floors.object(), "FloorDownButton", "icon/floorDown");
  Anchor(down.rectTransform(), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 12), Vec2(80, 70));
  engine::Text& floorLabel =
      UiBuild::Label(floors.object(), "FloorLabel", 24, engine::UiControls::kInk, TextAnchor::MiddleCenter);
  Anchor(floorLabel.rectTransform(), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(140, 36));
  hud.floorLabel = engine::Handle<engine::Text>(&floorLabel);
  engine::Handle<UiController> h(&hud);
  up.object().AddComponent<ClickBinding>(up, [tavern, h] {
    if (IHudScene* t = tavern.get()) t->FloorUpClicked();
    if (auto* u = h.get()) u->OnLevelChanged();
  });
  down.object().AddComponent<ClickBinding>(down, [tavern, h] {
    if (IHudScene* t = tavern.get()) t->FloorDownClicked();
    if (auto* u = h.get()) u->OnLevelChanged();
  });
  hud.floorUpButton = engine::Handle<engine::Button>(&up);
  hud.floorDownButton = engine::Handle<engine::Button>(&down);
}

// The warning list under the money, five rows and a count of the rest; it folds to one line.
NotificationCenter& BuildWarningList(engine::Object& root) {
  engine::Object& warnings = Group(root, "NotificationCenter");
  Anchor(UiBuild::Rect(warnings), kTopLeft, kTopLeft, Vec2(16, -124), Vec2(440, 330));
  auto& center = warnings.AddComponent<NotificationCenter>();
  engine::Image& holder =
      engine::UiControls::CreateImage(UiBuild::Context(), warnings, "ui/parchment", "Holder");
  holder.set_type(engine::Image::Type::Sliced);
  holder.set_color(engine::Color(1, 1, 1, 0.92f));
  Anchor(holder.rectTransform(), kTopLeft, kTopLeft, Vec2(0, -48), Vec2(440, 280));
  holder.object().AddComponent<engine::RectMask2D>();
  center.holder = engine::Handle<engine::RectTransform>(&holder.rectTransform());
  for (int i = 0; i < 5; ++i) {
    engine::Object& row = Group(holder.object(), ("Row" + std::to_string(i)).c_str());
    Anchor(UiBuild::Rect(row), kTopLeft, kTopLeft, Vec2(8, -4.0f - 50.0f * static_cast<float>(i)),
           Vec2(424, 48));
    auto& renderer = row.AddComponent<NotificationRenderer>();
    engine::Image& icon = UiBuild::Icon(row, "icon/warning", "Icon");
    Anchor(icon.rectTransform(), Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(2, 0), Vec2(36, 36));
    engine::Text& text = UiBuild::Label(row, "Label", 22, engine::UiControls::kInk, TextAnchor::MiddleLeft);
    text.rectTransform().Stretch(Vec2(46, 2), Vec2(-4, -2));
    renderer.icon = engine::Handle<engine::Image>(&icon);
    renderer.label = engine::Handle<engine::Text>(&text);
    center.notificationRenderers.emplace_back(&renderer);
  }
  engine::Text& more =
      UiBuild::Label(holder.object(), "More", 20, engine::UiControls::kInk, TextAnchor::MiddleCenter);
  Anchor(more.rectTransform(), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 2), Vec2(420, 26));
  center.bonusNotificationsCount = engine::Handle<engine::Text>(&more);
  engine::Button& fold = UiBuild::Button(warnings, "MinimizeButton", "-", 36);
  Anchor(fold.rectTransform(), kTopLeft, kTopLeft, Vec2(0, 0), Vec2(64, 46));
  center.minimizeButton = engine::Handle<engine::Button>(&fold);
  center.minimizeLabel = engine::Handle<engine::Text>(fold.GetComponentInChildren<engine::Text>(true));
  engine::Handle<NotificationCenter> centerHandle(&center);
  fold.object().AddComponent<ClickBinding>(fold, [centerHandle] {
    if (auto* x = centerHandle.get()) x->OnMinimizeClick();
  });
  engine::Text& total =
      UiBuild::Label(warnings, "TotalNotifications", 24, engine::UiControls::kCream, TextAnchor::MiddleLeft);
  Anchor(total.rectTransform(), kTopLeft, kTopLeft, Vec2(66, 0), Vec2(370, 44));
  center.totalNotifications = engine::Handle<engine::Text>(&total);
  return center;
}

// The bar of the mode buttons at the bottom: building, furnishing, the hotel, the quests. It slides
// away while a mode is open.
void BuildModeButtons(engine::Object& root, UiController& hud) {
  engine::Image& pad = engine::UiControls::CreatePanel(UiBuild::Context(), root, "LaunchPad");
  Anchor(pad.rectTransform(), kBottom, kBottom, Vec2(0, 5), Vec2(470, 124));
  hud.launchPad = engine::Handle<engine::CanvasGroup>(&pad.object().AddComponent<engine::CanvasGroup>());
  RowOfButtons(pad.object());
  hud.launchPadRectTransform = engine::Handle<engine::RectTransform>(&pad.rectTransform());
  engine::Handle<UiController> h(&hud);
  HudButton(pad.object(), "BuildButton", "icon/build", "structureShop_tabBuild", 15, [h] {
    if (auto* u = h.get()) u->OnBuildButtonClick();
  });
  engine::Button& furnish = HudButton(pad.object(), "DinningRoomButton", "icon/furnish", nullptr, 125, [h] {
    if (auto* u = h.get()) u->OnDinningRoomButtonClick();
  });
  hud.propShopNotification = engine::Handle<engine::Image>(&Dot(furnish, "PropShopNotification"));
  engine::Button& hotel = HudButton(pad.object(), "HotelButton", "icon/hotel", "techTree_hotel", 235, [h] {
    if (auto* u = h.get()) u->OnHotelButtonClick();
  });
  hud.hotelButton = engine::Handle<engine::Button>(&hotel);
  engine::Button& quests =
      HudButton(pad.object(), "QuestsButton", "icon/quests", "questsPopup_title", 345, [h] {
        if (auto* u = h.get()) u->OnQuestsButtonClick();
      });
  hud.questsButton = engine::Handle<engine::Button>(&quests);
  hud.questsNotification = engine::Handle<engine::Image>(&Dot(quests, "QuestsNotification"));
}

// The back button, below the screen until a mode opens; it comes up where the mode buttons were.
void BuildBackButton(engine::Object& root, UiController& hud) {
  engine::Button& back = UiBuild::IconButton(root, "BackButton", "icon/arrowLeft");
  Anchor(back.rectTransform(), kBottom, kBottom, Vec2(0, -130), Vec2(200, 100));
  back.set_interactable(false);
  engine::Handle<UiController> h(&hud);
  back.object().AddComponent<ClickBinding>(back, [h] {
    if (auto* u = h.get()) u->OnBackButtonClick();
  });
  hud.backButton = engine::Handle<engine::Button>(&back);
}

// The side buttons in the lower-right group: staff, research with its progress, the kitchen menu,
// the parties, the statistics.
void BuildSideButtons(engine::Object& root, UiController& hud, ClickHandler& clicks) {
  engine::Image& group = engine::UiControls::CreatePanel(UiBuild::Context(), root, "LowerRightGroup");
  Anchor(group.rectTransform(), Vec2(1, 0), Vec2(1, 0), Vec2(-16, 5), Vec2(580, 124));
  hud.lowerRightGroup = engine::Handle<engine::RectTransform>(&group.rectTransform());
  RowOfButtons(group.object());
  engine::Handle<ClickHandler> c(&clicks);
  engine::Button& staff = HudButton(group.object(), "StaffButton", "icon/staff", "staffPopup_title", 15, [c] {
    if (auto* x = c.get()) x->OnStaffButtonClick();
  });
  hud.staffButton = engine::Handle<engine::Button>(&staff);
  hud.staffNotification = engine::Handle<engine::Image>(&Dot(staff, "StaffNotification"));
  engine::Button& research = HudButton(group.object(), "UpgradeButton", "icon/research", nullptr, 125, [c] {
    if (auto* x = c.get()) x->OpenUpgradePopup();
  });
  engine::Image& fill =
      engine::UiControls::CreateImage(UiBuild::Context(), research.object(), "ui/rounded", "Fill");
  fill.set_type(engine::Image::Type::Filled);
  fill.set_fillMethod(engine::Image::FillMethod::Horizontal);
  fill.set_preserveAspect(false);
  fill.set_fillAmount(0);
  fill.set_raycastTarget(false);
  Anchor(fill.rectTransform(), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 6), Vec2(80, 10));
  engine::Text& researchLabel =
      UiBuild::KeyLabel(research.object(), "Label", "researchButton_title", engine::UiControls::kSmallestText,
                        engine::UiControls::kInk, TextAnchor::MiddleCenter);
  Anchor(researchLabel.rectTransform(), Vec2(0.5f, 1), Vec2(0.5f, 0), Vec2(0, 2), Vec2(150, 30));
  hud.upgradeButton = engine::Handle<engine::Button>(&research);
  hud.upgradeFillBar = engine::Handle<engine::Image>(&fill);
  hud.upgradeButtonText = engine::Handle<engine::Text>(&researchLabel);
  hud.researchNotification = engine::Handle<engine::Image>(&Dot(research, "ResearchNotification"));
  engine::Button& kitchen =
      HudButton(group.object(), "KitchenMenuButton", "icon/kitchen", "kitchenMenuPopup_title", 235, [c] {
        if (auto* x = c.get()) x->OnKitchenMenuButtonClick();
      });
  hud.kitchenMenuButton = engine::Handle<engine::Button>(&kitchen);
  hud.kitchenMenuNotification = engine::Handle<engine::Image>(&Dot(kitchen, "KitchenMenuNotification"));
  engine::Button& party =
      HudButton(group.object(), "EventButton", "icon/calendar", "techTree_events", 345, [c] {
        if (auto* x = c.get()) x->OnEventsButtonClick();
      });
  hud.eventButton = engine::Handle<engine::Button>(&party);
  hud.eventNotification = engine::Handle<engine::Image>(&Dot(party, "EventNotification"));
  HudButton(group.object(), "StatsButton", "icon/stats", "summaryPopup_title", 455, [c] {
    if (auto* x = c.get()) x->OnStatsButtonClick();
  });
}

// The new-day button above the mode buttons, shown while the tavern waits for the next day.
void BuildNewDayButton(engine::Object& root, UiController& hud, ClickHandler& clicks) {
  engine::Button& nextDay = UiBuild::Button(root, "StartNextDayButton", "", 32);
  Anchor(nextDay.rectTransform(), kBottom, kBottom, Vec2(0, 150), Vec2(320, 90));
  nextDay.GetComponentInChildren<engine::Text>(true)->object().AddComponent<LocalizedLabel>(
      "header_nextDayButton");
  engine::Handle<ClickHandler> c(&clicks);
  nextDay.object().AddComponent<ClickBinding>(nextDay, [c] {
    if (auto* x = c.get()) x->OnNewDayButtonClick();
  });
  nextDay.object().SetActive(false);
  hud.startNextDayButton = engine::Handle<engine::Object>(&nextDay.object());
}

// The thief night's skip button, beside the HUD's root so that it shows while the HUD is hidden.
void BuildSkipThiefButton(engine::Object& canvas, UiController& hud, ClickHandler& clicks) {
  engine::Button& skip = UiBuild::Button(canvas, "SkipThiefButton", "", 32);
  Anchor(skip.rectTransform(), kBottom, kBottom, Vec2(0, 80), Vec2(240, 80));
  skip.GetComponentInChildren<engine::Text>(true)->object().AddComponent<LocalizedLabel>("thief_skip");
  engine::Handle<ClickHandler> c(&clicks);
  skip.object().AddComponent<ClickBinding>(skip, [c] {
    if (auto* x = c.get()) x->OnSkipThiefButtonClick();
  });
  skip.object().SetActive(false);
  hud.skipButton = engine::Handle<engine::Object>(&skip.object());
}

// The hints beside the pointer while a prop moves: the rotate keys and, with floors, the floor keys.
void BuildPointerHints(engine::Object& root, UiController& hud) {
  engine::Image& rotate =
      engine::UiControls::CreateImage(UiBuild::Context(), root, "ui/tooltip", "RotateExplanation");
  rotate.set_type(engine::Image::Type::Sliced);
  rotate.set_raycastTarget(false);
  Anchor(rotate.rectTransform(), Vec2(0, 0), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(150, 56));
  for (int side = 0; side < 2; ++side) {
    engine::Text& key = UiBuild::Label(rotate.object(), side == 0 ? "Left" : "Right", 30,
                                       engine::UiControls::kCream, TextAnchor::MiddleCenter);
    Anchor(key.rectTransform(), Vec2(side == 0 ? 0.25f : 0.75f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0),
           Vec2(60, 50));
    (side == 0 ? hud.rotateExplanationLeft : hud.rotateExplanationRight) = engine::Handle<engine::Text>(&key);
  }
  engine::Image& rotateIcon = UiBuild::Icon(rotate.object(), "icon/rotateRight", "Icon");
  Anchor(rotateIcon.rectTransform(), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(36, 36));
  rotate.object().SetActive(false);
  hud.rotateExplanation = engine::Handle<engine::RectTransform>(&rotate.rectTransform());
  engine::Image& floorHint =
      engine::UiControls::CreateImage(UiBuild::Context(), root, "ui/tooltip", "FloorChangeExplanation");
  floorHint.set_type(engine::Image::Type::Sliced);
  floorHint.set_raycastTarget(false);
  Anchor(floorHint.rectTransform(), Vec2(0, 0), Vec2(0, 0.5f), Vec2(0, 0), Vec2(230, 56));
  engine::Text& floorHintLabel =
      UiBuild::KeyLabel(floorHint.object(), "Label", "controlSchemeRenderer_changeFloor", 24,
                        engine::UiControls::kCream, TextAnchor::MiddleCenter);
  floorHintLabel.rectTransform().Stretch(Vec2(10, 4), Vec2(-10, -4));
  floorHint.object().SetActive(false);
  hud.floorChangeExplanation = engine::Handle<engine::RectTransform>(&floorHint.rectTransform());
}

// The cross-handles between the HUD's parts and the scene, all set here. Who holds whom:
// - the scene's hub holds the UiController (it calls Init, LateTick and the mode, floor and research
//   news) and the shell (the popups, sounds and ads it asks for);
// - the UiController holds the canvas, the HUD's root, the ClickHandler, the fade, the warning list
//   and the scene (modes, shops, floors, hotkeys);
// - the ClickHandler holds the UiController (the fade for the pause menu) and the scene (overlays, new
//   day, staff screen) and, from the scene's building interface, the prop shop's overlay toggles;
// - the shell holds the event system and the fade;
// - the warning list and the crowd sounds hold the scene (its mode, the kitchen props, the guests per
//   floor), the warning list through UiController::Init;
// - the scene's customer side holds the HUD's reactions to the end of a business day.
// The buttons hold handles of what they call: the UiController, the ClickHandler, the warning list
// (its fold button) or, for the floor buttons, the scene too.
void WireHud(const SceneInterface& scene, HudSceneRef tavern, const HudRoot& parts,
             NotificationCenter& warnings, CrowdSoundManager& crowd) {
  parts.shell.eventSystem = engine::Handle<engine::EventSystem>(scene.eventSystem);
  parts.shell.transitionController = engine::Handle<TransitionController>(scene.transition);

  UiController& hud = parts.hud;
  hud.canvas =
      engine::Handle<engine::RectTransform>(scene.canvas->object().GetComponent<engine::RectTransform>());
  hud.scene = tavern;
  hud.gameUi = engine::Handle<engine::Object>(&parts.root);
  hud.clickHandler = engine::Handle<ClickHandler>(&parts.clicks);
  hud.transitionController = engine::Handle<TransitionController>(scene.transition);
  hud.notificationCenter = engine::Handle<NotificationCenter>(&warnings);

  parts.clicks.scene = tavern;
  parts.clicks.uiController = engine::Handle<UiController>(&hud);

  crowd.scene = tavern;
  crowd.countCustomers = [tavern](std::span<int> perFloor) {
    if (const IHudScene* t = tavern.get()) t->CountCustomersPerFloor(perFloor);
  };

  if (IHudScene* t = tavern.get()) {
    t->AttachHud(hud, parts.shell);
    // The end of a business day opens its summary when no popup is open, with its sound.
    t->SetBusinessDayEndedReactions(
        [] {
          if (const StatsModel* stats = StatsModel::I())
            PopupUtility::OpenSummaryPopup(stats->DayFinancialData, 0, -1, false);
        },
        [] { SoundManager::PlayDayEnded(); });
  }
}

}  // namespace

UiController& BuildHud(const SceneInterface& scene, HudSceneRef tavern) {
  engine::Object& canvas = scene.canvas->object();
  const HudRoot parts = BuildRoot(canvas);
  engine::Object& root = parts.root;
  BuildMoneyPlaques(root, parts.hud);
  BuildClock(root, parts.hud);
  BuildDayNightSky(root);
  BuildGuestsBox(root, parts.hud);
  BuildSpeedButtons(root, parts.hud);
  BuildMenuButton(root, parts.clicks);
  BuildFloorButtons(root, parts.hud, tavern);
  NotificationCenter& warnings = BuildWarningList(root);
  BuildModeButtons(root, parts.hud);
  BuildBackButton(root, parts.hud);
  BuildSideButtons(root, parts.hud, parts.clicks);
  BuildNewDayButton(root, parts.hud, parts.clicks);
  BuildPointerHints(root, parts.hud);
  BuildSkipThiefButton(canvas, parts.hud, parts.clicks);
  BuildRewardButtons(root, tavern);
  // The shared tooltip panel above everything of the HUD.
  CreateTooltipPanel(canvas, scene.eventSystem);
  CrowdSoundManager& crowd = SetUpTavernSounds(canvas.runtime().CreateObject("TavernSounds"));
  WireHud(scene, tavern, parts, warnings, crowd);
  return parts.hud;
}
