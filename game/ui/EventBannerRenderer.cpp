/*
 * Builds and fills the card that shows one date of the event calendar, either as an empty day or
 * as a party with guests, reward, requirements and drinks. Template creates the object tree and
 * stores handles to its parts in the banner; Setup then keeps the party and the callbacks,
 * switches the parts on or off and writes their contents. The button handlers later work from that
 * stored data, so Setup has to come first. Update only swaps the shadow for a glow while a
 * clickable card lies under the pointer.
 */
#include "game/ui/EventBannerRenderer.h"

#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "game/core/DateTimeUtil.h"
#include "game/core/DrinksModel.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/LocalizationModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TextPlaceholders.h"
#include "game/core/TimeModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/Card3DEffect.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"
#include "game/ui/UiBuild.h"

namespace {

using engine::Vec2;

// Inline sprite tags: the labels that show them need rich text switched on, as the templates below
// do.
constexpr const char* kCoin = "<sprite index=0>";
constexpr const char* kPrestige = "<sprite index=6>";

// GuestsText ends each entry with a space; this takes the last one off so that the centred text
// does not sit off the middle.
std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r'))
    s.pop_back();
  return s;
}

// The fixed grey stands in when there is no catalogue.
engine::Color Grey() {
  const VisualSettings* catalogue = VisualSettings::I();
  return catalogue ? catalogue->BoboGray : engine::Color(0.69f, 0.69f, 0.69f, 1);
}

// Red marks a requirement that is not met. Without a catalogue an unmet one is grey as well, so
// the colour alone then tells nothing.
engine::Color RedOrGrey(bool isMet) {
  const VisualSettings* catalogue = VisualSettings::I();
  if (isMet || !catalogue) return Grey();
  return catalogue->Red;
}

// Without a clock no date counts as today.
bool IsToday(int dateId) {
  const TimeModel* time = TimeModel::I();
  return time && time->CurrentDateId == dateId;
}

// Compares with the object's own flag, not with whether its parents are shown, and skips the call
// when nothing would change. A null object is ignored, so callers may pass parts that were not
// built.
void SetActive(engine::Object* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

void SetActive(const engine::Handle<engine::Object>& o, bool on) {
  SetActive(o.get(), on);
}

const engine::Sprite* SpriteNamed(const std::string& name) {
  return UiBuild::Context().sprite(name);
}

}  // namespace

// ---- EventRequirementRenderer ------------------------------------------------------------------

void EventRequirementRenderer::Show(const std::string& sprite, Vec2 position, const std::string& amount,
                                    bool isMet) {
  // Common end of the three SetupAs methods: they work out the sprite, its offset, the text and
  // whether the need is met, and this writes them to whichever parts exist.
  if (engine::Image* image = icon.get()) {
    image->set_sprite(SpriteNamed(sprite));
    image->rectTransform().set_anchoredPosition(position);
  }
  if (engine::Text* label = amountLabel.get()) {
    label->set_text(amount);
    label->set_color(RedOrGrey(isMet));
  }
}

void EventRequirementRenderer::SetupAsPrestige(int amount) {
  // Compares the tavern's quality with the amount; the label shows the amount needed and the
  // tooltip shows what the tavern has. Example: quality 40 against 50 gives a red "50". Without a
  // tavern model the quality counts as 0.
  const TavernModel* tavern = TavernModel::I();
  const int quality = tavern ? tavern->GetQuality() : 0;
  if (Quillnote* tip = tooltip.get()) {
    // Switched on again because SetupAsRecipe turns the tooltip off on the same kind of entry.
    tip->set_enabled(true);
    tip->infoLeft = TextFormat::Text("eventBigBanner_requirement_tooltip", quality, kPrestige);
  }
  Show(prestigeSprite, Vec2(0, 0), std::to_string(amount), quality >= amount);
}

