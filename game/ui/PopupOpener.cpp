/*
 * Creates popups from templates and keeps the stack of those that are open. OpenPopup registers a
 * popup in the holder's stack and in kinds_, starts its animation and then announces it;
 * ClosePopup only takes it off the stack, since Popup::Close does the animation and calls it.
 * SchedulePopupOpen holds an action back until the stack has been empty for a while.
 */
#include "game/ui/PopupOpener.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/publisher/ButtonPanel.h"
#include "game/ui/Popup.h"

PopupOpener* PopupOpener::I = nullptr;

PopupOpener::PopupOpener() {
  I = this;
}

PopupOpener::~PopupOpener() {
  if (I == this) I = nullptr;
}

void PopupOpener::OnDestroy() {
  if (I == this) I = nullptr;
}

int PopupOpener::NumberOfPopups() const {
  const PopupHolder* holder = popupHolder.get();
  return holder ? holder->NumberOfPopups : 0;
}

Popup* PopupOpener::OpenPopup(const engine::Prefab& popupTemplate) {
  PopupHolder* holder = popupHolder.get();
  if (!holder) {
    engine::Log::Error("PopupOpener: no popup holder for " + popupTemplate.name);
    return nullptr;
  }
  // Closing popups are dropped from the list, so a kind can be opened again while its old popup is
  // still fading out.
  std::erase_if(kinds_, [](const Kind& k) { return !k.popup || k.popup->isClosing; });
  for (const Kind& k : kinds_) {
    // A kind that is already open is handed back as it is, without a new animation or event.
    if (k.templateName == popupTemplate.name) return k.popup.get();
  }
  engine::Object& object = runtime().Instantiate(popupTemplate, &holder->object());
  Popup* popup = object.GetComponent<Popup>();
  if (!popup) {
    engine::Log::Error("PopupOpener: the template " + popupTemplate.name + " makes no popup");
    // The object made from the template would otherwise stay under the holder with nothing to
    // close it.
    runtime().DestroyImmediate(object);
    return nullptr;
  }
  popup->kindName = popupTemplate.name;
  // Registered before the animation and the event, so listeners find the popup counted and on the
  // stack.
  holder->NumberOfPopups += 1;
  holder->PopupStack.push_back(engine::Handle<Popup>(popup));
  kinds_.push_back({engine::Handle<Popup>(popup), popupTemplate.name});
  popup->PlayOpenAnim(0.75f, {}, std::nullopt, std::nullopt, 1.0f, std::nullopt);
  PopupOpened.Invoke(*popup);
  return popup;
}

Popup* PopupOpener::ClosePopup(Popup& popup) {
  PopupHolder* holder = popupHolder.get();
  if (!holder) return nullptr;
  auto& stack = holder->PopupStack;
  auto it = std::find_if(stack.rbegin(), stack.rend(),
                         [&](const engine::Handle<Popup>& h) { return h.get() == &popup; });
  // A popup that isn't on the stack changes no count and raises no event.
  if (it == stack.rend()) return nullptr;
  // The base of a reverse iterator lies one past its element, so it is moved on by one first. For
  // the top of three popups this gives index 2.
  stack.erase(std::next(it).base());
  holder->NumberOfPopups = std::max(0, holder->NumberOfPopups - 1);
  // The coin video beside the not-enough-money message goes with any popup that closes.
  if (engine::Object* coins = ButtonPanel::AddMoney.get()) coins->SetActive(false);
  PopupClosed.Invoke(popup);
  return &popup;
}

Popup* PopupOpener::GetPopupOnTop() const {
  const PopupHolder* holder = popupHolder.get();
  if (!holder) return nullptr;
  // Popups that are gone leave empty handles, which are skipped to find the topmost living one.
  for (auto it = holder->PopupStack.rbegin(); it != holder->PopupStack.rend(); ++it) {
    if (Popup* p = it->get()) return p;
  }
  return nullptr;
}

void PopupOpener::ClosePopupOnTop() {
  if (NumberOfPopups() == 0) return;
  // Goes through Popup::Close, so the popup animates and unregisters itself.
  if (Popup* top = GetPopupOnTop()) top->Close();
}

void PopupOpener::SchedulePopupOpen(std::function<void()> popupOpeningAction) {
  if (NumberOfPopups() == 0) {
    if (popupOpeningAction) popupOpeningAction();
    return;
  }
  StartRoutine(ScheduledOpening(std::move(popupOpeningAction)));
}

engine::Routine PopupOpener::ScheduledOpening(std::function<void()> action) {
  ++scheduledWaiting_;
  while (true) {
    co_await engine::WaitUntil{[this] { return NumberOfPopups() == 0; }};
    co_await engine::WaitForSecondsRealtime{1.0f};
    // Another popup may have opened during the second of waiting; then the whole wait starts
    // again.
    if (NumberOfPopups() == 0) break;
  }
  --scheduledWaiting_;
  if (action) action();
}
