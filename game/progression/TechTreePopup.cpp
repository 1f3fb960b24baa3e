/*
 * Lays out a map of research nodes and keeps it in step with TechTreeModel. The generator empties
 * the container, makes one view per node, then draws the lines once all views have their places,
 * because a line needs both of its ends. Each view takes its costs, progress and button states
 * from the model in Refresh, which the popup calls every frame, so clicks only change the model
 * and the next Refresh shows the result. On opening, the popup sets up its views before it picks a
 * scroll position, since that choice reads their data.
 */
#include "game/progression/TechTreePopup.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/GameDate.h"
#include "game/core/GameServices.h"
#include "game/core/LocalizationModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/RunForever.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"
#include "game/ui/Tooltips.h"

namespace {

using Kind = TechTreeResearchType;
using engine::Vec2;

// Switches the object only when its state differs, because Refresh calls this for several parts of
// each node every frame. A null object is skipped.
void Show(engine::Object* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

template <class T>
void Show(const engine::Handle<T>& component, bool on) {
  if (T* c = component.get()) Show(&c->object(), on);
}

// True only while a tutorial runs and stands at a step other than the allowed one; with no
// tutorial nothing is held back.
bool TutorialHoldsBack(TutorialModel::Step allowedStep) {
  const TutorialModel* tutorial = TutorialModel::I();
  return tutorial && tutorial->IsRunning() && tutorial->CurrentStep != allowedStep;
}

// "{count}{tag} " per guest class above 0, without the trailing space.
std::string CostText(const TechTreeData& counter) {
  // Tags and counts are matched by index, so both arrays must keep the same order. With 3 common,
  // 0 rare and 2 gold guests the text is "3<sprite index=1> 2<sprite index=2>"; with no guests
  // left it is empty.
  static constexpr const char* kTags[] = {"<sprite index=1>", "<sprite index=5>", "<sprite index=2>",
                                          "<sprite index=3>"};
  const int counts[] = {counter.CommonCustomersNeeded, counter.RareCustomersNeeded,
                        counter.GoldCustomersNeeded, counter.RoyalCustomersNeeded};
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (counts[i] > 0) text += engine::Format("{0}{1} ", counts[i], kTags[i]);
  }
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

}  // namespace

// ---- TechTreeRenderer ---------------------------------------------------------------------------

engine::RectTransform* TechTreeRenderer::ResearchButton() const {
  engine::Button* button = researchButton.get();
  if (!button) return nullptr;
  // The rect of the target graphic is preferred; a button without one gives its own rect.
  if (engine::Graphic* image = button->targetGraphic()) return &image->rectTransform();
  return &button->rectTransform();
}

std::string TechTreeRenderer::IconName(Kind kind) {
  return "TechTreeIcons/" + std::string(engine::EnumName(kind));
}

void TechTreeRenderer::SetData(Kind kind, float costLabelOffset, float lightBulbLabelOffset) {
  // The type must be set before Setup, which looks up the name, icon and data by it. Lines are
  // added by the generator only after this call, so clearing the list here loses none of the new
  // ones.
  type = kind;
  outgoingLines.clear();
  if (engine::Text* label = costLabel.get()) {
    engine::RectTransform& r = label->rectTransform();
    r.set_anchoredPosition(Vec2(r.anchoredPosition().x, costLabelOffset));
  }
  if (engine::Text* label = lightBulbLabel.get()) {
    engine::RectTransform& r = label->rectTransform();
    r.set_anchoredPosition(Vec2(r.anchoredPosition().x, lightBulbLabelOffset));
  }
  Setup();
}

void TechTreeRenderer::Setup() {
  const std::string name = TechTreeModel::GetTechName(type);
  if (engine::Text* label = nameLabel.get()) label->set_text(name);
  engine::UiContext* ui = GameServices::Current().ui;
  // A missing UI context leaves the sprite null too, so it ends in the same exception as a missing
  // icon.
  const engine::Sprite* sprite = ui ? ui->sprite(IconName(type)) : nullptr;
  if (!sprite) throw std::runtime_error(engine::Format("No icon for type {0}", engine::EnumName(type)));
  if (engine::Image* image = icon.get()) image->set_sprite(sprite);
  Refresh();
}

bool TechTreeRenderer::IsReadyForResearch() const {
  const TechTreeModel* model = TechTreeModel::I();
  // Judges the data stored by the last Refresh, so Setup or Refresh has to run before the answer
  // means anything.
  return model && model->IsReadyForResearch(data);
}

void TechTreeRenderer::SetLineColours(bool done) {
  const VisualSettings* visuals = VisualSettings::I();
  if (!visuals) return;
  // The lines in this list start at this node, so their colour tells whether this prerequisite is
  // done, not whether the node at the far end is.
  for (const auto& handle : outgoingLines) {
    if (engine::UiPolyline* line = handle.get())
      line->set_color(done ? visuals->UpgradeGreen : visuals->BoboGray);
  }
}

void TechTreeRenderer::Refresh() {
  data = TechTreeModel::GetData(type);
  const TechTreeModel* model = TechTreeModel::I();
  const VisualSettings* visuals = VisualSettings::I();
  Show(infoButton.get(),
       type == Kind::Kitchen || type == Kind::Events || type == Kind::Hotel || type == Kind::RefillBarrels);

  // A finished node hides its costs and buttons and returns early, so the progress and tooltip
  // steps below are skipped for it.
  if (model && model->IsResearchDone(type)) {
    if (engine::Image* fill = fillImage.get()) fill->set_fillAmount(1.0f);
    Show(costLabel, false);
    Show(lightBulbLabel, false);
    Show(researchButton, false);
    Show(stopButton.get(), false);
    SetLineColours(true);
    if (engine::Text* label = nameLabel.get(); label && visuals) label->set_color(visuals->BoboGray);
    return;
  }

  Show(costLabel, true);
  Show(lightBulbLabel, true);
  const bool inProgress =
      model && model->IsResearchInProgress() && model->TechResearchInProgress->Type == type;
  // The labels count down from the model's own copy when this research is running or was stopped
  // part way, and from the tree's data otherwise. The pointer refers into the model or into data,
  // so it is used only within this call.
  const TechTreeData* counter = &data;
  if (inProgress) {
    counter = &*model->TechResearchInProgress;
  } else if (model) {
    for (const TechTreeData& stopped : model->StoppedResearches) {
      if (stopped.Type == type) {
        counter = &stopped;
        break;
      }
    }
  }
  const int bulbs = counter->LightBulbsNeeded;
  const std::array<int, 5> counts = {counter->CommonCustomersNeeded, counter->RareCustomersNeeded,
                                     counter->GoldCustomersNeeded, counter->RoyalCustomersNeeded, bulbs};
  // The remembered counts start at -1, so the first pass with counts of 0 or more always writes
  // the texts; after that only a changed count does.
  if (counts != shownCounts_) {
    shownCounts_ = counts;
    if (engine::Text* label = costLabel.get()) label->set_text(CostText(*counter));
    if (engine::Text* label = lightBulbLabel.get()) {
      label->set_text(bulbs > 0 ? engine::Format("{0}<sprite index=12>", bulbs) : std::string());
      // With no bulbs to pay the label is empty, and it must not catch the pointer either.
      label->set_raycastTarget(bulbs > 0);
    }
  }
  Show(researchButton, IsReadyForResearch());
  if (engine::Image* fill = fillImage.get()) {
    // A node that is not running shows how far its stopped research got; without a model the bar
    // is empty.
    fill->set_fillAmount(inProgress ? model->GetNormalizedProgress()
                         : model    ? model->GetNormalizedProgressForStoppedResearch(type)
                                    : 0.0f);
  }
  if (engine::Text* label = nameLabel.get(); label && visuals) {
    label->set_color(inProgress ? visuals->UpgradeGreen : visuals->BoboGray);
  }
  Show(stopButton.get(), inProgress);
  SetLineColours(false);

  // The tooltip texts are filled in once per view, on its first Refresh while the research is not
  // done.
  if (!hasInitializedTooltips) {
    hasInitializedTooltips = true;
    if (Quillnote* note = customersTooltip.get())
      note->infoLeft = VisualSettings::GetCustomersTooltipMessage();
    if (Quillnote* note = lightBulbTooltip.get()) {
      note->infoLeft = engine::Format(LocalizationModel::GetText("tooltip_lightBulbs"), "<sprite index=12>");
    }
  }
}

void TechTreeRenderer::OnResearchClick() {
  // A click at the wrong tutorial step is dropped before the sound plays.
  if (TutorialHoldsBack(TutorialModel::Step::ResearchKitchen)) return;
  SoundManager::PlayButtonClick();
  if (TechTreeModel* model = TechTreeModel::I()) model->StartResearch(data);
  // Refreshes at once, so the buttons match the model without waiting for the popup's next Update.
  Refresh();
}

void TechTreeRenderer::StopResearch() {
  // Stops whichever research is running, without looking at this node's type. That fits because
  // Refresh shows the stop button only on the running node, and the popup's next Update redraws
  // it.
  if (TechTreeModel* model = TechTreeModel::I()) model->StopResearch();
  SoundManager::PlayButtonClick();
}

void TechTreeRenderer::OnInfoButtonClick() {
  SoundManager::PlayButtonClick();
  // These four kinds are the ones for which Refresh shows the info button; a new kind with an
  // explanation has to be added in both places.
  switch (type) {
    case Kind::Kitchen:
      PopupUtility::OpenKitchenExplainPopup(false, true);
      break;
    case Kind::Events:
      PopupUtility::OpenEventsExplainPopup(false, true);
      break;
    case Kind::Hotel:
      PopupUtility::OpenHotelExplainPopup(false, true);
      break;
    case Kind::RefillBarrels:
      PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                     LocalizationModel::GetText("messagePopup_barrelAutoRefillInfo"), true);
      break;
    default:
      break;
  }
}