void EventRequirementRenderer::SetupAsIngredient(::IngredientType ingredient, int amount) {
  // Works like the prestige entry, with the total stock of the ingredient in place of the quality.
  // Without a foods model the stock counts as 0.
  const FoodsModel* foods = FoodsModel::I();
  const int total = foods ? foods->GetTotalIngredients(ingredient) : 0;
  if (Quillnote* tip = tooltip.get()) {
    tip->set_enabled(true);
    tip->infoLeft = TextFormat::Text("eventBigBanner_requirement_tooltip", total,
                                     TextPlaceholders::IngredientToPlaceholderString(ingredient));
  }
  // The sprite's name is built from the enum's name, so renaming an IngredientType value also
  // changes which sprite is looked up.
  Show("Ingredient" + std::string(engine::EnumName(ingredient)), Vec2(0, 0), std::to_string(amount),
       total >= amount);
}

void EventRequirementRenderer::SetupAsRecipe(::FoodType foodType) {
  // A recipe is either locked or not, with no amount to explain, so the entry has no tooltip.
  if (Quillnote* tip = tooltip.get()) tip->set_enabled(false);
  const QuestsModel* quests = QuestsModel::I();
  // Without a quests model the recipe counts as unlocked, the opposite of the other two entries,
  // where a missing model counts as having nothing.
  const bool locked = quests && quests->IsFoodLocked(foodType);
  Show("FoodIcons/" + std::string(engine::EnumName(foodType)), Vec2(0, -6.5f),
       LocalizationModel::GetText("eventBigBanner_requirement_recipe"), !locked);
}

// ---- EventBannerRenderer: texts ------------------------------------------------------------------

std::string EventBannerRenderer::EmptyDayTitle(int dateId, bool isToday) {
  // The breaks put weekday, date and the small note on rows of their own below an empty first row.
  // Only the weekday carries a colour tag; the other rows take the label's colour, which Setup
  // sets to grey.
  return "\n<color=" + std::string(isToday ? TodayColor : OtherDayColor) + ">" +
         DateTimeUtil::DayOfTheWeek(dateId) + "</color>\n" + DateTimeUtil::DateIdToHumanReadable(dateId) +
         "\n<size=14>" + LocalizationModel::GetText("event_noEventPlanned") + "</size>";
}

// Lists the guest classes that have at least one guest. Example: 3 rare, 0 gold and 1 royal guests
// give "3<sprite index=5> 1<sprite index=3>".
std::string EventBannerRenderer::GuestsText(const PartyData& party) {
  const std::pair<int, const char*> classes[] = {{party.NumberOfRareGuests(), "<sprite index=5>"},
                                                 {party.NumberOfGoldGuests(), "<sprite index=2>"},
                                                 {party.NumberOfRoyalGuests(), "<sprite index=3>"}};
  std::string text;
  for (const auto& [count, icon] : classes)
    if (count > 0) text += engine::Format("{0}{1} ", count, icon);
  return TrimEnd(text);
}

std::string EventBannerRenderer::RewardText(const PartyData& party) {
  return engine::Format("{0}{1}", party.Reward(), kCoin);
}

// Joins the drink names with commas and ends with the price of one drink. Example: drinks A and B
// at 4 give "A, B", the localized word from event_forWord, then "4" and the coin.
std::string EventBannerRenderer::DrinksText(const PartyData& party) {
  std::string text;
  for (std::size_t i = 0; i < party.DrinksNeeded.size(); ++i) {
    if (i > 0) text += ", ";
    // The flag is false for the first name and true for those after a comma.
    text += DrinksModel::GetColoredDrinkName(party.DrinksNeeded[i], i > 0);
  }
  return text + engine::Format(" {0} {1}{2}", LocalizationModel::GetText("event_forWord"),
                               party.PricePerDrink(), kCoin);
}

// ---- EventBannerRenderer: set-up and buttons -----------------------------------------------------

