#pragma once

// The HUD's warning list: what keeps the tavern from working now, rebuilt from the models every frame
// into a fixed set of rows; the player can fold it to a one-line count.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/ui/IHudScene.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class NotificationRenderer : public engine::Component {
 public:
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Text> label;

  void Show(const std::string& text);
  void Hide();
  bool IsShown() const { return shown_; }

 private:
  bool shown_ = true;
};

class NotificationCenter : public engine::Component {
 public:
  static constexpr float UnfoldedHeight = 280;
  static constexpr float RowHeight = 50;

  engine::Handle<engine::RectTransform> holder;
  engine::Handle<engine::Button> minimizeButton;
  engine::Handle<engine::Text> minimizeLabel;
  std::vector<engine::Handle<NotificationRenderer>> notificationRenderers;
  engine::Handle<engine::Text> bonusNotificationsCount;
  engine::Handle<engine::Text> totalNotifications;
  // The scene whose warnings show, in its normal mode only; none shows none.
  HudSceneRef scene;
  bool isMinimized = false;
  engine::RoutineHandle minimizeAnimation;
  bool isAnimationInProgress = false;
  float maxHolderSize = 0;

  void Init(HudSceneRef scene);
  void Refresh();
  void OnMinimizeClick();
  // The warnings counted in the last Refresh.
  int Count() const { return count_; }

 private:
  engine::Routine MinimizeAnimation(float target);
  void Add(std::string_view key);
  template <class Arg>
  void Add(std::string_view key, const Arg& arg);
  void SetHeight(float height);

  int count_ = 0;
  std::vector<std::string> rowTexts_;
  std::vector<bool> rowUsed_;
  std::string line_;
};