// ---- TechTreePopup ------------------------------------------------------------------------------

engine::RectTransform* TechTreePopup::KitchenResearchButton() const {
  // Relies on the views being in node order, with the kitchen as the first node of the tree.
  if (renderers.empty() || !renderers.front()) return nullptr;
  return renderers.front()->ResearchButton();
}

float TechTreePopup::ScrollValueFor(const engine::RectTransform& rect) const {
  const engine::RectTransform* view = scrollViewRect.get();
  const engine::RectTransform* map = container.get();
  if (!view || !map) return 1.0f;
  const float w = view->rect().width;
  const float c = map->rect().width;
  if (c - w <= 0.0f) return 1.0f;  // the whole map is in view
  // Puts the rect in the middle of the view as far as the map's ends allow. With a view 800 wide,
  // a map 1800 wide and x = 900 this gives (900 - 400) / 1000 = 0.5; an x below 400 clamps to 0.
  return std::clamp((rect.anchoredPosition().x - w / 2) / (c - w), 0.0f, 1.0f);
}

void TechTreePopup::SetScrollValue(float value) {
  engine::ScrollRect* scroll = scrollView.get();
  if (!scroll) return;
  // The scrollbar is optional, so the scroll rect's own position is set as well.
  if (engine::Scrollbar* bar = scroll->horizontalScrollbar()) bar->set_value(value);
  scroll->set_horizontalNormalizedPosition(value);
}