void EventBannerRenderer::Setup(const PartyData& party, ClickCallback onClick, ScheduleCallback onSchedule,
                                int) {
  // Stored before anything is drawn: IsPartyBanner takes no argument and is asked after this, and
  // the click handlers read the date and party type from this copy long after Setup has returned.
  partyData = party;
  onClickCallback = std::move(onClick);
  onScheduleCallback = std::move(onSchedule);
  const bool isParty = IsPartyBanner();
  const bool today = IsToday(party.DateId);

  if (Card3DEffect* effect = cardEffect.get()) {
    effect->set_enabled(isParty);
    // Switching the effect off would freeze the card at its last angle, so it is also laid flat
    // here.
    effect->Reset();
  }
  if (engine::Image* s = shadow.get()) SetActive(&s->object(), isParty);
  SetActive(guestsGroup, isParty);
  SetActive(rewardGroup, isParty);
  SetActive(requirementsGroup, isParty);
  SetActive(drinksGroup, isParty);
  if (engine::Image* p = picture.get()) SetActive(&p->object(), isParty);
  SetActive(titleBand, isParty);
  // Clickable only as a party with someone to tell; Update reads the same flag to decide on the
  // glow.
  if (engine::Button* bg = bgImage.get()) bg->set_interactable(isParty && static_cast<bool>(onClickCallback));
  // A party can be cancelled on a day other than today, and only where no click callback is given;
  // with a callback the card is there to be picked instead.
  SetActive(cancelButton, !today && isParty && !onClickCallback);
  if (Quillnote* tip = customersTooltip.get()) tip->infoLeft = VisualSettings::GetCustomersTooltipMessage();
  const EventsModel* events = EventsModel::I();
  // Planning needs an empty day that is not today and has no event scheduled close to it. Without
  // an events model the button stays hidden.
  SetActive(addNewButton, !isParty && !today && events && !events->IsEventScheduledClose(party.DateId));

  engine::Button* bg = bgImage.get();
  // The picture behind the button is reached through its target graphic, which CardFace sets to
  // the parchment image. The cast gives null for another kind of graphic, and the background is
  // then left as it is.
  auto* bgPicture = bg ? dynamic_cast<engine::Image*>(bg->targetGraphic()) : nullptr;
  engine::RectTransform* card = cardEffect ? cardEffect->rectTransformToRotate.get() : nullptr;
  engine::Text* title = titleLabel.get();
  if (!isParty) {
    if (bgPicture) {
      bgPicture->set_sprite(SpriteNamed(emptyBgSprite));
      bgPicture->set_color(emptyBgColor);
    }
    if (card) card->set_sizeDelta(EmptySize);
    if (title) {
      title->set_text(EmptyDayTitle(party.DateId, today));
      title->set_color(Grey());
      // An empty day spreads its title over the card, with margins of 8 at the sides, 90 at the
      // bottom for the add button and 10 at the top. A party sets its own narrow strip further
      // down.
      title->rectTransform().Stretch(Vec2(8, 90), Vec2(-8, -10));
    }
    // The party's labels may still hold older texts, but their groups were switched off above, so
    // they need no clearing.
    return;
  }
  // Size, title place and background are set in both branches, so one banner can change between an
  // empty day and a party with a further Setup.
  if (card) card->set_sizeDelta(PartySize);
  if (title) {
    title->set_text(party.PartyName());
    title->set_color(party.TitleColor());
    UiBuild::PlaceTopLeft(title->rectTransform(), 8, 6, PartySize.x - 16, 31);
  }
  if (bgPicture) {
    bgPicture->set_sprite(SpriteNamed(partyBgSprite));
    // White removes the tint that the empty day puts on the same image.
    bgPicture->set_color(engine::Color(1, 1, 1, 1));
  }
  if (engine::Image* p = picture.get())
    p->set_sprite(SpriteNamed(VisualSettings::GetEventSprite(party.PartyType)));
  if (engine::Text* l = rewardLabel.get()) l->set_text(RewardText(party));
  if (engine::Text* l = guestsLabel.get()) l->set_text(GuestsText(party));
  if (engine::Text* l = drinksLabel.get()) l->set_text(DrinksText(party));

  engine::RectTransform* panel = requirementPanel.get();
  if (!panel || !eventRequirementRenderer) return;
  // The children are copied to a list first, because destroying them changes the collection that
  // the loop would be walking.
  std::vector<engine::Object*> old;
  for (engine::Transform* child : panel->transform().children())
    old.push_back(&child->object());
  // Destroyed at once rather than at the end of the frame, so the grid does not lay out old and
  // new entries side by side.
  for (engine::Object* o : old)
    runtime().DestroyImmediate(*o);
  const auto add = [&]() -> EventRequirementRenderer& {
    return runtime().InstantiateAs<EventRequirementRenderer>(*eventRequirementRenderer, &panel->object());
  };
  // Entries appear in the order they are added: prestige, then the ingredients, then the recipe.
  // Example: two ingredients make 1 + 2 + 1 = 4 entries, two rows of the two-column grid. The rows
  // take 17 + 1 + 17 = 35 of the panel's height of 36, so a third row would not fit.
  add().SetupAsPrestige(party.RequiredQuality);
  for (::IngredientType ingredient : party.IngredientsRequired)
    add().SetupAsIngredient(ingredient, party.IngredientsRequirementAmount());
  // The recipe is shown only for a party that asks for ingredients; otherwise prestige is the
  // single requirement.
  if (!party.IngredientsRequired.empty()) add().SetupAsRecipe(party.FoodNeeded);
}

