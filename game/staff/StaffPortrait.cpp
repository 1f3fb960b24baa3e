/*
 * Runs one portrait card, which stands for an employee or for a free place, and draws the
 * employee's picture. Setup copies the record, shows the parts that fit the card's mode, has
 * PortraitStudio render the figure and ends in UpdateCard. From then on staff updates call
 * UpdateCard, which looks the record up again by Id and renews the copy. Clicks open the hire or
 * employee screen, while an accepted new name is written to the model's own record and announced
 * to all listeners. The studio, with its camera and light, is built once and shared by the cards.
 */
#include "game/staff/StaffPortrait.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiControls.h"
#include "game/characters/agents/CharacterFigureLooks.h"
#include "game/core/GameServices.h"
#include "game/core/StaffModel.h"
#include "game/core/TutorialModel.h"
#include "game/core/VisualSettings.h"
#include "game/staff/StaffScreenText.h"
#include "game/ui/PopupUtility.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TextFormat.h"
#include "game/ui/Tooltips.h"

namespace {

// Gives null until the game services are installed or when they have no interface context.
const engine::Sprite* FindSprite(std::string_view name) {
  engine::UiContext* ui = GameServices::Installed() ? GameServices::Current().ui : nullptr;
  return ui ? ui->sprite(name) : nullptr;
}

// Ignores a null part and touches the active state only when it changes, so repeated refreshes do
// not switch objects needlessly.
void Show(engine::Component* c, bool on) {
  if (c && c->object().activeSelf() != on) c->object().SetActive(on);
}

// Where the portrait figures stand: far below the lot, out of every other camera's sight.
constexpr float kStudioDepth = -600.0f;

}  // namespace

void StaffPortrait::Awake() {
  if (StaffModel* model = StaffModel::I())
    staffUpdated_ = model->OnStaffUpdated.Subscribe([this] { UpdateCard(); });
  if (auto* field = nameField.get())
    nameEdited_ = field->onEndEdit().Subscribe([this](const std::string& text) { OnEndEdit(text); });
}

void StaffPortrait::OnDestroy() {
  staffUpdated_ = {};
  nameEdited_ = {};
}

// A null info makes an empty card with the add button. The record is copied, so the pointer need
// not outlive the call; changes to the copy do not reach the model.
void StaffPortrait::Setup(IStaffScene* controller, const StaffInfo* info, StaffType type,
                          bool forceDisableBgClick, bool hasXpAndMoodShown) {
  tavernController = engine::ComponentRefOf(controller);
  staffInfo = info ? std::optional<StaffInfo>(*info) : std::nullopt;
  staffType = type;
  hasXpAndMood = hasXpAndMoodShown;

  const bool hasRecord = staffInfo.has_value();
  Show(portrait.get(), hasRecord);
  Show(nameField.get(), hasRecord);
  Show(levelLabel.get(), hasRecord);
  Show(addButton.get(), !hasRecord);

  const bool bgClickable = hasRecord && !forceDisableBgClick;
  if (auto* button = backgroundButton.get()) button->set_interactable(bgClickable);
  if (auto* field = nameField.get()) {
    // Renaming and clicking through exclude each other. The roster passes false for
    // forceDisableBgClick, so its filled cards are clickable and their names fixed; passing true
    // with XP and mood shown makes the name editable.
    const bool editable = hasXpAndMood && !bgClickable;
    // A field that cannot be edited reads as a plain name (no box, no greying) and lets the click
    // through to the card.
    field->set_readOnly(!editable);
    if (auto* box = field->GetComponent<engine::Image>()) {
      box->set_raycastTarget(editable);
      box->set_enabled(editable);
    }
    if (engine::Text* text = field->textComponent()) {
      text->set_raycastTarget(editable);
      text->set_color(editable ? engine::UiControls::kInk : engine::UiControls::kCream);
    }
  }
  if (auto* button = moodButton.get()) button->set_interactable(bgClickable);

  if (auto* image = background.get()) {
    const VisualSettings* visuals = VisualSettings::I();
    image->set_color(hasRecord && staffInfo->IsGold ? visuals->BuyGoldColor : engine::Color(1, 1, 1, 1));
  }

  if (hasRecord) {
    // The texture is made with the first record and drawn over by later calls, so a card set up
    // again keeps the same one.
    if (!texture_)
      texture_ =
          std::make_shared<engine::RenderTexture>(PortraitStudio::TextureSize, PortraitStudio::TextureSize);
    PortraitStudio::Draw(runtime(), *staffInfo, *texture_);
    if (auto* image = portrait.get()) image->set_renderTexture(texture_.get());
    if (auto* field = nameField.get()) field->SetTextWithoutNotify(staffInfo->Name);
    // Levels count from zero in the record and from one on the card: Level 0 reads as 1.
    if (auto* label = levelLabel.get())
      label->set_text(TextFormat::Text("staff_level", staffInfo->Level + 1));
  }

  Show(xpFill.get(), hasXpAndMood);
  Show(xpBackground.get(), hasXpAndMood);
  Show(xpLabel.get(), hasXpAndMood);
  Show(moodButton.get(), hasXpAndMood);
  // Comes last because it works from the staffInfo, staffType and hasXpAndMood stored above.
  UpdateCard();
}