void TechTreePopup::MoveScroll(const engine::RectTransform& rect) {
  SetScrollValue(ScrollValueFor(rect));
}

void TechTreePopup::ScrollToOpeningPosition() {
  const TechTreeModel* model = TechTreeModel::I();
  if (model && model->IsResearchInProgress()) {
    for (const auto& handle : renderers) {
      if (handle && handle->Type() == model->TechResearchInProgress->Type && handle->RectTransform()) {
        MoveScroll(*handle->RectTransform());
        return;
      }
    }
  }
  // The comparison is strict, so of two ready views at the same x the earlier one in the list is
  // taken.
  const TechTreeRenderer* leftmost = nullptr;
  for (const auto& handle : renderers) {
    const TechTreeRenderer* view = handle.get();
    if (!view || !view->RectTransform() || !view->IsReadyForResearch()) continue;
    if (!leftmost ||
        view->RectTransform()->anchoredPosition().x < leftmost->RectTransform()->anchoredPosition().x)
      leftmost = view;
  }
  if (leftmost) {
    MoveScroll(*leftmost->RectTransform());
    return;
  }
  SetScrollValue(1.0f);
}

void TechTreePopup::Start() {
  for (const auto& handle : renderers) {
    if (TechTreeRenderer* view = handle.get()) view->Setup();
  }
  ScrollToOpeningPosition();
}

