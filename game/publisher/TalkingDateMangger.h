#pragma once

// Starts the analytics SDK once per run with the application's key (delivered in the publisher
// keys) and the store channel, and offers a registration and a login event with a fixed sample
// profile. Nothing reaches the SDK before privacy consent is stored: the start waits for it, and
// the two events are dropped until the SDK has started.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/platform/AnalyticsSdk.h"

class TalkingDateMangger : public engine::Component {
 public:
  static TalkingDateMangger* ins() { return ins_.get(); }

  // The registration event: profile "user01", the sample profile and the invitation code "907381".
  void ZhuChe();
  // The login event: profile "user01" and the sample profile.
  void Login();

  bool started() const { return started_; }
  // The sample profile of both events.
  static engine::AnalyticsProfile SampleProfile(engine::AnalyticsSdk& sdk);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartWhenConsented();

  static inline engine::Handle<TalkingDateMangger> ins_;
  bool started_ = false;
};