// Tells whether a new employee of this role would find a free place to work; a first of -1 means
// none was found. A waitress may take a bar or a kitchen counter, the other listed roles have one
// kind of place. Roles that need no place get true, while a missing scene or search gives false
// for those that do.
bool StaffPortrait::FreeDockExists() const {
  const bool needsDock = staffType == StaffType::Bartender || staffType == StaffType::Waitress ||
                         staffType == StaffType::Chef || staffType == StaffType::Scientist;
  if (!needsDock) return true;
  IStaffScene* scene = tavernController.get();
  StaffDockSearch* docks = scene ? scene->DockSearch() : nullptr;
  if (!docks) return false;
  switch (staffType) {
    case StaffType::Bartender:
      return docks->GetFirstEmptyAccessibleBar(staffType).first != -1;
    case StaffType::Waitress:
      return docks->GetFirstEmptyAccessibleBar(staffType).first != -1 ||
             docks->GetFirstEmptyAccessibleKitchenCounter(staffType).first != -1;
    case StaffType::Chef:
      return docks->GetFirstEmptyAccessibleKitchenCounter(staffType).first != -1;
    case StaffType::Scientist:
      return docks->GetFirstEmptyAccessibleResearchDesk(staffType).first != -1;
    default:
      return true;
  }
}

void StaffPortrait::UpdateCard() {
  if (!hasXpAndMood) {
    // A card without XP and mood shows the icon as a hint to hire: the place must be empty and a
    // free dock must exist.
    Show(notificationIcon.get(), !staffInfo && FreeDockExists());
    return;
  }
  const StaffModel* model = StaffModel::I();
  const StaffInfo* record = model && staffInfo ? model->GetStaffInfo(staffInfo->Id) : nullptr;
  // When the record is no longer in the model, the card keeps what it last showed.
  if (!record) return;
  // The renewed copy is what the mood tooltip and OnPortraitClick read.
  staffInfo = *record;
  const bool maxLevel = record->Level >= StaffModel::MaxStaffLevel;
  // A level above the maximum is looked up as the maximum, which keeps the argument within the
  // known levels.
  const int needed = StaffModel::GetXpNeededForLevelUp(std::min(record->Level, StaffModel::MaxStaffLevel));
  const bool full = record->Xp == needed;
  const VisualSettings* visuals = VisualSettings::I();
  if (auto* fill = xpFill.get()) {
    // With 30 of 120 points the bar is a quarter full; at the maximum level it is full whatever
    // the points are. The casts matter, since integer division would give 0 until the bar is
    // complete.
    fill->set_fillAmount(maxLevel ? 1.0f : static_cast<float>(record->Xp) / static_cast<float>(needed));
    fill->set_color(full ? visuals->UpgradeGreen : visuals->BuyGoldColor);
  }
  if (auto* label = xpLabel.get())
    label->set_text(LocalizationModel::GetText(maxLevel ? "staff_max" : "staff_xp"));
  const bool danger = StaffModel::IsStaffInDangerOfLeaving(*record);
  // Either a full bar or the danger of leaving brings up the icon. If both hold, the danger
  // decides the sprite.
  Show(notificationIcon.get(), full || danger);
  if (auto* icon = notificationIcon.get())
    icon->set_sprite(FindSprite(danger ? "NotificationRed" : "NotificationNormal"));
  if (auto* icon = moodIcon.get())
    icon->set_sprite(FindSprite(StaffScreenText::MoodIconName(VisualSettings::GetMoodIcon(record->Mood))));
}

