#pragma once

// The consent panel of the first scene: the player accepts the privacy policy and the user agreement
// once; the acceptance is stored ("Privacy") and every later start goes straight on to the boot. Near
// the store's launch moment the panel also logs the player in to the store. Nothing reaches the
// network before the acceptance is stored.
//
// OtherPP is the same panel for other screens: it only shows and hides its windows. OpenYszc is a
// button that shows the privacy window.

#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

class PrivacyurlPanel : public engine::Component {
 public:
  static constexpr const char* kPreference = "Privacy";
  static constexpr const char* kAgreementPage = "https://brimwold.game/agreement";
  // The store logs in while the clock is within this many minutes of the launch moment.
  static constexpr int kLoginWindowMinutes = 1440;

  // 27 February 2024, 11:00:00 local time.
  static std::chrono::system_clock::time_point LoginMoment();
  // The minutes between two moments, in either order, the fraction of a minute dropped.
  static int GetSubMinutes(std::chrono::system_clock::time_point startTimer,
                           std::chrono::system_clock::time_point endTimer);

  engine::Handle<engine::Object> PrivacyPanel;
  engine::Handle<engine::Object> YSZCWindows;
  engine::Handle<engine::Button> YSZCBtn, CloseYSZ;
  engine::Handle<engine::Object> QDWindows;
  engine::Handle<engine::Button> QDBtn, CloseQD;

  void YesButon();
  void NoButon();
  void OnAgreement();
  void OnPrivacy();
  void OnQD();

 protected:
  void Start() override;

 private:
  // The boot, then the store's start and, inside the window, its login; true when it logged in.
  bool GoOn();
};

class OtherPP : public engine::Component {
 public:
  engine::Handle<engine::Object> PrivacyPanel;
  engine::Handle<engine::Object> YSZCWindows;
  engine::Handle<engine::Button> YSZCBtn, CloseYSZ;
  engine::Handle<engine::Object> QDWindows;
  engine::Handle<engine::Button> QDBtn, CloseQD;

  void YesButon();
  void NoButon();
  void OnAgreement();
  void OnPrivacy();
  void OnQD();

 protected:
  void Start() override;
};

class OpenYszc : public engine::Component {
 public:
  engine::Handle<engine::Object> yszc;

 protected:
  void Start() override;

 private:
  engine::Subscription click_;
};

// Binds the two close buttons of each window of a consent panel (for as long as the buttons live).
void BindConsentWindowCloses(engine::Handle<engine::Object> privacyWindow, engine::Button* privacyRead,
                             engine::Button* privacyClose, engine::Handle<engine::Object> listWindow,
                             engine::Button* listRead, engine::Button* listClose);
