/*
 * Keeps the roster screen in step with the staff records. Setup stores the scene, decides which
 * optional columns are visible and calls Refresh; later staff updates and language changes call
 * Refresh again through the subscriptions made in Awake. Refresh first brings the number of cards
 * in each column into line with the records and the cap, then hands records to cards in list
 * order, and last sizes the panels and writes the titles. Alongside this, Update keeps a timed ad
 * routine going, with IsOpenBulid as the flag shared between them, and locks the close button at
 * two tutorial steps.
 */
#include "game/staff/StaffPopup.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TutorialModel.h"
#include "game/progression/GuardPortrait.h"
#include "game/publisher/AdMgrHelper.h"
#include "game/publisher/RunForever.h"
#include "game/staff/StaffPortrait.h"
#include "game/ui/TextFormat.h"

namespace {

using Research = TechTreeModel::TechTreeResearchType;

// Also the distance between rows: a card is drawn 94 high in its row of 100. Three cards give a
// container of 300 and a panel of 330, while none or one falls back to the minimum of 130 and a
// panel of 160.
constexpr float kCardHeight = 100.0f;
constexpr float kMinContainer = 130.0f;
constexpr float kPanelExtra = 30.0f;

// The guard is not in Roles and yields -1, so a caller has to test the result before using it as
// an index.
int ColumnOf(StaffType role) {
  for (std::size_t i = 0; i < StaffPopup::Roles.size(); ++i)
    if (StaffPopup::Roles[i] == role) return static_cast<int>(i);
  return -1;
}

const char* TitleKey(StaffType role) {
  switch (role) {
    case StaffType::Bartender:
      return "staffPopup_bartenders";
    case StaffType::Waitress:
      return "staffPopup_waitresses";
    case StaffType::Chef:
      return "staffPopup_chefs";
    default:
      return "staffPopup_scientists";
  }
}

// A finished "unlimited" research takes the count out of that role's title. Scientists have no
// such research here, and without a tech tree the count stays visible.
bool CountShown(StaffType role) {
  const TechTreeModel* tree = TechTreeModel::I();
  if (!tree) return true;
  switch (role) {
    case StaffType::Bartender:
      return !tree->IsResearchDone(Research::UnlimitedBar);
    case StaffType::Waitress:
      return !tree->IsResearchDone(Research::UnlimitedWaitress);
    case StaffType::Chef:
      return !tree->IsResearchDone(Research::UnlimitedChef);
    default:
      return true;
  }
}

// The order of the children is the order of the rows: Refresh gives the nth record of a role to
// the nth card found here. Inactive cards are passed over because surplus ones are hidden before
// they are destroyed.
std::vector<StaffPortrait*> CardsIn(engine::RectTransform* container) {
  std::vector<StaffPortrait*> cards;
  if (!container) return cards;
  for (engine::Transform* child : container->transform().children())
    if (auto* card = child->object().GetComponent<StaffPortrait>(); card && child->object().activeSelf())
      cards.push_back(card);
  return cards;
}

// The anchors stretch the card along the container's top edge, so the -10 is relative to the
// container's width while the height is absolute. Index 2 lands at y = -200.
void PlaceCard(StaffPortrait& card, int index) {
  card.transform().set_localScale(engine::Vec3(1.0f));
  if (auto* r = card.GetComponent<engine::RectTransform>()) {
    r->SetAnchors(engine::Vec2(0, 1), engine::Vec2(1, 1));
    r->set_pivot(engine::Vec2(0.5f, 1));
    r->set_sizeDelta(engine::Vec2(-10, kCardHeight - 6));
    r->set_anchoredPosition(engine::Vec2(0, -kCardHeight * static_cast<float>(index)));
  }
}

void SetHeight(engine::RectTransform* r, float height) {
  if (r) r->set_sizeDelta(engine::Vec2(r->sizeDelta().x, height));
}

}  // namespace

// Without a tech tree the first three roles have a cap of 0, so Refresh offers no add card for
// them. Scientists and the guard do not depend on the tree object.
int StaffPopup::Cap(StaffType role) {
  const TechTreeModel* tree = TechTreeModel::I();
  switch (role) {
    case StaffType::Bartender:
      return tree ? tree->MaxBartenders() : 0;
    case StaffType::Waitress:
      return tree ? tree->MaxWaitresses() : 0;
    case StaffType::Chef:
      return tree ? tree->MaxChefs() : 0;
    case StaffType::Scientist:
      return TechTreeModel::MaxScientistsCount;
    case StaffType::Guard:
      return 1;
  }
  return 0;
}