void TechTreePopup::Update() {
  for (const auto& handle : renderers) {
    if (TechTreeRenderer* view = handle.get()) view->Refresh();
  }
  // The close button is touched only while a tutorial runs, and is then usable only at the
  // CloseTechTree step.
  if (engine::Button* close = CloseButton(); close && TutorialModel::I() && TutorialModel::I()->IsRunning()) {
    close->set_interactable(!TutorialHoldsBack(TutorialModel::Step::CloseTechTree));
  }
  // The flag is cleared after each advert, so a new wait begins for as long as the screen stays
  // open.
  if (!IsOpenBulid && !isClosing) StartRoutine(StartTimeBulid());
}

engine::Routine TechTreePopup::StartTimeBulid() {
  // Set before the wait, so that Update does not start a second timer in the meantime.
  IsOpenBulid = true;
  co_await engine::WaitForSecondsRealtime{RunForever::MoveWait()};
  // The popup may have begun to close during the wait; then no advert is shown.
  if (isClosing) co_return;
  AdMgrHelper::ShowADS(21);
  IsOpenBulid = false;
}

// ---- TechTreeGenerator --------------------------------------------------------------------------

void TechTreeGenerator::DestroyAll(engine::RectTransform& content) {
  // The children are gathered first, because destroying one at once changes the list being walked.
  std::vector<engine::Object*> children;
  for (engine::Transform* child : content.transform().children())
    children.push_back(&child->object());
  for (engine::Object* child : children)
    content.runtime().DestroyImmediate(*child);
}

void TechTreeGenerator::GenerateTechTree(TechTreePopup& popup,
                                         AllSavableModels::TavernType tavernType) const {
  GenerateTechTree(popup, GameDate::ReadAllTechs(tavernType));
}

namespace {

// Stands in for the line template when the generator has none.
engine::UiPolyline& PlainLine(engine::Object& container) {
  engine::Object& object = container.runtime().CreateObject("Line", &container);
  object.AddComponent<engine::RectTransform>();
  auto& line = object.AddComponent<engine::UiPolyline>();
  line.set_thickness(4);
  return line;
}

engine::UiPolyline& NewLine(TechTreeGenerator::LineTemplate linePrefab, engine::RectTransform& container,
                            Vec2 at, std::vector<Vec2> points) {
  engine::UiPolyline& line = (linePrefab ? linePrefab : &PlainLine)(container.object());
  engine::RectTransform& rect = line.rectTransform();
  // Anchored to the middle of the container's left edge with zero size, so the points count from
  // the given position.
  rect.SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
  rect.set_pivot(Vec2(0, 0.5f));
  rect.set_sizeDelta(Vec2(0, 0));
  rect.set_anchoredPosition(at);
  line.set_points(std::move(points));
  if (const VisualSettings* visuals = VisualSettings::I()) line.set_color(visuals->BoboGray);
  // Lines run under the node views.
  line.object().transform().SetAsFirstSibling();
  return line;
}

}  // namespace