void EventBannerRenderer::OnAddNewClicked() {
  // The popup keeps the callback and may outlive this banner, so it holds a handle that is checked
  // on use instead of a raw this.
  engine::Handle<EventBannerRenderer> self(this);
  PopupUtility::OpenPickEventPopup([self](TavernData::PartyType type) {
    if (auto* banner = self.get()) banner->OnEventChosen(type);
  });
  SoundManager::PlayButtonClick();
}

void EventBannerRenderer::OnEventChosen(TavernData::PartyType partyType) {
  // The popup supplies only the type; the date is the one stored by the last Setup.
  if (onScheduleCallback) onScheduleCallback(partyType, partyData.DateId);
}

void EventBannerRenderer::OnClick() {
  if (onClickCallback) onClickCallback(partyData.PartyType);
}

void EventBannerRenderer::OnCancelClick() {
  // The party is found by its date. Nothing in this handler redraws the card; that takes another
  // Setup.
  if (EventsModel* events = EventsModel::I()) events->DeleteScheduledParty(partyData.DateId);
  SoundManager::PlayButtonClick();
}

// Tests the pointer against the background each frame, but calls ShowGlow only when the answer
// changes or nothing has been drawn yet.
void EventBannerRenderer::Update() {
  engine::Button* bg = bgImage.get();
  bool glow = false;
  if (bg && bg->interactable() && onClickCallback) {
    const engine::Vec3 mouse = runtime().input().mousePosition();
    glow = engine::RectTransformUtility::RectangleContainsScreenPoint(bg->rectTransform(),
                                                                      Vec2(mouse.x, mouse.y));
  }
  // Without shadowShown_, a card that starts without a glow would match glowing_ and keep the
  // shadow image as the template made it.
  if (glow != glowing_ || !shadowShown_) ShowGlow(glow);
}

void EventBannerRenderer::ShowGlow(bool on) {
  // Both flags are set before the null check, so a banner without a shadow does not come back here
  // every frame.
  glowing_ = on;
  shadowShown_ = true;
  engine::Image* s = shadow.get();
  if (!s) return;
  // One image plays both parts: a white glow at full strength, or a drop shadow in black at 45
  // percent.
  s->set_sprite(SpriteNamed(on ? outterGlowSprite : dropShadowSprite));
  s->set_color(on ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0.45f));
}

