#pragma once

// A self-standing listener of the Meta ad platform class: binds it with an application key of its
// own and turns its callbacks into twelve events of its own. It is no ad-network manager: it loads
// and shows nothing, is not in the hub's registry and raises none of the hub's events.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/platform/BridgeHost.h"

class MateADMangger : public engine::Component, public engine::BridgeReceiver {
 public:
  enum class ADType { FullAD = 1, StimulateAD = 2, BannerAD = 3, BBannerAD = 4 };
  using TextEvent = engine::Event<const std::string&>;

  MateADMangger();

  static MateADMangger* Instance() { return instance.get(); }

  TextEvent OnADLoadOk, OnADLoadFail, OnADShow, OnADClose, OnADComplete, OnADClicked, OnADSkiped,
      OnADSendStimulate, OnBannerLoadFail, OnBannerShow, OnBannerClose, OnBannerClicked;

  void Init();

  void TriggerADLoadOk(const std::string& text) { OnADLoadOk.Invoke(text); }
  void TriggerADLoadFail(const std::string& text) { OnADLoadFail.Invoke(text); }
  void TriggerADShow(const std::string& text) { OnADShow.Invoke(text); }
  void TriggerADClose(const std::string& text) { OnADClose.Invoke(text); }
  void TriggerADComplete(const std::string& text) { OnADComplete.Invoke(text); }
  void TriggerADClicked(const std::string& text) { OnADClicked.Invoke(text); }
  void TriggerADSkiped(const std::string& text) { OnADSkiped.Invoke(text); }
  void TriggerADStimulate(const std::string& text) { OnADSendStimulate.Invoke(text); }
  void TriggerBannerShow(const std::string& text) { OnBannerShow.Invoke(text); }
  void TriggerBannerLoadFail(const std::string& text) { OnBannerLoadFail.Invoke(text); }
  void TriggerBannerClose(const std::string& text) { OnBannerClose.Invoke(text); }
  void TriggerBannerClicked(const std::string& text) { OnBannerClicked.Invoke(text); }

  // Writes a log line; sends nothing.
  void PlayVideoAds(ADType AD);

  // The platform's callbacks.
  void InitResult(const std::string& text);
  void MetaAdVideoAdComplete(const std::string& text);
  void MetaAdVideoAdClosed(const std::string& text);
  void MetaAdVideoAdShow(const std::string& text);
  void MetaAdVideoAdFailed(const std::string& text);
  void MetaAdVideoAdClick(const std::string& text);
  void SendStimulate(const std::string& text);
  void BannerADShow(const std::string& text);
  void BannerFiled(const std::string& text);
  void BannerClick(const std::string& text);
  void BannerClose(const std::string& text);

  bool ReceiveBridgeMessage(std::string_view method, const std::string& text) override;

  std::string AppKey;
  // Settings that no operation reads.
  std::string StimulateAppPos, FullAppPos, BannerAppPos, BBannerAppPos;
  std::string _userId = "user123";
  engine::BridgeClassRef _plugin;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline engine::Handle<MateADMangger> instance;
  bool duplicate_ = false;
  std::vector<engine::Subscription> listeners_;
};
