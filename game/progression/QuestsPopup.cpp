/*
 * Runs the quests screen: fills the task board and the reward track from QuestsModel and plays the
 * flight of collected points. Setup builds the reward rows, places the bar and gives each task row
 * a callback. A click on a finished task marks it claimed and calls back into CollectQuestPoints,
 * which adds the points to the model, starts the token and bar routines and refreshes the reward
 * rows. The routines run on real time and look their parts up through handles after each wait. A
 * separate timer shows ads while the screen is open.
 */
#include "game/progression/QuestsPopup.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestTaskData.h"
#include "game/core/QuestsModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/progression/QuestItemRenderer.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/RunForever.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TutorialController.h"

namespace {

// Unclamped because EaseInBack goes below 0, which has to carry a token backwards past its start.
float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
// Slow at both ends: at t 0.25 it has gone about 0.156 of the way, at 0.5 half. A t beyond 1 gives
// b.
float SmoothStep(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * (3 * t * t - 2 * t * t * t);
}
// Dips below 0 before it rises: about -0.088 at t 0.5, back to 0 near 0.63, and 1 at the end.
float EaseInBack(float t) {
  return t * t * (2.70158f * t - 1.70158f);
}

// Acts only on a change, since Refresh comes through here every frame.
void Show(engine::Component* c, bool on) {
  if (c && c->object().activeSelf() != on) c->object().SetActive(on);
}

}  // namespace

// ---- Task rows ----

engine::RectTransform* QuestTaskRenderer::PointsButton() const {
  engine::Button* button = pointButton.get();
  return button ? button->object().GetComponent<engine::RectTransform>() : nullptr;
}

// The glow marks a task once: IsNew is cleared in the task's own data, so the next opening doesn't
// play it again.
void QuestTaskRenderer::Setup(QuestTaskData* task, CollectCallback collect) {
  taskData = task;
  onCollect = std::move(collect);
  Refresh();
  if (taskData && taskData->IsNew) {
    StartRoutine(DoNotSeenAnimation());
    taskData->IsNew = false;
  }
}

// Runs each frame until the task is claimed, so progress made while the screen is open shows at
// once. The last run comes from OnQuestPointCollect and switches the row to its claimed look.
void QuestTaskRenderer::Refresh() {
  if (!taskData) return;
  const bool claimed = taskData->IsClaimed;
  if (auto* label = taskText.get()) {
    label->set_text(taskData->GetTaskText());
    const VisualSettings* catalogue = VisualSettings::I();
    label->set_color(claimed && catalogue ? catalogue->BoboGray : engine::Color::white);
  }
  if (auto* label = progressText.get())
    label->set_text(claimed ? LocalizationModel::GetText("questsPopup_claimed")
                            : taskData->GetProgressText());
  if (auto* label = pointsAmount.get()) label->set_text("x" + std::to_string(taskData->Points));
  if (auto* button = pointButton.get()) button->set_interactable(taskData->IsCompleted);
  Show(pointButton.get(), !claimed);
  Show(pointsAmount.get(), !claimed);
  // isAnimating keeps the next frame's Refresh from starting a second pulse on the same button.
  if (taskData->IsCompleted && !claimed && !isAnimating)
    questPointAnimation = StartRoutine(QuestPointAnimation());
}

void QuestTaskRenderer::Update() {
  if (taskData && !taskData->IsClaimed) Refresh();
}

void QuestTaskRenderer::OnQuestPointCollect() {
  // Interactable only for a completed task; a claimed one has nothing left to give.
  if (!taskData || !taskData->IsCompleted || taskData->IsClaimed) return;
  engine::Button* button = pointButton.get();
  Show(button, false);
  const engine::Vec3 position = button ? button->object().transform().position() : engine::Vec3(0);
  // Marked before the callback, so that a repeated call stops at the check above and the points
  // are given once.
  taskData->IsClaimed = true;
  if (onCollect) onCollect(taskData->Points, position);
  // The pulse has no end of its own. It must be stopped before the brightness is put back, or its
  // next frame would overwrite it.
  if (questPointAnimation.running()) StopRoutine(questPointAnimation);
  if (auto* image = button ? button->object().GetComponent<engine::Image>() : nullptr)
    image->set_brightness(1);
  Refresh();
}

engine::Routine QuestTaskRenderer::QuestPointAnimation() {
  isAnimating = true;
  engine::Button* button = pointButton.get();
  engine::Handle<engine::Image> image(button ? button->object().GetComponent<engine::Image>() : nullptr);
  for (ClaimPulse pulse;;) {
    const ClaimPulse::Look look = pulse.Advance(time().unscaledDeltaTime());
    if (auto* i = image.get()) {
      i->set_brightness(look.brightness);
      i->rectTransform().transform().set_localScale(engine::Vec3(look.scale, look.scale, 1));
    }
    co_await engine::NextFrame{};
  }
}