// Both callbacks capture this, so the subscriptions are held in members and reset in OnDestroy.
void StaffPopup::Awake() {
  if (StaffModel* model = StaffModel::I())
    staffUpdated_ = model->OnStaffUpdated.Subscribe([this] { Refresh(); });
  languageChanged_ = LocalizationModel::I()->OnLanguageChanged.Subscribe([this] { Refresh(); });
}

void StaffPopup::OnDestroy() {
  staffUpdated_ = {};
  languageChanged_ = {};
  IsOpenBulid = false;
  Popup::OnDestroy();
}

void StaffPopup::Setup(IStaffScene* controller) {
  tavernController = engine::ComponentRefOf(controller);
  const TavernModel* tavern = TavernModel::I();
  if (auto* panel = guardPanel.get())
    panel->object().SetActive(tavern && tavern->HasSeenOneFullThiefSequence);
  const TechTreeModel* tree = TechTreeModel::I();
  if (auto* panel = columnPanels[3].get())
    panel->object().SetActive(tree && tree->IsResearchDone(Research::Scientists));
  // Has to come after the guard panel is switched on or off, because Refresh builds the guard tile
  // only while its container is active in the hierarchy.
  Refresh();
  if (StaffModel* model = StaffModel::I(); model && tree)
    model->LastSeenMaxStaffNumber = tree->MaxWaitresses() + tree->MaxBartenders() + tree->MaxChefs();
}

void StaffPopup::Refresh() {
  const StaffModel* model = StaffModel::I();
  if (!model || !cardTemplate) return;
  std::array<int, 4> counts{};
  for (const StaffInfo& info : model->StaffInfos)
    if (int column = ColumnOf(info.Type); column >= 0) ++counts[static_cast<std::size_t>(column)];

  std::array<std::vector<StaffPortrait*>, 4> columns;
  for (std::size_t c = 0; c < Roles.size(); ++c) {
    engine::RectTransform* container = cardContainers[c].get();
    if (!container) continue;
    const int cap = Cap(Roles[c]);
    // One extra card is the add card. Two records under a cap of 3 need three cards, and three
    // records under the same cap also need three, all filled.
    const int needed = counts[c] + (counts[c] < cap ? 1 : 0);
    std::vector<StaffPortrait*> cards = CardsIn(container);
    // Existing cards are reused; only the difference is removed from the end or added below.
    while (static_cast<int>(cards.size()) > needed) {
      // Hidden at once, so a second refresh in this frame no longer counts it.
      cards.back()->object().SetActive(false);
      runtime().Destroy(cards.back()->object());
      cards.pop_back();
    }
    while (static_cast<int>(cards.size()) < needed)
      cards.push_back(&runtime().InstantiateAs<StaffPortrait>(*cardTemplate, &container->object()));
    columns[c] = std::move(cards);
  }

  std::array<int, 4> next{};
  for (const StaffInfo& info : model->StaffInfos) {
    const int column = ColumnOf(info.Type);
    if (column < 0) continue;
    const auto c = static_cast<std::size_t>(column);
    // A column without a container has no cards, so its records are skipped here instead of
    // indexing an empty vector.
    if (next[c] >= static_cast<int>(columns[c].size())) continue;
    StaffPortrait& card = *columns[c][static_cast<std::size_t>(next[c])];
    PlaceCard(card, next[c]);
    card.Setup(tavernController.get(), &info, info.Type, false, true);
    ++next[c];
  }
  float highest = 0.0f;
  for (std::size_t c = 0; c < Roles.size(); ++c) {
    const int cap = Cap(Roles[c]);
    // Below the cap the last card was left over by the loop above, since one more was made than
    // there are records. The null record turns it into the add card.
    if (counts[c] < cap && !columns[c].empty()) {
      StaffPortrait& card = *columns[c].back();
      PlaceCard(card, static_cast<int>(columns[c].size()) - 1);
      card.Setup(tavernController.get(), nullptr, Roles[c], false, false);
    }
    const float container = std::max(kCardHeight * static_cast<float>(columns[c].size()), kMinContainer);
    SetHeight(cardContainers[c].get(), container);
    SetHeight(columnPanels[c].get(), container + kPanelExtra);
    highest = std::max(highest, container + kPanelExtra);
    if (auto* title = titles[c].get()) {
      std::string text = LocalizationModel::GetText(TitleKey(Roles[c]));
      text += ' ';
      if (CountShown(Roles[c])) text += TextFormat::Fraction(counts[c], cap);
      title->set_text(text);
    }
  }
  // The scrolled content grows with the columns; the view onto it keeps its place in the panel.
  if (auto* scroll = scrollView.get()) SetHeight(scroll->content(), highest + kPanelExtra);
  if (auto* label = totalSalariesLabel.get())
    label->set_text(TextFormat::Text("staffPopup_totalSalaries",
                                     TextFormat::NumberWithIcon(model->TotalSalaries(), "<sprite index=0>")));

  // The guard column: its one card, filled or empty.
  const GuardInfo* guard = model->GuardInfos.empty() ? nullptr : &model->GuardInfos.front();
  if (auto* title = guardTitle.get())
    title->set_text(LocalizationModel::GetText("staffPopup_guards") + " " +
                    TextFormat::Fraction(guard ? 1 : 0, 1));
  SetHeight(guardContainer.get(), kMinContainer);
  SetHeight(guardPanel.get(), kMinContainer + kPanelExtra);
  // A hidden guard column gets no new tile. Once made, the tile is found again by GuardCard and
  // only set up anew.
  if (engine::RectTransform* container = guardContainer.get();
      container && container->object().activeInHierarchy() && guardCardTemplate) {
    GuardPortrait* card = GuardCard();
    if (!card) card = &runtime().InstantiateAs<GuardPortrait>(*guardCardTemplate, &container->object());
    if (auto* r = card->GetComponent<engine::RectTransform>()) {
      r->SetAnchors(engine::Vec2(0, 1), engine::Vec2(1, 1));
      r->set_pivot(engine::Vec2(0.5f, 1));
      r->set_sizeDelta(engine::Vec2(-10, kMinContainer - 6));
      r->set_anchoredPosition(engine::Vec2(0, 0));
    }
    card->Setup(tavernController.component(), guard, StaffType::Guard, false, false);
  }
}

