#pragma once

// The icon bubble over an employee's head that tells what it is doing: pouring, carrying a drink or a
// dish, taking an order, cooking, cleaning, reading. A child object with a round backing and an icon
// part whose colour stands for the task; hidden while idle.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/MeshRenderer.h"

class StaffTaskBubble : public engine::Component {
 public:
  // The task icons (their names in the icon table of the interface).
  static constexpr const char* Pour = "beer";
  static constexpr const char* CarryDrink = "beer";
  static constexpr const char* TakeOrder = "note";
  static constexpr const char* CarryDish = "meat";
  static constexpr const char* Cook = "fire";
  static constexpr const char* Clean = "broom";
  static constexpr const char* Read = "book";
  static constexpr const char* Leave = "door";

  // Set with the template: the bubble object and the icon part.
  engine::Handle<engine::Object> bubble;
  engine::Handle<engine::MeshRenderer> iconRenderer;

  const std::string& icon() const { return icon_; }
  // Empty hides the bubble.
  void Show(std::string_view icon);
  // The icon part's colour for a task icon.
  static engine::Color IconColor(std::string_view icon);

 private:
  std::string icon_;
};
