/*
 * Holds the analytics SDK back until privacy consent is stored. Awake registers one instance that
 * survives scene loads, Start launches a routine that waits for consent and then starts the SDK,
 * and that routine sets started_, the flag ZhuChe and Login test before they send. An event raised
 * earlier is logged and lost, not queued.
 */
#include "game/publisher/TalkingDateMangger.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/publisher/PublisherKeys.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/publisher/RunForever.h"

void TalkingDateMangger::Awake() {
  if (ins_) {
    // ins_ still names the first copy here, so this copy's OnDestroy finds another component
    // registered and leaves it in place.
    runtime().DestroyImmediate(object());
    return;
  }
  ins_ = this;
  runtime().DontDestroyOnLoad(object());
}

void TalkingDateMangger::Start() {
  StartRoutine(StartWhenConsented());
}

void TalkingDateMangger::OnDestroy() {
  if (ins_.get() == this) ins_.Reset();
}

engine::Routine TalkingDateMangger::StartWhenConsented() {
  // With consent already stored the routine does not suspend here and goes straight on to the SDK
  // start.
  if (!RunForever::ConsentStored()) co_await engine::WaitUntil{[] { return RunForever::ConsentStored(); }};
  PublisherPlatform::Current().analytics().Start(PublisherKeys::Get("TalkingDateMangger", "AppKey"),
                                                 "Kozeril", "Init");
  // Set after the Start call, so an event cannot pass its test before the SDK was told to start.
  started_ = true;
}

engine::AnalyticsProfile TalkingDateMangger::SampleProfile(engine::AnalyticsSdk& sdk) {
  engine::AnalyticsProfile profile = sdk.CreateProfile();
  profile.SetName("name01").SetAccountType(6).SetGender(1).SetAge(18);
  profile.SetProperty(1, std::string("property1"))
      .SetProperty(2, 2)
      .SetProperty(3, 3.14)
      .SetProperty(4, std::string("property4"))
      .SetProperty(5, std::string("property5"))
      .SetProperty(6, 0.618)
      .SetProperty(7, std::string("property7"))
      .SetProperty(8, std::string("property8"))
      .SetProperty(9, 9.8)
      .SetProperty(10, std::string("property10"));
  return profile;
}

void TalkingDateMangger::ZhuChe() {
  if (!started_) {
    engine::Log::Info("Analytics: not started, the registration event is dropped");
    return;
  }
  engine::AnalyticsSdk& sdk = PublisherPlatform::Current().analytics();
  sdk.OnRegister("user01", SampleProfile(sdk), "907381");
}

void TalkingDateMangger::Login() {
  if (!started_) {
    engine::Log::Info("Analytics: not started, the login event is dropped");
    return;
  }
  engine::AnalyticsSdk& sdk = PublisherPlatform::Current().analytics();
  sdk.OnLogin("user01", SampleProfile(sdk));
}
