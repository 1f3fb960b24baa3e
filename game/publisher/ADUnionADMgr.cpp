/*
 * Shows the 4399 banner and turns the bridge's callbacks into hub events. ReceiveBridgeMessage
 * looks the callback name up in a table and runs the handler, which raises the matching event;
 * close and click are only noted in debug mode.
 */
#include "game/publisher/ADUnionADMgr.h"

bool ADUnionBannerADMgr::ADShow() {
  engine::Log::Info(ObjectName() + " ADShow");
  ADManagerCore::ADShow();
  // The base ADShow has already run at this point. The test must come before Show, which does not
  // check _plugin itself.
  if (!_plugin) return false;
  return Show("adShowBanner");
}

void ADUnionBannerADMgr::OnADShow() {
  DebugNote("OnADShow");
  RaiseShow("ADVIDEO_SHOW");
}
void ADUnionBannerADMgr::OnADClose() {
  DebugNote("OnADClose");
}
void ADUnionBannerADMgr::OnADComplete() {
  DebugNote("OnADComplete");
  RaiseComplete("ADVideoComplete");
  m_IsCompleted = true;
}
void ADUnionBannerADMgr::OnADLoadFail(const std::string& code_message) {
  DebugNote("OnADLoadFail", code_message);
  RaiseLoadFail("ADVideoLoadFail");
}
void ADUnionBannerADMgr::OnADLoadOk() {
  DebugNote("OnADLoadOk");
  RaiseLoadOk("ADVIDEO_LOAD_SUCCESS");
}
void ADUnionBannerADMgr::OnADClicked() {
  DebugNote("OnADClicked");
}

bool ADUnionBannerADMgr::ReceiveBridgeMessage(std::string_view method, const std::string& text) {
  using Self = ADUnionBannerADMgr;
  static constexpr std::array table{
      BRIMWOLD_CALLBACK(Self, OnADShow),     BRIMWOLD_CALLBACK(Self, OnADClose),
      BRIMWOLD_CALLBACK(Self, OnADComplete), BRIMWOLD_CALLBACK_TEXT(Self, OnADLoadFail),
      BRIMWOLD_CALLBACK(Self, OnADLoadOk),   BRIMWOLD_CALLBACK(Self, OnADClicked),
  };
  return DispatchBridgeCallback(*this, table, method, text);
}
