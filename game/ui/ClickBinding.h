#pragma once

#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

// Binds a button's click to a handler for as long as this component lives (put it on the button's
// object, so the binding goes with the button).
class ClickBinding : public engine::Component {
 public:
  ClickBinding(engine::Button& button, std::function<void()> handler)
      : subscription_(button.onClick().Subscribe(std::move(handler))) {}

 private:
  engine::Subscription subscription_;
};