// Two sweeps of 0.4 s after a wait of 0.4 s, about 1.2 s in all. With a glow 1400 wide, each goes
// from -1400 to 1400, so it starts and ends outside the row's mask.
engine::Routine QuestTaskRenderer::DoNotSeenAnimation() {
  co_await engine::WaitForSecondsRealtime{0.4f};
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (float t = 0; t < 1;) {
      t += time().unscaledDeltaTime() / 0.4f;
      if (auto* glow = glowImage.get()) {
        const float w = glow->rect().width;
        glow->set_anchoredPosition(engine::Vec2(SmoothStep(-w, w, t), 0));
      }
      co_await engine::NextFrame{};
    }
  }
}

// ---- The screen ----

void QuestsPopup::Setup(IQuestsScene* tavernController) {
  QuestsModel* quests = QuestsModel::I();
  if (!quests) return;
  // Populate comes before MoveScroll because it sets the content's width, which the scroll
  // fraction is measured against.
  Populate(tavernController);
  if (auto* label = pointsLabel.get()) label->set_text(std::to_string(quests->QuestPoints));
  PlacePointBar(TrackX());
  MoveScroll();

  // A damaged save may hold fewer than four tasks: the rows without one stay hidden.
  auto& board = quests->Quests();
  engine::Handle<QuestsPopup> self(this);
  for (std::size_t i = 0; i < questTaskRenderers.size(); ++i) {
    QuestTaskRenderer* row = questTaskRenderers[i].get();
    if (!row) continue;
    QuestTaskData* task = i < board.size() ? board[i].get() : nullptr;
    row->object().SetActive(task != nullptr);
    if (!task) continue;
    // The callback outlives this call, so it holds the popup by handle and does nothing once the
    // popup is gone.
    row->Setup(task, [self](int amount, engine::Vec3 position) {
      if (auto* popup = self.get()) popup->CollectQuestPoints(amount, position);
    });
  }

  TutorialModel* tutorial = TutorialModel::I();
  TutorialController* hint = tavernController ? tavernController->Tutorial() : nullptr;
  if (tutorial && !tutorial->HasSeenQuestsTutorial) {
    for (auto& handle : questTaskRenderers) {
      QuestTaskRenderer* row = handle.get();
      if (!row || !row->taskData || !row->taskData->IsCompleted) continue;
      tutorial->HasSeenQuestsTutorial = true;
      if (hint) hint->DoQuestsPopupTutorial(row->PointsButton());
    }
  }
  quests->HighestQuestNumberSeen = quests->NumberOfQuestsEver;
}

// Adds a row for each reward whose type has a template and passes over the others. Rows are only
// added, so a second call would show the track twice.
void QuestsPopup::Populate(IQuestsScene* tavernController) {
  QuestsModel* quests = QuestsModel::I();
  engine::RectTransform* parent = itemsParent.get();
  if (!quests || !parent) return;
  for (const auto& entry : quests->QuestRewards()) {
    if (!entry) continue;
    using Type = QuestsData::QuestRewardType;
    const engine::Prefab* prefab = nullptr;
    switch (entry->Type) {
      case Type::Staff:
        prefab = itemStaffRenderer;
        break;
      case Type::Prop:
        prefab = itemPropRenderer;
        break;
      case Type::Money:
        prefab = itemCoinPrefab;
        break;
      case Type::FloorTile:
        prefab = itemFloorTileRenderer;
        break;
      case Type::Food:
        prefab = itemFoodRenderer;
        break;
      default:
        break;
    }
    if (!prefab) continue;
    engine::Object& rowObject = runtime().Instantiate(*prefab, &parent->object());
    QuestItemRenderer* row = rowObject.GetComponent<QuestItemRenderer>();
    if (!row) continue;
    // The row's class picks the static_cast of the entry, so the switch above has to pair each
    // entry type with a template of the same kind.
    if (auto* r = dynamic_cast<QuestItemStaffRenderer*>(row))
      r->Init(static_cast<QuestsData::QuestRewardStaff&>(*entry), tavernController);
    else if (auto* r = dynamic_cast<QuestItemPropRenderer*>(row))
      r->Init(static_cast<QuestsData::QuestRewardProp&>(*entry));
    else if (auto* r = dynamic_cast<QuestItemCoinRenderer*>(row))
      r->Init(static_cast<QuestsData::QuestRewardMoney&>(*entry));
    else if (auto* r = dynamic_cast<QuestItemTileRenderer*>(row))
      r->Init(static_cast<QuestsData::QuestRewardFloorTile&>(*entry));
    else if (auto* r = dynamic_cast<QuestItemFoodRenderer*>(row))
      r->Init(static_cast<QuestsData::QuestRewardFood&>(*entry));
    if (auto* rect = row->RectTransform())
      rect->set_anchoredPosition(
          engine::Vec2(static_cast<float>(entry->QuestPointsNeeded) * OnePointWidth, RowOffset));
    questRewards.emplace_back(row);
  }
  if (auto* content = contentPanel.get())
    content->set_sizeDelta(
        engine::Vec2(LastPoints() * OnePointWidth + LeftPadding + RightPadding, content->sizeDelta().y));
}

