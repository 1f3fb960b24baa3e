/*
 * Takes the player past the consent panel: a stored answer leads straight into GoOn, otherwise the
 * panel waits for YesButon, which stores the answer and then calls GoOn itself. GoOn requests the
 * boot scene, starts the store and, close enough to the launch moment, logs in. OtherPP shares the
 * window bindings but stores nothing and loads no scene, while OpenYszc wires a single button to a
 * window.
 */
#include "game/core/shell/PrivacyurlPanel.h"

#include <ctime>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Prefs.h"
#include "game/core/GameServices.h"
#include "game/core/shell/SceneIndices.h"
#include "game/publisher/KozerilLoginMgr.h"
#include "game/ui/ClickBinding.h"
#include "game/ui/PopupUtility.h"

namespace {

void Show(const engine::Handle<engine::Object>& object, bool shown) {
  if (engine::Object* o = object.get()) o->SetActive(shown);
}

void BindHide(engine::Button* button, engine::Handle<engine::Object> window) {
  if (!button) return;
  button->object().AddComponent<ClickBinding>(*button, [window] { Show(window, false); });
}

}  // namespace

void BindConsentWindowCloses(engine::Handle<engine::Object> privacyWindow, engine::Button* privacyRead,
                             engine::Button* privacyClose, engine::Handle<engine::Object> listWindow,
                             engine::Button* listRead, engine::Button* listClose) {
  BindHide(privacyRead, privacyWindow);
  BindHide(privacyClose, privacyWindow);
  BindHide(listRead, listWindow);
  BindHide(listClose, listWindow);
}

std::chrono::system_clock::time_point PrivacyurlPanel::LoginMoment() {
  // tm_year counts from 1900 and tm_mon from 0, so 1 is February. The braces zero the minutes and
  // seconds, and -1 leaves mktime to work out daylight saving.
  std::tm moment{};
  moment.tm_year = 2024 - 1900;
  moment.tm_mon = 1;
  moment.tm_mday = 27;
  moment.tm_hour = 11;
  moment.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&moment));
}

int PrivacyurlPanel::GetSubMinutes(std::chrono::system_clock::time_point startTimer,
                                   std::chrono::system_clock::time_point endTimer) {
  // Taking the earlier moment from the later keeps the result from going negative: 10:00:00 and
  // 11:30:59 give 90 in either order.
  const auto distance = startTimer > endTimer ? startTimer - endTimer : endTimer - startTimer;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(distance).count());
}

void PrivacyurlPanel::Start() {
  if (GameServices::Prefs().HasKey(kPreference)) {
    GoOn();
  } else {
    Show(PrivacyPanel, true);
  }
  BindConsentWindowCloses(YSZCWindows, YSZCBtn.get(), CloseYSZ.get(), QDWindows, QDBtn.get(), CloseQD.get());
}

bool PrivacyurlPanel::GoOn() {
  // The load happens after this frame, so the store's calls below still run in this scene.
  runtime().scenes().LoadScene(SceneIndices::Boot);
  Show(PrivacyPanel, false);
  const int minutes = GetSubMinutes(GameServices::Now(), LoginMoment());
  engine::Log::Info("Time====" + std::to_string(minutes));
  KozerilLoginMgr* login = KozerilLoginMgr::ins();
  if (!login) {
    engine::Log::Warning("Consent: no store login in this scene");
    return false;
  }
  login->InitSDK();
  // The limit is inclusive and fractions are already dropped, so 1440 minutes and 59 seconds
  // before or after the moment still logs in, while 1441 minutes does not.
  if (minutes > kLoginWindowMinutes) return false;
  login->Login();
  return true;
}

void PrivacyurlPanel::YesButon() {
  // The answer is written and saved before GoOn, because GoOn starts the store's SDK.
  GameServices::Prefs().SetString(kPreference, "Agreement");
  GameServices::Prefs().Save();
  // GoOn returns true only after it has found the login manager, so ins() is used here without
  // another null check.
  if (GoOn()) KozerilLoginMgr::ins()->KozerilAgreenPrivacy();
}

void PrivacyurlPanel::NoButon() {
  runtime().Quit();
}

void PrivacyurlPanel::OnAgreement() {
  PopupUtility::OpenPage(kAgreementPage);
}

void PrivacyurlPanel::OnPrivacy() {
  Show(YSZCWindows, true);
}

void PrivacyurlPanel::OnQD() {
  Show(QDWindows, true);
}

void OtherPP::Start() {
  BindConsentWindowCloses(YSZCWindows, YSZCBtn.get(), CloseYSZ.get(), QDWindows, QDBtn.get(), CloseQD.get());
}

void OtherPP::YesButon() {
  Show(PrivacyPanel, false);
}

void OtherPP::NoButon() {
  runtime().Quit();
}

void OtherPP::OnAgreement() {
  PopupUtility::OpenPage(PrivacyurlPanel::kAgreementPage);
}

void OtherPP::OnPrivacy() {
  Show(YSZCWindows, true);
}

void OtherPP::OnQD() {
  Show(QDWindows, true);
}

void OpenYszc::Start() {
  engine::Button* button = object().GetComponent<engine::Button>();
  if (!button) return;
  engine::Handle<engine::Object> window = yszc;
  // The handler holds its own copy of the window handle, not this component; click_ keeps the
  // subscription.
  click_ = button->onClick().Subscribe([window] { Show(window, true); });
}
