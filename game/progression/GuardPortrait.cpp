/*
 * Shows one guard, or an invitation to hire one, and passes clicks and name edits on to the
 * roster. Setup takes a copy of the guard and decides from its arguments what is visible,
 * clickable and editable. The copy serves for display and for its id: a click or an edit looks the
 * record up again in the roster, and does nothing if the guard has left it. An accepted name is
 * written to the record first and then announced to the staff model.
 */
#include "game/progression/GuardPortrait.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiControls.h"
#include "game/core/StaffModel.h"
#include "game/core/StaffUtil.h"
#include "game/progression/Guard2DRenderer.h"
#include "game/ui/PopupUtility.h"

namespace {

void Show(engine::Component* c, bool on) {
  if (c && c->object().activeSelf() != on) c->object().SetActive(on);
}

TavernData::GuardInfo* RosterGuard(int id) {
  StaffModel* model = StaffModel::I();
  if (!model) return nullptr;
  auto it = std::find_if(model->GuardInfos.begin(), model->GuardInfos.end(),
                         [id](const TavernData::GuardInfo& g) { return g.Id == id; });
  return it == model->GuardInfos.end() ? nullptr : &*it;
}

}  // namespace

void GuardPortrait::Awake() {
  if (auto* field = nameLabel.get())
    nameEdited_ = field->onEndEdit().Subscribe([this](const std::string& text) { OnEndEdit(text); });
}

void GuardPortrait::OnDestroy() {
  // Dropped here because the callback holds a bare this.
  nameEdited_ = {};
}

void GuardPortrait::Setup(engine::Component* controller, const TavernData::GuardInfo* guard,
                          TavernData::StaffType type, bool forceDisableBgClick, bool hasXpAndMood) {
  tavernController = engine::Handle<engine::Component>(controller);
  guardInfo = guard ? std::optional<TavernData::GuardInfo>(*guard) : std::nullopt;
  staffType = type;

  const bool hasGuard = guardInfo.has_value();
  Show(portraitImage.get(), hasGuard);
  Show(nameLabel.get(), hasGuard);
  Show(addButton.get(), !hasGuard);
  Show(notificationIcon.get(), !hasGuard);

  const bool bgClickable = hasGuard && !forceDisableBgClick;
  if (auto* button = backgroundButton.get()) button->set_interactable(bgClickable);
  if (auto* field = nameLabel.get()) {
    // Clicking and editing exclude each other, as the name lies over the background button. With
    // forceDisableBgClick and hasXpAndMood both true the name can be edited; with
    // forceDisableBgClick false a guard's tile opens the guard screen instead.
    const bool editable = hasXpAndMood && !bgClickable;
    field->set_readOnly(!editable);
    field->set_interactable(editable);
    // A field that cannot be edited reads as a plain name and lets the click through to the tile.
    if (auto* box = field->GetComponent<engine::Image>()) {
      box->set_raycastTarget(editable);
      box->set_enabled(editable);
    }
    if (engine::Text* text = field->textComponent()) {
      text->set_raycastTarget(!bgClickable);
      text->set_color(editable ? engine::UiControls::kInk : engine::UiControls::kCream);
    }
  }

  if (hasGuard) {
    // The tile holds the new texture in portraitMaterial, since the image is handed only a bare
    // pointer.
    if (Guard2DRenderer* renderer = Guard2DRenderer::I)
      portraitMaterial = renderer->RenderToTexture(*guardInfo);
    if (auto* image = portraitImage.get()) image->set_renderTexture(portraitMaterial.get());
    // Filled without notice, so that showing a name is not taken for an edit by the player.
    if (auto* field = nameLabel.get()) field->SetTextWithoutNotify(guardInfo->Name);
  }
}

void GuardPortrait::AddNew() {
  PopupUtility::OpenHireGuardPopup(staffType, tavernController.get());
}

void GuardPortrait::OnPortraitClick() {
  if (!guardInfo) return;
  if (TavernData::GuardInfo* record = RosterGuard(guardInfo->Id)) PopupUtility::OpenGuardInfoPopup(*record);
}

void GuardPortrait::OnEndEdit(const std::string& text) {
  TavernData::GuardInfo* record = guardInfo ? RosterGuard(guardInfo->Id) : nullptr;
  if (!record) return;
  const std::optional<std::string> name = StaffUtil::ValidName(text);
  if (name) record->Name = *name;
  // A refused name leaves the old one, shown again.
  if (auto* field = nameLabel.get()) field->SetTextWithoutNotify(record->Name);
  // The tile's copy follows before the staff update goes out, so both agree when listeners run. A
  // refused name sends no update.
  guardInfo->Name = record->Name;
  if (name) StaffModel::I()->OnStaffUpdated();
}
