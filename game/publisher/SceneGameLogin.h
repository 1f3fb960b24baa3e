#pragma once

// Where the publisher layer starts its work: the first start of a run makes the persistent publisher
// object (which reads the remote configuration) and starts the connectivity probe; every start asks
// for the start image that the configuration names. The image is fetched once over HTTPS and kept
// in the writable data folder, under a name made from its address; later starts read that copy.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/UiDrawList.h"

class SceneGameLogin : public engine::Component {
 public:
  static SceneGameLogin* ins() { return ins_.get(); }

  // The scene's interface root, shown at start; may be unset.
  engine::Handle<engine::Object> ui;
  bool has_playad = false;
  // Opens an address with the system's handler for links (https only); none: links stay shut.
  std::function<void(const std::string&)> openLink;
  // A longer start image is not taken.
  std::size_t maxImageBytes = 4 * 1024 * 1024;

  // The start image of the last completed read; nothing shows it.
  const std::optional<engine::Image2D>& startImage() const { return startImage_; }
  // Start-image requests that went to the network in this component's life.
  int imageRequests() const { return imageRequests_; }

  void CheckNewGameStatus();
  static std::string GetWriteablePath();
  // Where the start image of that address is kept.
  static std::string CachePath(const std::string& imageUrl);

  void OnClickNewGame();
  void OnClickPlayerStep1_Go();
  void OnClickOffLineMode();
  void OnClickPlayerStep2_Back();
  void OnClickPlayerStep1_Setting() {}
  void OnClickWeaponSelectPanelGo() {}
  void OnClickWeaponSelectPanelBack() {}
  void SetAllActive(bool) {}
  void SetOneActive(bool, int) {}

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine AsyncLoadImage();

  static inline engine::Handle<SceneGameLogin> ins_;
  static inline engine::Handle<engine::Object> run_forever;
  std::optional<engine::Image2D> startImage_;
  int imageRequests_ = 0;
};