// Length of the track in points, taken from the last entry, so the rewards have to be in rising
// order. An empty track, or a null last entry, gives 0.
float QuestsPopup::LastPoints() const {
  const QuestsModel* quests = QuestsModel::I();
  if (!quests || quests->QuestRewards().empty() || !quests->QuestRewards().back()) return 0;
  return static_cast<float>(quests->QuestRewards().back()->QuestPointsNeeded);
}

// Stops at the end of the track: with the last reward at 50, 60 points give the same place as 50.
float QuestsPopup::TrackX() const {
  const QuestsModel* quests = QuestsModel::I();
  const float points = quests ? static_cast<float>(quests->QuestPoints) : 0;
  return std::clamp(points, 0.0f, LastPoints()) * OnePointWidth;
}

// x counts from the start of the track. The marker lies in the content and needs the padding
// added; the fill lies in the bar, which is already inset.
void QuestsPopup::PlacePointBar(float x) {
  if (auto* marker = pointsParent.get())
    marker->set_anchoredPosition(engine::Vec2(x + LeftPadding, marker->anchoredPosition().y));
  if (auto* fill = barFill.get()) {
    engine::RectTransform& r = fill->rectTransform();
    r.set_sizeDelta(engine::Vec2(x, r.sizeDelta().y));
  }
}

void QuestsPopup::MoveScroll() {
  const QuestsModel* quests = QuestsModel::I();
  if (!quests) return;
  // Aims at the first reward reached but not yet claimed, otherwise at the current points. With
  // the last reward at 50, 30 points and a reward waiting at 10 give 10 / 50 = 0.2.
  float target = static_cast<float>(quests->QuestPoints);
  for (const auto& entry : quests->QuestRewards()) {
    if (entry && !entry->IsClaimed && entry->QuestPointsNeeded <= quests->QuestPoints) {
      target = static_cast<float>(entry->QuestPointsNeeded);
      break;
    }
  }
  const float last = LastPoints();
  const float value = std::clamp(last > 0 ? target / last : 0.0f, 0.0f, 1.0f);
  engine::ScrollRect* scroll = scrollView.get();
  if (!scroll) return;
  if (engine::Scrollbar* bar = scroll->horizontalScrollbar())
    bar->set_value(value);
  else
    scroll->set_horizontalNormalizedPosition(value);
}

// Where the marker is now, in the space the tokens fly in. Gives (0, 0) when the marker or the
// panel is missing.
engine::Vec2 QuestsPopup::PointsParentInPanel() const {
  engine::Vec2 local(0);
  engine::RectTransform* marker = pointsParent.get();
  engine::RectTransform* panel = animationPanel.get();
  if (marker && panel)
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *panel, engine::RectTransformUtility::WorldToScreenPoint(*marker), local);
  return local;
}

void QuestsPopup::CollectQuestPoints(int amount, engine::Vec3 pointPosition) {
  QuestsModel* quests = QuestsModel::I();
  engine::RectTransform* panel = animationPanel.get();
  if (!quests || amount <= 0) return;
  // The interface is drawn in screen space: a position in it is its screen point.
  engine::Vec2 start(0);
  if (panel)
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *panel, engine::Vec2(pointPosition.x, pointPosition.y), start);
  // The model changes first: the label, TrackX and the bar's end are read from it later, and the
  // points count even if the screen closes during the flight.
  quests->AddQuestPoints(amount);
  if (pointsParentAnimation.running()) StopRoutine(pointsParentAnimation);
  // A token flies for 0.5 s and they leave 0.2 s apart. With 3, they land at about 0.5, 0.7 and
  // 0.9 s, and the bar moves from 0.5 to 0.9. The max gives a single point 0.2 s, as a duration of
  // 0 would be divided by.
  pointsParentAnimation =
      StartRoutine(AnimatePointParent(0.5f, 0.2f * static_cast<float>(std::max(amount - 1, 1))));
  if (panel && questPointPrefab) {
    for (int i = 0; i < amount; ++i) {
      engine::Object& token = runtime().Instantiate(*questPointPrefab, &panel->object());
      engine::Handle<engine::Image> image(token.GetComponent<engine::Image>());
      tokens_.push_back(image);
      // The delays run backwards: of 3 tokens the first made waits 0.4 s and the last leaves at
      // once.
      StartRoutine(AnimatePoints(image, start, static_cast<float>(amount - 1 - i) * 0.2f, 0.5f));
    }
  }
  for (auto& row : questRewards)
    if (QuestItemRenderer* r = row.get()) r->OnQuestPointsUpdated();
}

