#pragma once

#include "engine/core/Handle.h"
#include "game/characters/agents/AiAgentBase.h"

// A walker for trying the path finding and the walk animation outside the game's flow: the middle
// mouse button sends it to targetObj, wherever that stands at the time.
class DummyAiController : public AiAgentBase {
 public:
  engine::Handle<engine::Object> targetObj;

 protected:
  void Update() override;
  void LateUpdate() override;
};

// Components without behaviour that developer scenes may carry.
class NavMeshTest : public engine::Component {};
class Controller : public engine::Component {};
class TestCompression : public engine::Component {};