// ---- Templates -----------------------------------------------------------------------------------

namespace {

using engine::TextAnchor;

// The prefab is made on the first call and kept for the program's life, so pointers to it stay
// valid; the function inside builds one entry for each instance.
const engine::Prefab& RequirementTemplate() {
  static const engine::Prefab prefab{
      "EventRequirementRenderer", [](engine::Object& root) {
        auto& rect = UiBuild::Rect(root);
        // Matches the grid's cell: 16 for the icon and 48 for the amount make 64, at a height of
        // 17.
        rect.set_sizeDelta(Vec2(64, 17));
        // The tooltip's hover area.
        auto& area = root.AddComponent<engine::Image>();
        area.set_color(engine::Color(0, 0, 0, 0));
        auto& item = root.AddComponent<EventRequirementRenderer>();
        engine::Object& iconSlot = root.runtime().CreateObject("IconSlot", &root);
        UiBuild::PlaceTopLeft(UiBuild::Rect(iconSlot), 0, 0, 16, 17);
        engine::Image& icon = UiBuild::Icon(iconSlot, "", "Icon");
        icon.rectTransform().Place(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(15, 15),
                                   Vec2(0, 0));
        item.icon = engine::Handle<engine::Image>(&icon);
        engine::Text& amount =
            UiBuild::Label(root, "Amount", 12, engine::UiControls::kInk, TextAnchor::MiddleLeft, 12);
        amount.set_supportRichText(true);
        UiBuild::PlaceTopLeft(amount.rectTransform(), 16, 0, 48, 17);
        item.amountLabel = engine::Handle<engine::Text>(&amount);
        item.tooltip = engine::Handle<Quillnote>(&root.AddComponent<Quillnote>());
      }};
  return prefab;
}

// A section of a party banner: a caption over its value.
engine::Object& Section(engine::Object& card, const char* name, const char* captionKey, float y,
                        float height) {
  // Leaves a margin of 6 on both sides. The callers stack their sections by hand: guests at 69
  // with height 34 end at 103, where the reward starts, and that ends at 137, where the
  // requirements start. Changing one height means moving those below it.
  engine::Object& group = card.runtime().CreateObject(name, &card);
  UiBuild::PlaceTopLeft(UiBuild::Rect(group), 6, y, EventBannerRenderer::PartySize.x - 12, height);
  engine::Text& caption =
      UiBuild::KeyLabel(group, "Caption", captionKey, 12, engine::UiControls::kInk, TextAnchor::MiddleCenter);
  UiBuild::PlaceTopLeft(caption.rectTransform(), 0, 0, EventBannerRenderer::PartySize.x - 12, 15);
  return group;
}

engine::Text& SectionValue(engine::Object& group, float height, int size) {
  engine::Text& value =
      UiBuild::Label(group, "Value", size, engine::UiControls::kInk, TextAnchor::MiddleCenter, 12);
  value.set_supportRichText(true);
  // Starts below the caption's 15; with a height of 19 it fills a section of 34 exactly.
  UiBuild::PlaceTopLeft(value.rectTransform(), 0, 15, EventBannerRenderer::PartySize.x - 12, height);
  return value;
}

void CardFace(engine::Object& card, EventBannerRenderer& banner) {
  // Children draw in the order they are made, so the shadow has to come first to lie under the
  // face, and the band before the title to lie under its text.
  engine::UiContext& ui = UiBuild::Context();
  engine::Image& shadow = engine::UiControls::CreateImage(ui, card, "ui/rounded", "Shadow");
  shadow.set_type(engine::Image::Type::Sliced);
  // The shadow reaches past the card, and must not catch the pointer there.
  shadow.set_raycastTarget(false);
  // Reaches out 7 at the sides, 9 below and 5 above, so the shadow seems to fall downward.
  shadow.rectTransform().Stretch(Vec2(-7, -9), Vec2(7, 5));
  banner.shadow = engine::Handle<engine::Image>(&shadow);

  engine::Image& face = engine::UiControls::CreateImage(ui, card, "ui/parchment", "Background");
  face.set_type(engine::Image::Type::Sliced);
  face.rectTransform().Stretch();
  auto& button = face.object().AddComponent<engine::Button>();
  button.set_targetGraphic(&face);
  // Setup and the glow give the feedback; a button transition would change the colour of the same
  // image that Setup tints.
  button.set_transition(engine::Selectable::Transition::None);
  banner.bgImage = engine::Handle<engine::Button>(&button);
  ScreenLayout::OnClick(button, banner, &EventBannerRenderer::OnClick);

  engine::Image& band = engine::UiControls::CreateImage(ui, card, "ui/rounded", "TitleBand");
  band.set_type(engine::Image::Type::Sliced);
  band.set_color(engine::Color(0.24f, 0.15f, 0.08f, 0.92f));
  // Lets a click on the band pass through to the background's button.
  band.set_raycastTarget(false);
  UiBuild::PlaceTopLeft(band.rectTransform(), 5, 5, EventBannerRenderer::PartySize.x - 10, 33);
  banner.titleBand = engine::Handle<engine::Object>(&band.object());

  engine::Text& title =
      UiBuild::Label(card, "Title", 16, engine::UiControls::kInk, TextAnchor::MiddleCenter, 12);
  title.set_supportRichText(true);
  banner.titleLabel = engine::Handle<engine::Text>(&title);

  engine::Image& picture = UiBuild::Icon(card, "", "Picture");
  UiBuild::PlaceTopLeft(picture.rectTransform(), 52, 38, 36, 30);
  banner.picture = engine::Handle<engine::Image>(&picture);
}

// On the background, so that a click on a section (its hover areas included) reaches the background's
// button and picks the party.
void CardSections(engine::Object& card, EventBannerRenderer& banner) {
  engine::Object& guests = Section(card, "Guests", "event_guests", 69, 34);
  banner.guestsGroup = engine::Handle<engine::Object>(&guests);
  banner.guestsLabel = engine::Handle<engine::Text>(&SectionValue(guests, 19, 15));
  // The guests' hover text.
  engine::Object& tipArea = card.runtime().CreateObject("GuestsTooltip", &guests);
  UiBuild::Rect(tipArea).Stretch();
  tipArea.AddComponent<engine::Image>().set_color(engine::Color(0, 0, 0, 0));
  banner.customersTooltip = engine::Handle<Quillnote>(&tipArea.AddComponent<Quillnote>());

  engine::Object& reward = Section(card, "Reward", "event_reward", 103, 34);
  banner.rewardGroup = engine::Handle<engine::Object>(&reward);
  banner.rewardLabel = engine::Handle<engine::Text>(&SectionValue(reward, 19, 15));

  engine::Object& needs = Section(card, "Requirements", "event_requirements", 137, 51);
  banner.requirementsGroup = engine::Handle<engine::Object>(&needs);
  engine::Object& panel = card.runtime().CreateObject("RequirementPanel", &needs);
  auto& panelRect =
      UiBuild::PlaceTopLeft(UiBuild::Rect(panel), 0, 15, EventBannerRenderer::PartySize.x - 12, 36);
  auto& grid = panel.AddComponent<engine::GridLayoutGroup>();
  grid.set_cellSize(Vec2(64, 17));
  grid.set_spacing(Vec2(0, 1));
  grid.set_childAlignment(TextAnchor::MiddleCenter);
  grid.set_constraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  // Two columns of 64 by 17 with a gap of 1 between rows; the entries' template uses the same
  // size.
  grid.set_constraintCount(2);
  banner.requirementPanel = engine::Handle<engine::RectTransform>(&panelRect);
  // Setup adds no requirement entries while this pointer or the panel is missing.
  banner.eventRequirementRenderer = &RequirementTemplate();

  // Made without Section because the drinks have no caption; it starts 1 below the end of the
  // requirements at 137 + 51 = 188.
  engine::Object& drinks = card.runtime().CreateObject("Drinks", &card);
  UiBuild::PlaceTopLeft(UiBuild::Rect(drinks), 6, 189, EventBannerRenderer::PartySize.x - 12, 44);
  banner.drinksGroup = engine::Handle<engine::Object>(&drinks);
  engine::Text& drinksText =
      UiBuild::Label(drinks, "Value", 13, engine::UiControls::kInk, TextAnchor::MiddleCenter, 12);
  drinksText.set_supportRichText(true);
  drinksText.rectTransform().Stretch();
  banner.drinksLabel = engine::Handle<engine::Text>(&drinksText);
}

// These buttons hang on the card and not on the background, so a click on one does not also reach
// the background's button. Being made after the face, they draw above it.
void CardButtons(engine::Object& card, EventBannerRenderer& banner) {
  engine::Button& add = UiBuild::IconButton(card, "AddButton", "icon/plus");
  // Anchored to the bottom centre, 18 above the edge, so it keeps its place when Setup resizes the
  // card.
  add.rectTransform().Place(Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(64, 64), Vec2(0, 18));
  ScreenLayout::OnClick(add, banner, &EventBannerRenderer::OnAddNewClicked);
  banner.addNewButton = engine::Handle<engine::Object>(&add.object());

  engine::Button& cancel = UiBuild::IconButton(card, "CancelButton", "icon/close");
  // Centred 4 inside the top right corner; at 40 wide it sticks out 16 past both edges.
  cancel.rectTransform().Place(Vec2(1, 1), Vec2(1, 1), Vec2(0.5f, 0.5f), Vec2(40, 40), Vec2(-4, -4));
  // The search can return the button's own graphic, and insetting that would shrink the button
  // itself. A separate icon gets a margin of 8, which leaves 24 of the 40.
  if (auto* icon = cancel.GetComponentInChildren<engine::Image>(true); icon && icon != cancel.targetGraphic())
    icon->rectTransform().Stretch(Vec2(8, 8), Vec2(-8, -8));
  ScreenLayout::OnClick(cancel, banner, &EventBannerRenderer::OnCancelClick);
  banner.cancelButton = engine::Handle<engine::Object>(&cancel.object());
}

}  // namespace

