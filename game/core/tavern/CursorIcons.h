#pragma once

// The pointer images of the game, drawn once: a cream arrow for the default pointer, a gold arrow with
// a spark for things a click acts on, and a gold arrow with a guest's badge over customers. Each is
// Size x Size pixels with its tip, the hot spot, at the top left corner. The window's pointer may show
// them while this component lives: when it goes, a pointer still showing one of them becomes the
// system arrow.

#include "engine/core/Component.h"
#include "engine/render/UiDrawList.h"

class CursorIcons : public engine::Component {
 public:
  static constexpr int Size = 32;

  CursorIcons();

  engine::Image2D defaultIcon;
  engine::Image2D actionIcon;
  engine::Image2D staffActionIcon;

 protected:
  void OnDestroy() override;
};
