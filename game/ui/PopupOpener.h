#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
struct Prefab;
}
class Popup;

// The parent of every open popup: their count and their stack (top last).
class PopupHolder : public engine::Component {
 public:
  int NumberOfPopups = 0;
  std::vector<engine::Handle<Popup>> PopupStack;
};

// Opens popups from their templates and keeps the one stack of the scene. One per scene that shows
// popups; I is the latest one created and is cleared when it goes.
class PopupOpener : public engine::Component {
 public:
  PopupOpener();
  ~PopupOpener() override;

  static PopupOpener* I;

  engine::Handle<PopupHolder> popupHolder;
  engine::Event<Popup&> PopupOpened;
  engine::Event<Popup&> PopupClosed;

  int NumberOfPopups() const;
  // True while at least one scheduled opening waits.
  bool HasScheduledPopup() const { return scheduledWaiting_ > 0; }

  // A copy of the template under the holder, counted, pushed and opening; the caller then sets it up.
  // A template whose popup is already open (and not closing) is not opened twice: the open one is
  // returned. nullptr when there is no holder or the template makes no Popup.
  Popup* OpenPopup(const engine::Prefab& popupTemplate);
  // Called by Popup::Close: takes that popup off the stack (wherever it is) and reports it.
  Popup* ClosePopup(Popup& popup);
  Popup* GetPopupOnTop() const;
  void ClosePopupOnTop();
  // Runs the action now when no popup is open; otherwise once none has been open for 1 s of real time.
  void SchedulePopupOpen(std::function<void()> popupOpeningAction);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine ScheduledOpening(std::function<void()> action);
  struct Kind {
    engine::Handle<Popup> popup;
    std::string templateName;
  };
  std::vector<Kind> kinds_;
  int scheduledWaiting_ = 0;
};
