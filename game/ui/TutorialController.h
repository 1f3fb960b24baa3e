#pragma once

// The scripted first game. An empty stand-in until the tutorial feature fills it in.

#include "engine/core/Component.h"

class TutorialController : public engine::Component {};