void TechTreeGenerator::GenerateTechTree(TechTreePopup& popup, const std::vector<TechTreeData>& nodes) const {
  engine::RectTransform* content = popup.Container();
  if (!content || !rendererPrefab)
    throw std::logic_error("The research screen has no container or node view");
  DestroyAll(*content);
  // The old views were just destroyed, so their handles go too; the line loop below needs
  // renderers[i] to belong to nodes[i].
  popup.renderers.clear();

  float w = 0;
  int lastColumn = 0;
  for (const TechTreeData& node : nodes) {
    TechTreeRenderer& view = rendererPrefab(content->object());
    // The template has to set rectTransform itself, as it is used right away.
    engine::RectTransform& rect = *view.RectTransform();
    rect.transform().set_localScale(engine::Vec3(1, 1, 1));
    rect.set_anchoredPosition(Vec2(static_cast<float>(node.Column) * ColumnWidth + PaddingLeft,
                                   static_cast<float>(node.Row) * RowHeight));
    // Both start at 0, so the cost label sits at 50 or higher and the bulb label at 25 or lower.
    // Line ends at -1 and 1 give 1 * 15 + 50 = 65 and -1 * 15 + 25 = 10, using the same 15 units
    // per step as the lines.
    int highest = 0, lowest = 0;
    for (int end : node.RequirementEndPos) {
      highest = std::max(highest, end);
      lowest = std::min(lowest, end);
    }
    view.SetData(node.Type, static_cast<float>(highest) * 15 + 50, static_cast<float>(lowest) * 15 + 25);
    popup.renderers.emplace_back(&view);
    // The width of the last view stands for all of them in the line positions below, so the
    // template must give every view the same width.
    w = rect.sizeDelta().x;
    lastColumn = std::max(lastColumn, node.Column);
  }
  // Wide enough for the last column and both paddings: with 5 as the last column, 5 * 175 + 100 +
  // 75 = 1050. The height is kept.
  content->set_sizeDelta(Vec2(static_cast<float>(lastColumn) * ColumnWidth + PaddingLeft + PaddingRight,
                              content->sizeDelta().y));

  // The lead-in ends at the left edge of a view in column 0, whose centre lies at PaddingLeft.
  NewLine(linePrefab, *content, Vec2(0, 0), {Vec2(15, 0), Vec2(PaddingLeft - w / 2, 0)});
  auto viewOf = [&](Kind kind) -> TechTreeRenderer* {
    TechTreeRenderer* found = nullptr;
    for (const auto& handle : popup.renderers) {
      if (handle && handle->Type() == kind) found = handle.get();  // the last one wins
    }
    return found;
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TechTreeData& node = nodes[i];
    TechTreeRenderer& view = *popup.renderers[i];
    const Vec2 at = view.RectTransform()->anchoredPosition();
    for (std::size_t k = 0; k < node.TechRequirements.size(); ++k) {
      TechTreeRenderer* prerequisite = viewOf(node.TechRequirements[k]);
      // A requirement without a view gets no line.
      if (!prerequisite) continue;
      const Vec2 from = prerequisite->RectTransform()->anchoredPosition();
      // Start and end positions missing from a shorter list count as 0.
      const float s =
          k < node.RequirementStartPos.size() ? static_cast<float>(node.RequirementStartPos[k]) : 0;
      const float e = k < node.RequirementEndPos.size() ? static_cast<float>(node.RequirementEndPos[k]) : 0;
      // With views 80 wide, one column and one row apart (dx 175, dy 100), s = 1 and e = -1, the
      // line starts at the prerequisite's right edge and runs (0, 15), (20, 15), (35, 85), (95,
      // 85). Its last x is 175 - 80 = 95, which is the left edge of the dependent view.
      const float dy = at.y - from.y, dx = at.x - from.x;
      engine::UiPolyline& line =
          NewLine(linePrefab, *content, Vec2(from.x + w / 2, from.y),
                  {Vec2(0, 15 * s), Vec2(20, 15 * s), Vec2(35, dy + 15 * e), Vec2(dx - w, dy + 15 * e)});
      prerequisite->outgoingLines.emplace_back(&line);
    }
  }
  // The Refresh inside SetData ran before any line existed, so a second one is needed.
  for (const auto& handle : popup.renderers)
    handle->Refresh();  // the lines take their colours

  // A researchable kind the player could never reach means the screen and the tree disagree.
  for (Kind kind : TechTreeModel::GetAllTechTypesInUse()) {
    // Checked last, so the popup is already laid out when this throws.
    if (!viewOf(kind))
      throw std::runtime_error(engine::Format("No view for type {0}", engine::EnumName(kind)));
  }
}