engine::Routine QuestsPopup::AnimatePoints(engine::Handle<engine::Image> point, engine::Vec2 startPos,
                                           float delay, float duration) {
  // point is the routine's own parameter and lives in its frame, so the reference holds across the
  // waits.
  auto place = [&point](engine::Vec2 at, float scaleAndAlpha) {
    engine::Image* image = point.get();
    if (!image) return;
    image->rectTransform().set_anchoredPosition(at);
    image->rectTransform().transform().set_localScale(engine::Vec3(scaleAndAlpha, scaleAndAlpha, 1));
    engine::Color c = image->color();
    c.a = scaleAndAlpha;
    image->set_color(c);
  };
  place(startPos, 1);
  if (engine::Image* image = point.get()) image->object().SetActive(true);
  co_await engine::WaitForSecondsRealtime{delay};
  SoundManager::PlayQuestPoint();
  for (float t = 0; t < 1;) {
    t += time().unscaledDeltaTime() / duration;
    if (t >= 1) break;
    // Asked anew each frame, because the marker moves while later tokens are still flying.
    const engine::Vec2 target = PointsParentInPanel();
    const float e = EaseInBack(t);
    const engine::Vec2 at(LerpUnclamped(startPos.x, target.x, e), LerpUnclamped(startPos.y, target.y, e));
    // Full size up to t 0.6; the factor 2.5 then spreads the remaining 0.4 over 0 to 1, so at 0.8
    // size and alpha are 0.75.
    place(at, t > 0.6f ? SmoothStep(1, 0.5f, (t - 0.6f) * 2.5f) : 1.0f);
    co_await engine::NextFrame{};
  }
  if (engine::Image* image = point.get()) image->object().SetActive(false);
}

engine::Routine QuestsPopup::AnimatePointParent(float delay, float duration) {
  // Read from the parts themselves, so after a stopped move the new one goes on from where they
  // stand.
  const float startX = pointsParent ? pointsParent->anchoredPosition().x - LeftPadding : 0;
  const float startWidth = barFill ? barFill->rectTransform().sizeDelta().x : 0;
  co_await engine::WaitForSecondsRealtime{delay};
  if (auto* label = pointsLabel.get(); label && QuestsModel::I())
    label->set_text(std::to_string(QuestsModel::I()->QuestPoints));
  const float end = TrackX();
  PlacePointBar(end);
  for (float t = 0; t < 1;) {
    t += time().unscaledDeltaTime() / duration;
    if (t >= 1) break;
    const float x = SmoothStep(startX, end, t);
    if (auto* marker = pointsParent.get())
      marker->set_anchoredPosition(engine::Vec2(x + LeftPadding, marker->anchoredPosition().y));
    if (auto* fill = barFill.get()) {
      engine::RectTransform& r = fill->rectTransform();
      r.set_sizeDelta(engine::Vec2(SmoothStep(startWidth, end, t), r.sizeDelta().y));
    }
    co_await engine::NextFrame{};
  }
  // The loop leaves at t 1 without drawing, so the end is set here.
  PlacePointBar(end);
}

engine::Routine QuestsPopup::StartTimeBulid() {
  // Stays set while a round waits. Clearing it at the end makes the next Update start another, so
  // the rounds repeat as long as the screen is open.
  IsOpenBulid = true;
  co_await engine::WaitForSecondsRealtime{RunForever::MoveWait()};
  AdMgrHelper::ShowADS(18);
  IsOpenBulid = false;
}

void QuestsPopup::Update() {
  if (!IsOpenBulid) adTimer_ = StartRoutine(StartTimeBulid());
}

void QuestsPopup::OnDestroy() {
  // A stopped routine doesn't reach its last line, so the flag is cleared here.
  if (adTimer_.running()) StopRoutine(adTimer_);
  IsOpenBulid = false;
  Popup::OnDestroy();
}