void StaffPopup::Update() {
  // The routine raises the flag before it waits and lowers it after the ad call, so a later Update
  // starts the next round.
  if (!IsOpenBulid) StartRoutine(StartTimeBulid());
  if (const TutorialModel* tutorial = TutorialModel::I(); tutorial && tutorial->IsRunning()) {
    if (engine::Button* close = CloseButton())
      close->set_interactable(!tutorial->IsAtStep(TutorialModel::Step::ClickToHireBartender) &&
                              !tutorial->IsAtStep(TutorialModel::Step::ClickToHireWaitress));
  }
}

GuardPortrait* StaffPopup::GuardCard() const {
  engine::RectTransform* container = guardContainer.get();
  if (!container) return nullptr;
  for (engine::Transform* child : container->transform().children())
    if (auto* card = child->object().GetComponent<GuardPortrait>()) return card;
  return nullptr;
}

engine::Routine StaffPopup::StartTimeBulid() {
  IsOpenBulid = true;
  // The interval is asked for anew each round, and the wait runs on real time, so a changed game
  // time scale does not stretch it.
  co_await engine::WaitForSecondsRealtime{RunForever::MoveWait()};
  AdMgrHelper::ShowADS(15);
  IsOpenBulid = false;
}

std::vector<StaffPortrait*> StaffPopup::Cards(StaffType role) const {
  if (role == StaffType::Guard) return {};
  const int column = ColumnOf(role);
  return column < 0 ? std::vector<StaffPortrait*>{}
                    : CardsIn(cardContainers[static_cast<std::size_t>(column)].get());
}

// With no bartender hired and a cap above zero, the front card is the add card, so the tutorial
// still gets a rectangle. An empty column gives an empty one.
engine::Rect StaffPopup::FirstBartender() const {
  std::vector<StaffPortrait*> cards = Cards(StaffType::Bartender);
  if (cards.empty()) return {};
  return cards.front()->GetComponent<engine::RectTransform>()->worldRect();
}

engine::Rect StaffPopup::FirstWaitress() const {
  std::vector<StaffPortrait*> cards = Cards(StaffType::Waitress);
  if (cards.empty()) return {};
  return cards.front()->GetComponent<engine::RectTransform>()->worldRect();
}