void StaffPortrait::Update() {
  if (!moodButton.get() || !moodButton->object().activeInHierarchy() || !staffInfo) return;
  const int mood = std::clamp(staffInfo->Mood, 0, 100);
  Quillnote* tooltip = moodTooltip.get();
  // The text is built again only when the clamped mood or the language differs from the last one
  // shown, not every frame. A mood of -5 is shown as 0 and one of 130 as 100.
  if (tooltip && (mood != shownMood_ || language_ != LocalizationModel::I()->Language)) {
    shownMood_ = mood;
    language_ = LocalizationModel::I()->Language;
    tooltip->infoLeft = TextFormat::Text("tooltip_mood", mood);
  }
}

void StaffPortrait::AddNew() {
  if (const TutorialModel* tutorial = TutorialModel::I()) {
    // At the two hiring steps of the tutorial only the add card of the wanted role reacts; at
    // other steps nothing is held back here.
    if (tutorial->IsAtStep(TutorialModel::Step::ClickToHireBartender) && staffType != StaffType::Bartender)
      return;
    if (tutorial->IsAtStep(TutorialModel::Step::ClickToHireWaitress) && staffType != StaffType::Waitress)
      return;
  }
  PopupUtility::OpenHirePopup(staffType, tavernController.get());
  SoundManager::PlayButtonClick();
}

void StaffPortrait::OnPortraitClick() {
  // Stricter than AddNew: the employee screen stays shut for the whole tutorial, not just at
  // certain steps.
  if (const TutorialModel* tutorial = TutorialModel::I(); tutorial && tutorial->IsRunning()) return;
  if (!staffInfo) return;
  PopupUtility::OpenStaffInfoPopup(*staffInfo);
  SoundManager::PlayButtonClick();
}

void StaffPortrait::OnEndEdit(const std::string& text) {
  StaffModel* model = StaffModel::I();
  // This is the model's own record, not the card's copy, so the new name below takes effect for
  // the whole game.
  StaffInfo* record = model && staffInfo ? model->GetStaffInfo(staffInfo->Id) : nullptr;
  if (!record) return;
  const std::optional<std::string> name = StaffScreenText::ValidName(text);
  if (!name) {
    // Nothing to keep: the field shows the name again.
    if (auto* field = nameField.get()) field->SetTextWithoutNotify(record->Name);
    return;
  }
  record->Name = *name;
  if (auto* field = nameField.get()) field->SetTextWithoutNotify(record->Name);
  // The card is itself a listener, so this call also runs its UpdateCard and renews its copy.
  model->OnStaffUpdated();
}

// The look is derived from the record alone, so the same employee gets the same figure on each
// drawing without storing it. The name is part of the seed, so a renamed employee can look
// different at the next drawing.
engine::FigureLooks PortraitStudio::LooksOf(const StaffInfo& info) {
  // FNV-1a over what tells one record's look from another's.
  std::uint32_t seed = 2166136261u;
  // Feeds the four bytes from lowest to highest, which makes the result independent of the
  // machine's byte order. The multiplication is meant to wrap, which is well defined for unsigned
  // numbers.
  auto mix = [&seed](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      seed ^= (v >> (8 * i)) & 0xffu;
      seed *= 16777619u;
    }
  };
  mix(static_cast<std::uint32_t>(info.Type));
  mix(static_cast<std::uint32_t>(info.BodyId));
  mix(static_cast<std::uint32_t>(info.MaterialId));
  // The unsigned type keeps bytes above 127 positive: 0xC3 goes in as 195 and not sign-extended to
  // 0xFFFFFFC3.
  for (unsigned char c : info.Name)
    mix(c);
  // The mask clears the top bit, so the seed is never negative as an int.
  engine::FigureLooks looks = CharacterFigureLooks::FromSeed(static_cast<int>(seed & 0x7fffffffu));
  const bool female =
      info.Type == StaffType::Waitress || (info.Type == StaffType::Scientist && info.BodyId == 0);
  if (female) looks.beard = false;
  // The role's dress is laid over the seeded look, so it has to come after FromSeed. A scientist
  // keeps the seeded apron setting, and other roles keep the seeded look entirely.
  switch (info.Type) {
    case StaffType::Bartender:
      looks.apron = true;
      looks.hat = engine::FigureHat::None;
      break;
    case StaffType::Waitress:
      looks.apron = true;
      looks.hat = engine::FigureHat::None;
      looks.hair = true;
      break;
    case StaffType::Chef:
      looks.apron = true;
      looks.hat = engine::FigureHat::Tall;
      looks.hatColor = engine::Color(0.95f, 0.94f, 0.9f, 1.0f);
      break;
    case StaffType::Scientist:
      looks.hat = engine::FigureHat::Pointed;
      looks.hatColor = engine::Color(0.25f, 0.22f, 0.45f, 1.0f);
      break;
    default:
      break;
  }
  return looks;
}