// Builds the banner with empty contents; an instance needs Setup before it shows a date. The root
// carries the scripts, and the card below it holds what is seen.
const engine::Prefab& EventBannerRenderer::Template() {
  static const engine::Prefab prefab{
      "EventBannerRenderer", [](engine::Object& root) {
        auto& rect = UiBuild::Rect(root);
        rect.set_sizeDelta(EmptySize);
        auto& banner = root.AddComponent<EventBannerRenderer>();
        engine::Object& card = root.runtime().CreateObject("Card", &root);
        auto& cardRect = UiBuild::Rect(card);
        cardRect.Place(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), PartySize, Vec2(0, 0));
        auto& effect = root.AddComponent<Card3DEffect>();
        effect.rectTransformToRotate = engine::Handle<engine::RectTransform>(&cardRect);
        // The root does not tilt, so the area that reacts to the pointer stays put while the card
        // turns. Setup resizes the card but leaves this root's size alone.
        effect.baseRectTransform = engine::Handle<engine::RectTransform>(&rect);
        banner.cardEffect = engine::Handle<Card3DEffect>(&effect);
        // CardFace has to run first: it sets banner.bgImage, which the next line uses as the
        // parent of the sections.
        CardFace(card, banner);
        CardSections(banner.bgImage->object(), banner);
        CardButtons(card, banner);
      }};
  return prefab;
}
