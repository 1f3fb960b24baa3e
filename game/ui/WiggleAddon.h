#pragma once

// Stand-in: the wobble of a dragged prop (its values without the motion); replaced by the scenery.
// Only the values that props and placement read are here.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class WiggleAddon : public engine::Component {
 public:
  // True from the grab until the put-down.
  bool ShouldWiggle = false;
  // The node under the prop whose x scale is mirrored for a flipped prop; set with the template.
  engine::Handle<engine::Object> WiggleParent;
};