// The picture is finished when this returns. The first call builds the studio; later ones find it,
// even if it is inactive.
void PortraitStudio::Draw(engine::Runtime& runtime, const StaffInfo& info, engine::RenderTexture& texture) {
  PortraitStudio* studio = runtime.FindObjectOfType<PortraitStudio>(true);
  if (!studio) {
    engine::Object& root = runtime.CreateObject("PortraitStudio");
    root.transform().set_position(engine::Vec3(0.0f, kStudioDepth, 0.0f));
    studio = &root.AddComponent<PortraitStudio>();
    engine::Object& cameraObject = runtime.CreateObject("PortraitCamera", &root);
    // Head and shoulders: the view spans about 0.95 m to 1.9 m above the floor.
    cameraObject.transform().set_localPosition(engine::Vec3(0.0f, 1.42f, 1.8f));
    // The camera stands in front of the figure at z = 1.8 and is turned round to look back at it.
    cameraObject.transform().set_localEulerAngles(engine::Vec3(0.0f, 180.0f, 0.0f));
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.set_fieldOfView(30.0f);
    camera.set_nearClipPlane(0.1f);
    camera.set_farClipPlane(6.0f);
    camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
    camera.set_backgroundColor(engine::Color(0.62f, 0.47f, 0.32f, 1.0f));
    // The camera works only through the explicit Render call below; enabled, it would also take
    // part in the normal drawing of frames.
    camera.set_enabled(false);
    studio->camera_ = engine::Handle<engine::Camera>(&camera);
    engine::Object& lightObject = runtime.CreateObject("PortraitLight", &root);
    lightObject.transform().set_localPosition(engine::Vec3(0.6f, 2.0f, 1.6f));
    auto& light = lightObject.AddComponent<engine::Light>();
    light.set_type(engine::LightType::Point);
    light.set_range(6.0f);
    light.set_intensity(2.5f);
    light.set_color(engine::Color(1.0f, 0.92f, 0.8f, 1.0f));
  }
  // One sitter at a time: the last one goes before the next is built.
  std::vector<engine::Object*> sitters;
  // The figures are collected first because destroying them at once changes the list of children
  // being walked. A delayed destruction would leave the old figure in the new picture.
  for (engine::Transform* child : studio->transform().children())
    if (child->object().name() == "Figure") sitters.push_back(&child->object());
  for (engine::Object* sitter : sitters)
    runtime.DestroyImmediate(*sitter);
  // The kit is made once and kept in the studio for later figures.
  if (!studio->kit_.material) studio->kit_ = engine::FigureKit::Make();
  engine::Figure& figure = engine::Figure::Create(runtime, studio->kit_, LooksOf(info), &studio->object());
  figure.transform().set_localPosition(engine::Vec3(0.0f, 0.0f, 0.0f));
  figure.SetPose(engine::FigurePose::Stand);
  figure.Apply();
  engine::Camera* camera = studio->camera_.get();
  if (!camera) return;
  // This shared pointer has no owner: it points to the texture without keeping it alive or
  // deleting it. The caller's texture must therefore last through Render, and the target is
  // cleared afterwards so that the camera holds no pointer to a texture that may go away with its
  // card.
  camera->set_targetTexture(std::shared_ptr<engine::RenderTexture>(std::shared_ptr<void>(), &texture));
  camera->Render();
  camera->set_targetTexture(nullptr);
}
