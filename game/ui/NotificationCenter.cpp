/*
 * Collects the tavern's current problems as text rows and shows them in a panel that folds.
 * Refresh starts from nothing each time: it runs the checks in a fixed order, Add stores the text
 * of those that fit and counts them all, and the rows, the labels and the panel height are then
 * set from the result. OnMinimizeClick folds or unfolds the panel through MinimizeAnimation, which
 * has sole control of the height while isAnimationInProgress is set. Init has to provide the scene
 * first, since without one no check runs.
 */
#include "game/ui/NotificationCenter.h"

#include "engine/core/Object.h"
#include "engine/io/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/DrinksModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/ui/Popup.h"
#include "game/ui/TextFormat.h"

namespace {
void SetActive(engine::Object* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
// Refresh runs often with the same result, so a label is touched only when its text differs.
void SetText(engine::Text* label, const std::string& text) {
  if (label && label->text() != text) label->set_text(text);
}
}  // namespace

// The text can change while the row stays visible, so it is compared before the early return.
void NotificationRenderer::Show(const std::string& text) {
  if (auto* l = label.get()) {
    if (l->text() != text) l->set_text(text);
  }
  if (shown_) return;
  shown_ = true;
  if (auto* i = icon.get()) i->object().SetActive(true);
  if (auto* l = label.get()) l->object().SetActive(true);
}

void NotificationRenderer::Hide() {
  // shown_ starts as true, so the first Hide from Init really switches the objects off.
  if (!shown_) return;
  shown_ = false;
  if (auto* i = icon.get()) i->object().SetActive(false);
  if (auto* l = label.get()) l->object().SetActive(false);
}

void NotificationCenter::SetHeight(float height) {
  if (auto* h = holder.get()) {
    if (h->sizeDelta().y != height) h->set_sizeDelta(engine::Vec2(h->sizeDelta().x, height));
  }
}

void NotificationCenter::Init(HudSceneRef tavern) {
  scene = tavern;
  isMinimized = false;
  SetText(minimizeLabel.get(), "-");
  SetHeight(UnfoldedHeight);
  for (auto& r : notificationRenderers) {
    if (r) r->Hide();
  }
  rowTexts_.assign(notificationRenderers.size(), std::string());
  rowUsed_.assign(notificationRenderers.size(), false);
}

// count_ rises even when no row is left, which is how Refresh knows the overflow: with 5 rows, the
// seventh warning stores no text but makes count_ 7.
void NotificationCenter::Add(std::string_view key) {
  if (static_cast<std::size_t>(count_) < rowTexts_.size()) {
    rowTexts_[static_cast<std::size_t>(count_)] = LocalizationModel::GetText(key);
    rowUsed_[static_cast<std::size_t>(count_)] = true;
  }
  ++count_;
}

template <class Arg>
void NotificationCenter::Add(std::string_view key, const Arg& arg) {
  if (static_cast<std::size_t>(count_) < rowTexts_.size()) {
    std::string& text = rowTexts_[static_cast<std::size_t>(count_)];
    // The row's string is cleared and refilled in place, so its memory is reused from frame to
    // frame.
    text.clear();
    engine::FormatTo(text, LocalizationModel::GetText(key), arg);
    rowUsed_[static_cast<std::size_t>(count_)] = true;
  }
  ++count_;
}

void NotificationCenter::Refresh() {
  // The renderer list may have changed since Init, and the loops below index all three vectors
  // alike.
  if (rowTexts_.size() != notificationRenderers.size()) {
    rowTexts_.assign(notificationRenderers.size(), std::string());
    rowUsed_.assign(notificationRenderers.size(), false);
  }
  std::fill(rowUsed_.begin(), rowUsed_.end(), false);
  count_ = 0;
  const IHudScene* s = scene.get();
  // In other modes, or without a scene, the count stays 0, so the rows and the minimize button
  // disappear.
  if (s && s->ActiveMode() == CameraMode::Normal) {
    const TavernModel* tavern = TavernModel::I();
    if (const DrinksModel* drinks = DrinksModel::I()) {
      for (const DrinksModel::BarInfo& bar : drinks->BarInfos) {
        // One drink at 0 is enough for the warning, and a bar gives at most one. A bar without
        // drinks gives none.
        bool empty = false;
        for (const auto& drink : bar.DrinkInfos)
          empty = empty || drink.Amount == 0;
        if (!empty) continue;
        const PropState* state = tavern ? tavern->GetPropState(bar.Id) : nullptr;
        // Levels count from 0 but are shown from 1. A prop without a state is reported as on level
        // 1.
        Add("notification_barEmpty", (state ? state->Level : 0) + 1);
      }
    }
    const StaffModel* staff = StaffModel::I();
    if (staff) {
      for (const StaffInfo& info : staff->StaffInfos) {
        if (!StaffModel::IsStaffInDangerOfLeaving(info)) continue;
        // A name is shown as typed; one without '<' holds no tag and needs no copy each frame.
        if (info.Name.find('<') == std::string::npos) {
          Add("notification_staffUnhappy", std::string_view(info.Name));
        } else {
          Add("notification_staffUnhappy", TextFormat::Plain(info.Name));
        }
      }
    }
    const FoodsModel* foods = FoodsModel::I();
    if (foods) {
      for (const FoodsModel::CrateInfo& crate : foods->CrateInfos) {
        // Only the four basic ingredients count, and only when foods says they are needed, so an
        // unused empty ingredient raises nothing.
        bool empty = false;
        for (const auto& ingredient : crate.Ingredients) {
          const bool basic =
              ingredient.Type == IngredientType::Wheat || ingredient.Type == IngredientType::Fruit ||
              ingredient.Type == IngredientType::Vegetable || ingredient.Type == IngredientType::Meat;
          if (basic && ingredient.Amount == 0 && foods->IsIngredientNeeded(ingredient.Type)) empty = true;
        }
        if (!empty) continue;
        const PropState* state = tavern ? tavern->GetPropState(crate.Id) : nullptr;
        Add("notification_crateEmpty", (state ? state->Level : 0) + 1);
      }
    }
    bool scientist = false;
    if (staff) {
      for (const StaffInfo& info : staff->StaffInfos)
        scientist = scientist || info.Type == StaffType::Scientist;
    }
    // A single placed prop of either id is enough to prevent the warning.
    if (scientist && tavern && tavern->GetCountForPrefabId(1103) == 0 &&
        tavern->GetCountForPrefabId(1124) == 0)
      Add("notification_noBookshelf");
    const TechTreeModel* research = TechTreeModel::I();
    if (research && research->IsKitchenUnlocked()) {
      // An empty menu is reported only if there is an unlocked food to put on it.
      if (foods && !foods->IsAnyFoodSelectedInMenu() && foods->UnlockedFoodCount > 0)
        Add("notification_menuEmpty");
      using Kind = TavernData::KitchenPropType;
      const int counters = s->CountPlacedKitchenProps(Kind::Counter);
      const int shelves = s->CountPlacedKitchenProps(Kind::PlateShelf);
      const int crates = s->CountPlacedKitchenProps(Kind::Crate);
      // A missing kind is reported only once another of the three is placed, so an untouched
      // kitchen stays quiet. With one shelf and nothing else, both the counter and the crate are
      // reported.
      if (counters == 0 && (shelves > 0 || crates > 0)) Add("notification_noKitchenCounter");
      if (shelves == 0 && (crates > 0 || counters > 0)) Add("notification_noPlateShelf");
      if (crates == 0 && (shelves > 0 || counters > 0)) Add("notification_noCrate");
    }
  }
  // Rows fill in the order of the checks above, so when there are too many warnings the later
  // checks are the ones without a row.
  for (std::size_t i = 0; i < notificationRenderers.size(); ++i) {
    NotificationRenderer* row = notificationRenderers[i].get();
    if (!row) continue;
    if (rowUsed_[i]) {
      row->Show(rowTexts_[i]);
    } else {
      row->Hide();
    }
  }
  const int rows = static_cast<int>(notificationRenderers.size());
  line_.clear();
  // With 5 rows and 7 warnings the label reports 2 more; otherwise it is emptied.
  if (count_ > rows)
    engine::FormatTo(line_, LocalizationModel::GetText("notification_extraNotifications"), count_ - rows);
  SetText(bonusNotificationsCount.get(), line_);
  // Three warnings need 3 * 50 = 150. Once some don't fit, the full 280 is used, which leaves
  // space beyond the rows.
  maxHolderSize = count_ > rows ? UnfoldedHeight : static_cast<float>(count_) * RowHeight;
  // The height is kept up to date even while folded, as the next unfolding aims for it, but it is
  // applied only when neither folding nor the animation controls the panel.
  if (!isMinimized && !isAnimationInProgress) SetHeight(maxHolderSize);
  line_.clear();
  if (count_ > 0 && isMinimized)
    engine::FormatTo(
        line_,
        LocalizationModel::GetText(count_ == 1 ? "notification_oneWarning" : "notification_numberOfWarnings"),
        count_);
  SetText(totalNotifications.get(), line_);
  if (auto* b = minimizeButton.get()) {
    if (engine::Image* image = b->image()) SetActive(&image->object(), count_ > 0);
  }
  if (auto* l = minimizeLabel.get()) SetActive(&l->object(), count_ > 0);
}

void NotificationCenter::OnMinimizeClick() {
  // Two animations would both write the height. The new one starts from the height reached so far,
  // so a click midway reverses without a jump.
  if (minimizeAnimation) StopRoutine(minimizeAnimation);
  // The target depends on the state before the click, so isMinimized may flip only after this.
  minimizeAnimation = StartRoutine(MinimizeAnimation(isMinimized ? maxHolderSize : 0.0f));
  isMinimized = !isMinimized;
  SetText(minimizeLabel.get(), isMinimized ? "+" : "-");
}

// Takes 0.3 seconds of unscaled time, so it also runs while the game is paused. Folding from 280
// to 0 passes 140 at the halfway point. The target is fixed at the click; if the warnings change
// meanwhile, the next Refresh after the end corrects the height.
engine::Routine NotificationCenter::MinimizeAnimation(float target) {
  isAnimationInProgress = true;
  const float start = holder ? holder->sizeDelta().y : 0.0f;
  float v = 0;
  while (true) {
    v += time().unscaledDeltaTime() / 0.3f;
    SetHeight(Popup::SmoothStep(start, target, v));
    co_await engine::NextFrame{};
    // Tested after the wait, so the step that reaches the exact target is shown for a frame before
    // the flag is released.
    if (v >= 1.0f) break;
  }
  isAnimationInProgress = false;
}
